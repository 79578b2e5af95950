#pragma once
// The open/delete dialog of the data files: the files of the data folder that match the caller's mask, with the
// first two lines of each (a curve's first and last label), opens one, deletes one after two questions, or hands
// over to a standard open dialog for a file elsewhere.
#include "core/language.h"
#include "platform/controls.h"
#include "platform/form.h"

#include <QPushButton>
#include <QTreeWidget>
#include <functional>

class TfrmOtworz : public Form {
    Q_OBJECT
public:
    explicit TfrmOtworz(const LanguageHost& host, QWidget* parent = nullptr);

    // The hidden file list: its folder (no trailing separator), its mask and the names it found.
    struct FileList {
        QString Directory;
        QString Mask = QStringLiteral("*.dat");
        QStringList Items;
    };

    // The chosen file's full path; written by Open and by more files, kept from one showing to the next.
    QString FileName;
    FileList OtworzflbPliki;
    // The standard open dialog of more files; the caller prepares it.
    FileDialogRequest OpenDialog1;
    // The folder the list shows, asked at every showing (the data folder of the family in use).
    std::function<QString()> DataFolder;

    void FormShow() override;
    void btnOtworzClick();
    void btnAnulujClick();
    void btnWiecejClick();
    void btnSkasujClick();

    // The first two lines of a file; empty texts for lines it lacks or when it cannot be read.
    static std::pair<QString, QString> FirstTwoLines(const QString& path);

    QTreeWidget* livPliki = nullptr;
    StatusBar* stbPasek = nullptr;
    QPushButton *btnWiecej = nullptr, *btnSkasuj = nullptr, *btnAnuluj = nullptr, *btnOtworz = nullptr;

private:
    void ListFolder();
    QString pathOf(const QTreeWidgetItem* row) const;
    QString text(const TextKey& k) const { return GetText(host_, k); }

    const LanguageHost& host_;
};
