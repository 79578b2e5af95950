#include "core/TfrmKonfiguracja.h"
#include "core/appdir.h"
#include "core/utils.h"
#include "platform/textfile.h"
#include "platform/ui.h"

#include <QDir>
#include <QKeyEvent>

namespace {
QString trueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

QStringList memoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

QStringList comboItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
} // namespace

TfrmKonfiguracja::TfrmKonfiguracja(LanguageHost& host, QWidget* parent) : Form("frmKonfiguracja", host, parent), host_(host)
{
    setFixedSize(420, 320);
    PageControl1 = makeControl<QTabWidget>(this, "PageControl1", 8, 8, 404, 264);
    auto page = [this](const char* name) {
        auto* p = new QWidget;
        p->setObjectName(name);
        PageControl1->addTab(p, QString());
        return p;
    };

    ts_daneuz = page("ts_daneuz");
    lab_du = makeControl<QLabel>(ts_daneuz, "lab_du", 8, 8, 380, 17);
    memDane = makeControl<QPlainTextEdit>(ts_daneuz, "memDane", 8, 28, 380, 130);
    lab_nazwa_uzytk = makeControl<QLabel>(ts_daneuz, "lab_nazwa_uzytk", 8, 166, 380, 17);
    ccbUzytkownik = makeControl<QComboBox>(ts_daneuz, "ccbUzytkownik", 8, 186, 380, 24);
    ccbUzytkownik->setEditable(true);
    // Names join the list only through Enter and the confirm button, never by the box's own rules.
    ccbUzytkownik->setInsertPolicy(QComboBox::NoInsert);
    ccbUzytkownik->setCompleter(nullptr);
    ccbUzytkownik->installEventFilter(this);
    // Typing over a chosen name leaves no name chosen, as the item index then names nothing shown.
    connect(ccbUzytkownik->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        const int i = ccbUzytkownik->currentIndex();
        if (i >= 0 && ccbUzytkownik->itemText(i) != typed) {
            ccbUzytkownik->setCurrentIndex(-1);
            ccbUzytkownik->setEditText(typed);
        }
    });
    ccbUzytkownik->lineEdit()->installEventFilter(this);

    ts_zap = page("ts_zap");
    grb_auto = makeControl<QGroupBox>(ts_zap, "grb_auto", 8, 8, 380, 100);
    chb_autozapis = makeControl<CheckBox>(grb_auto, "chb_autozapis", 8, 20, 300, 17);
    lab_nazwa_pliku = makeControl<QLabel>(grb_auto, "lab_nazwa_pliku", 8, 44, 300, 17);
    edi_nazwa = makeControl<QLineEdit>(grb_auto, "edi_nazwa", 8, 64, 300, 22);
    for (QWidget* w : std::initializer_list<QWidget*>{grb_auto, chb_autozapis, lab_nazwa_pliku, edi_nazwa})
        w->setEnabled(false);

    ts_pol = page("ts_pol");
    chbAutoPort = makeControl<CheckBox>(ts_pol, "chbAutoPort", 8, 12, 380, 17);

    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentIndex(0);

    btnPotwierdz = makeControl<QPushButton>(this, "btnPotwierdz", 230, 284, 88, 25);
    btnAnuluj = makeControl<QPushButton>(this, "btnAnuluj", 324, 284, 88, 25);
    for (QPushButton* b : {btnPotwierdz, btnAnuluj})
        b->setAutoDefault(false);
    connect(btnPotwierdz, &QPushButton::clicked, this, [this] { btnPotwierdzClick(); });
    connect(btnAnuluj, &QPushButton::clicked, this, [this] { btnAnulujClick(); });
    FormCreate();
}

QString TfrmKonfiguracja::UserDataFileName() const { return host_.appDir() + "user.dat"; }
QString TfrmKonfiguracja::UserListFileName() const { return host_.appDir() + "user.lst"; }

void TfrmKonfiguracja::FormCreate()
{
    // A missing or unreadable file leaves the contact lines empty.
    if (const auto lines = text::readLines(UserDataFileName()))
        memDane->setPlainText(lines->join('\n'));
}

void TfrmKonfiguracja::FormShow()
{
    const auto names = text::readLines(UserListFileName());
    if (!names)
        return; // the box keeps its items
    ccbUzytkownik->clear();
    ccbUzytkownik->addItems(*names);
    ccbUzytkownik->setCurrentIndex(-1);
    ccbUzytkownik->setEditText(QString());
    if (UserIndex >= 0 && UserIndex < ccbUzytkownik->count())
        ccbUzytkownik->setCurrentIndex(UserIndex);
}

void TfrmKonfiguracja::ccbUzytkownikKeyPress(QChar& key)
{
    if (key == QChar('\r'))
        addTypedUser(); // a list that cannot be written is reported by the confirm, which tries again
}

bool TfrmKonfiguracja::addTypedUser()
{
    const QString name = ccbUzytkownik->currentText();
    if (name.trimmed().isEmpty() || ccbUzytkownik->findText(name, Qt::MatchFixedString) >= 0)
        return true; // MatchFixedString compares without regard to case
    // The name joins the list only once the list holding it is saved: a name that was not saved
    // is never the chosen one.
    if (!text::writeLines(UserListFileName(), comboItems(ccbUzytkownik) << name))
        return false;
    ccbUzytkownik->addItem(name);
    ccbUzytkownik->setCurrentIndex(ccbUzytkownik->count() - 1);
    UserIndex = ccbUzytkownik->currentIndex();
    return true;
}

void TfrmKonfiguracja::btnPotwierdzClick()
{
    // Every file is tried; each one that could not be written is named, and the dialog stays open,
    // so the user knows what was not saved and can try again or cancel.
    // Characters the code page cannot carry would come back as "?": nothing is saved, and they are named.
    const QString uncarried = text::uncarried(memoLines(memDane).join(QString()) + edi_nazwa->text() +
                                             ccbUzytkownik->currentText());
    if (!uncarried.isEmpty()) {
        UiServices::current().showMessage(host_.GetText(keys::Uncarried.section, keys::Uncarried.key) + " " +
                                          uncarried);
        return;
    }
    QStringList failed;
    if (!addTypedUser())
        failed << UserListFileName();
    if (!text::writeLines(UserDataFileName(), memoLines(memDane)))
        failed << UserDataFileName();
    const QString conf = QStringLiteral("conf");
    if (!WriteIniStrings(ConfigFileName(host_.appDir()), {conf, conf, conf, conf, conf},
                         {"zap", "nazwa", "auto", "uzytk", "auto_port"},
                         {trueFalse(chb_autozapis->isChecked()), edi_nazwa->text(), "False",
                          QString::number(ccbUzytkownik->currentIndex()), trueFalse(chbAutoPort->isChecked())}))
        failed << ConfigFileName(host_.appDir());
    UserIndex = ccbUzytkownik->currentIndex();
    if (!failed.isEmpty()) {
        const TextKey kom11 = Message(11);
        const QString text = host_.GetText(kom11.section, kom11.key);
        QStringList lines;
        for (const QString& path : failed)
            lines << text + " " + QDir::toNativeSeparators(path);
        UiServices::current().showMessage(lines.join('\n'));
        return;
    }
    setModalResult(mrOk);
}

void TfrmKonfiguracja::btnAnulujClick() { setModalResult(mrCancel); }

bool TfrmKonfiguracja::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            QChar key('\r');
            ccbUzytkownikKeyPress(key);
            return true; // Enter in the box never confirms the dialog
        }
    }
    return Form::eventFilter(watched, e);
}
