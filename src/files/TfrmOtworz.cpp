/*
 * A modal file-open dialog that lists the files of the data folder, showing the first two lines of
 * each as the process start and end columns. FormShow sets the folder and fills the list through
 * ListFolder; OtworzflbPliki keeps the folder, mask and names shared by listing and by pathOf.
 * Opening a selected row, or picking a file in the platform's dialog, leaves its path in FileName
 * with mrOk, while Cancel or opening with no selected row ends with mrCancel. Deleting asks twice,
 * then rebuilds the list.
 */
#include "files/TfrmOtworz.h"

#include "files/datafolder.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

namespace {
// A line longer than this is no label of ours: the list shows its start.
constexpr qint64 kHeadBytes = 64 * 1024;
} // namespace

TfrmOtworz::TfrmOtworz(const LanguageHost& host, QWidget* parent) : Form("frmOtworz", host, parent), host_(host)
{
    setWindowTitle(QStringLiteral("Otwieranie pliku"));
    setFixedSize(552, 240);
    livPliki = makeControl<QTreeWidget>(this, "livPliki", 0, 0, 552, 176);
    livPliki->setColumnCount(3);
    livPliki->setHeaderLabels({QStringLiteral("Nazwa pliku"), QStringLiteral("Proces od:"),
                               QStringLiteral("Proces do:")});
    livPliki->setRootIsDecorated(false);
    livPliki->setSelectionMode(QAbstractItemView::SingleSelection);
    livPliki->setSelectionBehavior(QAbstractItemView::SelectRows);
    livPliki->setColumnWidth(0, 189);
    livPliki->setColumnWidth(1, 115);
    livPliki->setColumnWidth(2, 115);
    livPliki->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    livPliki->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    // A double-click opens the row just as the Open button does.
    connect(livPliki, &QTreeWidget::itemDoubleClicked, this, [this] { btnOtworzClick(); });
    btnWiecej = makeControl<QPushButton>(this, "btnWiecej", 8, 184, 120, 25, QString::fromUtf8("Więcej plików"));
    btnSkasuj = makeControl<QPushButton>(this, "btnSkasuj", 136, 184, 120, 25, QStringLiteral("Skasuj plik"));
    btnAnuluj = makeControl<QPushButton>(this, "btnAnuluj", 336, 184, 100, 25, QStringLiteral("Anuluj"));
    btnOtworz = makeControl<QPushButton>(this, "btnOtworz", 444, 184, 100, 25, QString::fromUtf8("Otwórz"));
    // Enter in the list opens the selected file; a button that has the focus still takes Enter itself.
    btnOtworz->setDefault(true);
    connect(btnWiecej, &QPushButton::clicked, this, [this] { btnWiecejClick(); });
    connect(btnSkasuj, &QPushButton::clicked, this, [this] { btnSkasujClick(); });
    connect(btnAnuluj, &QPushButton::clicked, this, [this] { btnAnulujClick(); });
    connect(btnOtworz, &QPushButton::clicked, this, [this] { btnOtworzClick(); });
    stbPasek = makeControl<StatusBar>(this, "stbPasek", 0, 218, 552, 22);
    stbPasek->setPanelCount(1);
}

void TfrmOtworz::FormShow()
{
    // The folder lookup is optional; without it the program folder is listed.
    QString folder = DataFolder ? DataFolder() : host_.appDir();
    // Trailing slashes go because paths are joined with "/" later; a lone "/" stays, so the root
    // folder is not emptied.
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    OtworzflbPliki.Directory = folder;
    stbPasek->setPanelText(0, QDir::toNativeSeparators(folder));
    ListFolder();
}

std::pair<QString, QString> TfrmOtworz::FirstTwoLines(const QString& path)
{
    // Only the head of the file: a week-long curve is not read to show two labels.
    QFile f(path);
    // A file that cannot be opened gives two empty labels.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray head;
    // Reads 4096 bytes at a time, stopping at 64 KiB, at end of file or once four line-end
    // characters are in; "from\r\nto\r\n" stops after its first chunk.
    while (head.size() < kHeadBytes) {
        const QByteArray chunk = f.read(4096);
        if (chunk.isEmpty())
            break;
        head += chunk;
        const qsizetype ends = head.count('\n') + head.count('\r');
        if (ends >= 4) // two CR LF pairs, or more lone ends
            break;
    }
    const QString text = text::decode(head);
    QStringList lines;
    qsizetype start = 0;
    // A CR LF pair ends one line, as does a lone CR or LF; only the first two lines are kept.
    for (qsizetype i = 0; i < text.size() && lines.size() < 2; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines << text.mid(start, i - start);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line without a line end still counts: "from\nto" gives "from" and "to".
    if (lines.size() < 2 && start < text.size())
        lines << text.mid(start);
    // value() gives an empty text for a line that is not there, so a one-line file shows an empty
    // second column.
    return {lines.value(0), lines.value(1)};
}

void TfrmOtworz::ListFolder()
{
    // Cleared first, so each call rebuilds the list instead of adding to it.
    livPliki->clear();
    OtworzflbPliki.Items = ListFiles(OtworzflbPliki.Directory, OtworzflbPliki.Mask);
    for (const QString& name : OtworzflbPliki.Items) {
        // A file that cannot be read is listed all the same, with empty columns.
        const auto [from, to] = FirstTwoLines(OtworzflbPliki.Directory + "/" + name);
        // The row gets livPliki as its parent, which then owns it, so clear() above removes it.
        auto* row = new QTreeWidgetItem(livPliki, {name, from, to});
        row->setTextAlignment(1, Qt::AlignCenter);
        row->setTextAlignment(2, Qt::AlignCenter);
    }
}

QString TfrmOtworz::pathOf(const QTreeWidgetItem* row) const
{
    // The listed name as it is, for opening and deleting alike.
    return OtworzflbPliki.Directory + "/" + row->text(0);
}

void TfrmOtworz::btnOtworzClick()
{
    const QTreeWidgetItem* row = livPliki->currentItem();
    // A current row that is not selected counts as no choice, and the dialog closes as cancelled.
    if (!row || !row->isSelected()) {
        setModalResult(mrCancel);
        return;
    }
    // FileName is set before the modal result, so it already holds the path when the result is
    // reported.
    FileName = pathOf(row);
    setModalResult(mrOk);
}

void TfrmOtworz::btnAnulujClick() { setModalResult(mrCancel); }

void TfrmOtworz::btnWiecejClick()
{
    const QString data = host_.appDir() + "data";
    // The program never makes that folder; without it the platform's dialog starts where it starts by default.
    OpenDialog1.initialDir = QFileInfo(data).isDir() ? data : QString();
    const QString picked = UiServices::current().openFileDialog(OpenDialog1);
    if (picked.isEmpty())
        return;
    // Any file the platform dialog returns is accepted, whatever its folder, as an absolute path.
    FileName = QFileInfo(picked).absoluteFilePath();
    setModalResult(mrOk);
}

void TfrmOtworz::btnSkasujClick()
{
    const QTreeWidgetItem* row = livPliki->currentItem();
    if (!row || !row->isSelected())
        return;
    UiServices& ui = UiServices::current();
    const QString caption = text(keys::kom02);
    // The question shows the name and both labels, so the user sees which process is about to go.
    const QString question = text(keys::kom28) + "\n" + row->text(0) + "\n" + row->text(1) + "\n" + row->text(2) + "\n";
    if (ui.messageBox(question, caption, Buttons::YesNo, MsgIcon::Question) != mrYes)
        return;
    // A second confirmation; No at either question leaves the file in place.
    if (ui.messageBox(text(keys::kom29), caption, Buttons::YesNo, MsgIcon::Question) != mrYes)
        return;
    const QString path = pathOf(row);
    // A failed delete is reported, and the list is rebuilt in either case so that it shows what is
    // on disk.
    if (!QFile::remove(path))
        ui.messageBox(text(keys::kom30), QString(), Buttons::Ok, MsgIcon::Error);
    ListFolder();
}
