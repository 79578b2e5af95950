// The data folders, the file dialogs by kind of data file, and the open/delete dialog.
#include "curve_files_support.h"
#include "files/datafolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <sys/stat.h>

// Tests the plain helpers with tables of cases: GetDataFolder, PrepareOpenDialog and
// PrepareSaveDialog, WithDefaultSuffix and FamilyOfChartKind. It then tests the TfrmOtworz dialog
// through OpenDialogTest, which writes files into a temporary TRK_data folder and shows the dialog
// modally. The callback of a scripted mrCancel answer runs the test's actions while the dialog is
// up, playing the user. Answers queued inside those actions serve the message boxes and file
// dialogs that the dialog's buttons raise, in order. Afterwards the result code, FileName and the
// scripted UI's recorded messages and file dialogs are checked.
TEST(DataFolder, FamilyFolderMadeWhenMissingAndTheProgramFolderOtherwise)
{
    QTemporaryDir tmp;
    const QString app = tmp.path() + "/";
    // A file where the thermometer's folder should be: it cannot be made, the program folder stands in.
    writeBytes(app + "TQ_data", {});
    // The last three arguments are the thermometer, second and third family flags. With none set
    // the program folder comes back, and with two set the earlier flag wins.
    EXPECT_EQ(GetDataFolder(app, true, false, false), app);
    EXPECT_EQ(GetDataFolder(app, false, false, false), app);
    EXPECT_EQ(GetDataFolder(app, true, true, false), app); // the thermometer first
    EXPECT_EQ(GetDataFolder(app, false, true, true), app + "TRK_data/");
    // The missing TRK_data folder was created on the way.
    EXPECT_TRUE(QFileInfo(app + "TRK_data").isDir());
    EXPECT_EQ(GetDataFolder(app, false, false, true), app + "TR7_data/");
}

TEST(FileDialogs, EachKindPreparesItsOwnFilterSuffixAndFolder)
{
    QTemporaryDir tmp;
    const QString app = tmp.path() + "/";
    // The flags are in the order th, rk, r7. none has every flag false and belongs to no family.
    const FileFamily th{true, false, false}, rk{false, true, false}, r7{false, false, true}, none{};
    struct Case { FileFamily family; int kind; bool save; const char* filter; const char* suffix; QString folder; };
    const Case cases[] = {
        {th, 1, false, "Q-Lin (*.dbq)|*.dbq", "dbq", ""},
        {rk, 1, false, "Dralo (*.dbd)|*.dbd", "dbd", ""},
        {r7, 2, false, "Txt (*.txt)|*.txt", "txt", ""},
        {rk, 3, false, "(test*.rtf)|test*.rtf", "rtf", app + "TRK_data/"},
        {r7, 4, false, "(cal*.rtf)|cal*.rtf", "rtf", app + "TR7_data/"},
        {th, 1, true, "Q-Lin (*.dbq)|*.dbq", "dbq", ""},
        {r7, 1, true, "Dralo (*.dbd)|*.dbd", "dbd", ""},
    };
    for (const Case& c : cases) {
        // The request starts with other values in every field, so each field the helper prepares
        // shows it was overwritten. The file name is always cleared and the title always kept.
        FileDialogRequest d{"title", "/somewhere", "old.dat", "(*.dat)|*.dat", "dat"};
        // Open kinds 3 and 4 also set the family's data folder as the starting folder under app.
        // Every other known kind empties the starting folder.
        const bool prepared = c.save ? PrepareSaveDialog(d, c.kind, c.family) : PrepareOpenDialog(d, c.kind, c.family, app);
        EXPECT_TRUE(prepared) << c.filter;
        EXPECT_EQ(d.filter, c.filter);
        EXPECT_EQ(d.defaultExt, c.suffix);
        EXPECT_EQ(d.initialDir, c.folder) << c.filter;
        EXPECT_EQ(d.fileName, "");
        EXPECT_EQ(d.title, "title");
    }
    // Kinds a family does not know leave the dialog exactly as it was.
    struct Unknown { FileFamily family; int kind; bool save; };
    // The thermometer family knows only open kind 1, kinds 0 and 5 are outside the range for any
    // family, and saving knows only kind 1.
    const Unknown unknown[] = {{th, 2, false}, {th, 3, false}, {th, 4, false}, {none, 1, false}, {rk, 0, false},
                               {rk, 5, false}, {rk, 2, true},  {none, 1, true}};
    for (const Unknown& u : unknown) {
        FileDialogRequest d{"title", "/somewhere", "old.dat", "(*.dat)|*.dat", "dat"};
        EXPECT_FALSE(u.save ? PrepareSaveDialog(d, u.kind, u.family) : PrepareOpenDialog(d, u.kind, u.family, app));
        EXPECT_EQ(d.filter, "(*.dat)|*.dat");
        EXPECT_EQ(d.initialDir, "/somewhere");
        EXPECT_EQ(d.fileName, "old.dat");
    }
}

TEST(FileDialogs, ATypedNameWithoutExtensionGetsTheDialogsOne)
{
    EXPECT_EQ(WithDefaultSuffix("/d/curve", "dbd"), "/d/curve.dbd");
    EXPECT_EQ(WithDefaultSuffix("/d/curve.dbd", "dbd"), "/d/curve.dbd");
    EXPECT_EQ(WithDefaultSuffix("/d/curve.txt", "dbd"), "/d/curve.txt");
    // Only the last path segment is checked for an extension.
    EXPECT_EQ(WithDefaultSuffix("/d.x/curve", "dbq"), "/d.x/curve.dbq"); // a point in a folder name is no extension
}

TEST(FileDialogs, ChartKindDecidesTheFamily)
{
    struct Case { int kind; bool th, rk, r7; };
    // Kind 0 is the thermometer, 1 the rk family, and 2 and 3 the r7 family. Kind 4 and negative
    // kinds belong to no family.
    const Case cases[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true},
                          {3, false, false, true}, {4, false, false, false}, {-1, false, false, false}};
    for (const Case& c : cases) {
        const FileFamily f = FamilyOfChartKind(c.kind);
        EXPECT_EQ(f.th, c.th) << c.kind;
        EXPECT_EQ(f.rk, c.rk) << c.kind;
        EXPECT_EQ(f.r7, c.r7) << c.kind;
    }
}

// ---- the open/delete dialog

struct OpenDialogTest : ::testing::Test {
    // The template keeps the dialog's files in a folder of their own under the system temporary
    // path.
    QTemporaryDir tmp{QDir::tempPath() + "/tevralux-otworz-XXXXXX"};
    QString appDir = tmp.path() + "/";
    QString data = appDir + "TRK_data";
    ScriptedUi ui;
    UiScope uiScope{ui};
    KeyTexts texts{appDir};
    TfrmOtworz dialog{texts};

    OpenDialogTest()
    {
        QDir().mkpath(data);
        // The dialog reads its folder through this callback. The path ends in a slash, and
        // FileName is built by appending the listed name to it.
        dialog.DataFolder = [this] { return data + "/"; };
        // The mask matches without regard to case, as the listed "a.DBD" shows.
        dialog.OtworzflbPliki.Mask = "*.dbd";
    }
    void file(const QString& name, const QByteArray& bytes) { writeBytes(data + "/" + name, bytes); }
    QStringList row(int i) const
    {
        const QTreeWidgetItem* r = dialog.livPliki->topLevelItem(i);
        // A missing row gives an empty list, so a comparison fails instead of dereferencing null.
        return r ? QStringList{r->text(0), r->text(1), r->text(2)} : QStringList{};
    }
    int rows() const { return dialog.livPliki->topLevelItemCount(); }
    void select(int i) { dialog.livPliki->setCurrentItem(dialog.livPliki->topLevelItem(i)); }
    // Shows the dialog; `whileOpen` acts as the user does.
    int show(std::function<void()> whileOpen)
    {
        // The callback runs when the dialog's ShowModal reaches the scripted UI. If the actions
        // close the dialog with a result of its own, that result is what ShowModal returns.
        ui.answer(mrCancel, [whileOpen](const ScriptedUi::Call&, Form*) { whileOpen(); });
        return dialog.ShowModal();
    }
};

TEST_F(OpenDialogTest, ListsEveryMatchingFileWithItsFirstTwoLines)
{
    file("b.dbd", "10:00:00\r\n11:30:00\r\n20\r\n");
    file("a.DBD", "\r\n");                  // an empty first line and no second
    file("c.dbd", "only one line");         // no line end at all
    file("d.dbq", "not listed\r\n");
    // The rows come sorted by name, so this name's leading blank puts it first.
    file(" e .dbd", "x\ny\n");              // blanks belong to the name
    // Only regular files: a link to nothing, a folder and a pipe (which would hang the listing) are left out.
    QFile::link(data + "/gone", data + "/broken.dbd");
    QDir(data).mkdir("folder.dbd");
    // A pipe with no writer would block any read of it, which is why the listing must leave it
    // out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(data + "/pipe.dbd").constData(), 0600), 0);
    show([&] {
        // The status bar's first panel shows the folder without the callback's trailing slash.
        EXPECT_EQ(dialog.stbPasek->panelText(0), data);
        ASSERT_EQ(rows(), 4);
        EXPECT_EQ(row(0), QStringList({" e .dbd", "x", "y"}));
        EXPECT_EQ(row(1), QStringList({"a.DBD", "", ""}));
        EXPECT_EQ(row(2), QStringList({"b.dbd", "10:00:00", "11:30:00"}));
        EXPECT_EQ(row(3), QStringList({"c.dbd", "only one line", ""}));
    });
}

// Bytes this process has read from files so far (the kernel's count, whatever did the reading).
static qint64 bytesRead()
{
    // Reads /proc/self/io, which Linux provides, and returns -1 when it cannot be read or has no
    // rchar line. rchar counts every byte handed out by read calls, whether or not the disk was
    // touched.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

TEST_F(OpenDialogTest, ReadsOnlyTheHeadOfABigFile)
{
    // 64 MiB after its two labels, as a sparse file; listing it reads a few kilobytes of it.
    file("week.dbd", "09:00:00\r\n17:00:00\r\n");
    {
        QFile f(data + "/week.dbd");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // resize extends the file with a hole, so the 64 MiB cost no disk space but would still be
        // read back in full by a whole-file read.
        ASSERT_TRUE(f.resize(64LL * 1024 * 1024));
    }
    const qint64 before = bytesRead();
    ASSERT_GE(before, 0);
    show([&] { EXPECT_EQ(row(0), QStringList({"week.dbd", "09:00:00", "17:00:00"})); });
    // The 4 MiB bound lies far below the file's size while leaving room for whatever else the
    // process reads while showing the dialog.
    EXPECT_LT(bytesRead() - before, 4LL * 1024 * 1024) << "the whole file was read";
}

TEST_F(OpenDialogTest, OpenGivesTheListedNameInTheListFolderAndNothingSelectedCancels)
{
    file(" spaced .dbd", "a\r\nb\r\n");
    dialog.FileName = "earlier";
    // With no row selected, Open does nothing, so the scripted mrCancel is what ShowModal returns.
    EXPECT_EQ(show([&] { dialog.btnOtworz->click(); }), mrCancel);
    EXPECT_EQ(dialog.FileName, "earlier"); // kept after a cancel
    EXPECT_EQ(show([&] {
                  select(0);
                  dialog.btnOtworz->click();
              }),
              mrOk);
    // The blanks in the name survive into the returned path.
    EXPECT_EQ(dialog.FileName, data + "/ spaced .dbd");
    EXPECT_TRUE(QFileInfo::exists(dialog.FileName));
}

TEST_F(OpenDialogTest, EnterInTheListOpensTheSelectedFile)
{
    file("a.dbd", "a\r\nb\r\n");
    file("b.dbd", "c\r\nd\r\n");
    // No answer is scripted for the more-files dialog: it must not open.
    EXPECT_EQ(show([&] {
                  select(1);
                  dialog.livPliki->setFocus();
                  QWidget* focused = dialog.focusWidget();
                  ASSERT_EQ(focused, dialog.livPliki);
                  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                  // Return is sent to the focused list, not to a button. An empty fileDialogs
                  // afterwards shows that it opened the selected file without raising the
                  // more-files dialog.
                  QApplication::sendEvent(focused, &enter); // where a keyboard's key goes
              }),
              mrOk);
    EXPECT_EQ(dialog.FileName, data + "/b.dbd");
    EXPECT_TRUE(ui.fileDialogs.empty());
}

TEST_F(OpenDialogTest, AnEmptyFolderShowsAnEmptyListAndOpenCancels)
{
    EXPECT_EQ(show([&] {
                  EXPECT_EQ(rows(), 0);
                  dialog.btnOtworz->click();
              }),
              mrCancel);
}

TEST_F(OpenDialogTest, MoreFilesPicksElsewhereAndItsCancelKeepsTheDialogOpen)
{
    // The filter is set so that the more-files dialog can be shown to receive it unchanged.
    dialog.OpenDialog1.filter = "Dralo (*.dbd)|*.dbd";
    const int r = show([&] {
        // The first file dialog is cancelled and the open/delete dialog stays up. The second is
        // given a path, which closes the dialog with mrOk and that path as FileName.
        ui.answer(mrCancel);
        dialog.btnWiecej->click();
        EXPECT_TRUE(dialog.isVisible()); // back in the open/delete dialog
        ui.answerPath("/elsewhere/x.dbd");
        dialog.btnWiecej->click();
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_EQ(dialog.FileName, "/elsewhere/x.dbd");
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_EQ(ui.fileDialogs[0].filter, "Dralo (*.dbd)|*.dbd");
    EXPECT_EQ(ui.fileDialogs[0].initialDir, ""); // the program never makes AppDir/data
    QDir().mkpath(appDir + "data");
    show([&] {
        ui.answer(mrCancel);
        dialog.btnWiecej->click();
        dialog.btnAnuluj->click();
    });
    // Once AppDir/data exists, the more-files dialog starts there.
    EXPECT_EQ(ui.fileDialogs.back().initialDir, appDir + "data");
}

TEST_F(OpenDialogTest, DeleteAsksTwiceAndDeletesTheListedName)
{
    file(" a .dbd", "10:00:00\r\n10:30:00\r\n");
    file("b.dbd", "x\r\n");
    show([&] {
        select(0);
        // Three rounds of Delete: a No to the first question asks nothing more; Yes then No stops
        // at the second question; Yes twice deletes the file. The recorded messages are kom28;
        // kom28 and kom29; kom28 and kom29, five in all.
        ui.answer(mrNo);
        dialog.btnSkasuj->click();
        ui.answer(mrYes).answer(mrNo);
        dialog.btnSkasuj->click();
        EXPECT_TRUE(QFileInfo::exists(data + "/ a .dbd"));
        EXPECT_EQ(rows(), 2);
        ui.answer(mrYes).answer(mrYes);
        dialog.btnSkasuj->click();
        EXPECT_FALSE(QFileInfo::exists(data + "/ a .dbd"));
        EXPECT_EQ(rows(), 1); // listed again
        dialog.btnAnuluj->click();
    });
    const QStringList m = ui.messages();
    ASSERT_EQ(m.size(), 5);
    // The first question is kom28's text, then the file name and its two labels, each followed by
    // a line end. The texts here come back as their keys.
    EXPECT_EQ(m[0], "kom28\n a .dbd\n10:00:00\n10:30:00\n");
    EXPECT_EQ(m[2], "kom29");
    EXPECT_EQ(ui.calls[1].kind, ScriptedUi::Kind::MessageBox);
    EXPECT_EQ(ui.calls[1].caption, "kom02");
}

TEST_F(OpenDialogTest, AFailedDeleteIsToldAndTheListRefreshed)
{
    file("a.dbd", "x\r\n");
    show([&] {
        select(0);
        // The file is removed behind the dialog's back so the delete fails, while the new file
        // shows that the list is read again afterwards.
        QFile::remove(data + "/a.dbd"); // gone behind the dialog's back
        file("new.dbd", "y\r\n");
        ui.answer(mrYes).answer(mrYes);
        dialog.btnSkasuj->click();
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(row(0).value(0), "new.dbd");
        dialog.livPliki->setCurrentItem(nullptr);
        dialog.btnSkasuj->click(); // nothing selected: nothing asked
        dialog.btnAnuluj->click();
    });
    EXPECT_EQ(ui.messages().last(), "kom30");
    // The three messages are the two questions and the failure. The second Delete, with nothing
    // selected, added none.
    EXPECT_EQ(ui.messages().size(), 3);
}

TEST_F(OpenDialogTest, TranslatesCaptionColumnsAndButtons)
{
    // The dialog's caption, column headers and button texts all come from the texts, which here
    // come back as their keys.
    dialog.Translate();
    EXPECT_EQ(dialog.windowTitle(), "naglowek");
    EXPECT_EQ(dialog.livPliki->headerItem()->text(2), "livPlikiK3");
    EXPECT_EQ(dialog.btnWiecej->text(), "btnWiecej");
}
