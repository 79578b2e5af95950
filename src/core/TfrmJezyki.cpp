/*
 * Runs the language dialog. Each showing lists the languages named by the *.lng files of the
 * program folder and marks the one in use. Confirming another language stores it under [rk]
 * language in rk.ini, switches the host's language and calls translateAllWindows. A double-click
 * takes the same path as the confirm button, and Escape on that button cancels.
 */
#include "core/TfrmJezyki.h"
#include "core/appdir.h"
#include "core/startup.h"
#include "core/utils.h"
#include "platform/controls.h"

#include <QDir>
#include <QKeyEvent>
#include <algorithm>

TfrmJezyki::TfrmJezyki(LanguageHost& host, QWidget* parent) : Form("frmJezyki", host, parent), host_(host)
{
    setFixedSize(250, 300);
    Label1 = makeControl<QLabel>(this, "Label1", 12, 8, 226, 20);
    lista_jezykow = makeControl<QListWidget>(this, "lista_jezykow", 12, 32, 226, 220);
    potwierdz = makeControl<QPushButton>(this, "potwierdz", 80, 264, 90, 25);
    FileListBox1 = makeControl<QListWidget>(this, "FileListBox1", 0, 0, 10, 10);
    FileListBox1->hide();
    connect(potwierdz, &QPushButton::clicked, this, [this] { potwierdzClick(); });
    connect(lista_jezykow, &QListWidget::itemDoubleClicked, this, [this] { lista_jezykowDblClick(); });
}

void TfrmJezyki::FormShow()
{
    FileListBox1->clear();
    // A file for which LanguageOfFile gives an empty name is left out below.
    FileListBox1->addItems(QDir(host_.appDir()).entryList({"*.lng"}, QDir::Files, QDir::Name | QDir::IgnoreCase));

    QStringList names;
    for (int i = 0; i < FileListBox1->count(); ++i)
        if (const QString name = LanguageOfFile(FileListBox1->item(i)->text()); !name.isEmpty())
            names << name;
    // stable_sort keeps file order between names that differ only in case.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lista_jezykow->clear();
    lista_jezykow->addItems(names);

    // No row is current before the match below, so when the language in use is not listed the
    // confirm button finds no item and does nothing.
    lista_jezykow->setCurrentRow(-1);
    lista_jezykow->clearSelection();
    const QString current = host_.languageName();
    // The match with the language in use is exact and case-sensitive.
    for (int i = 0; i < lista_jezykow->count(); ++i)
        if (lista_jezykow->item(i)->text() == current) {
            lista_jezykow->setCurrentRow(i);
            break;
        }
}

void TfrmJezyki::potwierdzClick()
{
    const QListWidgetItem* item = lista_jezykow->currentItem();
    // A current item that is not selected also counts as no choice.
    if (!item || !item->isSelected())
        return;
    const QString name = item->text();
    // Choosing the language already in use closes with OK and writes nothing.
    if (name == host_.languageName()) {
        setModalResult(mrOk);
        return;
    }
    // A failed write is not reported: the language still changes for this run.
    WriteIniStrings(LanguageFileName(host_.appDir()), {"rk"}, {"language"}, {name});
    host_.setLanguageName(name);
    host_.translateAllWindows();
    setModalResult(mrOk);
}

void TfrmJezyki::potwierdzKeyPress(QChar& key)
{
    if (key == QChar(27))
        setModalResult(mrCancel);
}

void TfrmJezyki::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) {
        Form::keyPressEvent(e);
        return;
    }
    // Escape only counts on the confirm button; elsewhere in the dialog it does nothing.
    if (focusWidget() == potwierdz) {
        // 27 is the Escape character, handed on as a key-press handler takes it.
        QChar key(27);
        potwierdzKeyPress(key);
    }
}
