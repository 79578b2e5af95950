/*
 * Tests the configuration dialog's confirm: what it writes to user.lst, user.dat and the
 * configuration ini, when it closes, and which files its single message names. Each test runs in a
 * fresh temporary folder that serves as the application folder, with a ScriptedUi that records the
 * message boxes. A file is made unwritable by creating a folder of the same name in its place. The
 * host knows one text, kom11, so any other message text comes back as MissingText.
 */
#include "core/TfrmKonfiguracja.h"
#include "core/appdir.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include "support/scripted_ui.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Only "komunikaty"/"kom11" has a text. This is why the code-page test expects its message to
// begin with MissingText.
struct Host : LanguageHost {
    QString dir;
    QString appDir() const override { return dir; }
    QString languageName() const override { return "english"; }
    void setLanguageName(const QString&) override {}
    void translateAllWindows() override {}
    QString GetText(const QString& section, const QString& key) const override
    {
        return section == "komunikaty" && key == "kom11" ? QStringLiteral("Could not save the file") : MissingText;
    }
};

struct KonfiguracjaTest : ::testing::Test {
    QTemporaryDir tmp;
    Host host;
    ScriptedUi ui;
    // Declared after ui so that, in member order, the scope is built once ui exists and is
    // destroyed before it.
    UiScope scope{ui};
    std::unique_ptr<TfrmKonfiguracja> konf;

    KonfiguracjaTest()
    {
        // Ends in "/" because path() and the dialog append file names directly.
        host.dir = tmp.path() + "/";
        konf = std::make_unique<TfrmKonfiguracja>(host);
        konf->FormShow();
    }
    // A folder where the file should be: it cannot be written.
    void blockFile(const char* name) { ASSERT_TRUE(QDir(tmp.path()).mkdir(name)); }
    QString path(const char* name) const { return host.dir + name; }
    // "(none)" tells a key that was never written apart from an empty one.
    QString conf(const char* key) const { return IniFile(ConfigFileName(host.dir)).readString("conf", key, "(none)"); }
    void typeAndConfirm(const QString& name, const QString& contact)
    {
        konf->ccbUzytkownik->setEditText(name);
        konf->memDane->setPlainText(contact);
        konf->btnPotwierdzClick();
    }
};

TEST_F(KonfiguracjaTest, ConfirmSavesEverythingAndCloses)
{
    typeAndConfirm("Ann", "Lab 1");
    // A full save closes the dialog with mrOk, and the ini's "uzytk" records the chosen list index
    // 0.
    EXPECT_EQ(konf->ModalResult(), mrOk);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(*text::readLines(path("user.lst")), QStringList{"Ann"});
    EXPECT_EQ(*text::readLines(path("user.dat")), QStringList{"Lab 1"});
    EXPECT_EQ(conf("uzytk"), "0");
    EXPECT_EQ(konf->UserIndex, 0);
}

TEST_F(KonfiguracjaTest, CharactersTheCodePageCannotCarryAreNamedAndNothingIsSaved)
{
    ASSERT_TRUE(text::setCodePage("windows-1250"));
    // Polish letters pass; a Greek omega and a CJK character would come back as "?".
    typeAndConfirm(QString::fromUtf8("Łukasz"), QString::fromUtf8("Lab Ω 中 Ω"));
    EXPECT_EQ(konf->ModalResult(), mrNone);
    // The message lists each character that cannot be carried only once, in order: Ω appears twice
    // in the input but once here.
    EXPECT_EQ(ui.messages(), QStringList{MissingText + QString::fromUtf8(" Ω中")});
    EXPECT_FALSE(QFile::exists(path("user.dat")));
    EXPECT_FALSE(QFile::exists(path("user.lst")));
    ui.calls.clear();
    // Once the contact holds only windows-1250 letters, the same confirm saves and closes.
    typeAndConfirm(QString::fromUtf8("Łukasz"), QString::fromUtf8("Łódź"));
    EXPECT_EQ(konf->ModalResult(), mrOk);
    EXPECT_EQ(*text::readLines(path("user.dat")), QStringList{QString::fromUtf8("Łódź")});
}

TEST_F(KonfiguracjaTest, AnUnwritableUserListNamesTheFileAndChoosesNoUnsavedName)
{
    blockFile("user.lst");
    typeAndConfirm("Ann", "Lab 1");
    // Not closed as if all were saved: the user is told which file was not written.
    EXPECT_EQ(konf->ModalResult(), mrNone);
    EXPECT_EQ(ui.messages(), QStringList{"Could not save the file " + QDir::toNativeSeparators(path("user.lst"))});
    // The name whose list file failed is not added to the list, and no list entry is selected.
    EXPECT_EQ(konf->ccbUzytkownik->count(), 0);
    EXPECT_EQ(konf->ccbUzytkownik->currentIndex(), -1);
    EXPECT_EQ(konf->ccbUzytkownik->currentText(), "Ann"); // what was typed stays to try again
    EXPECT_EQ(konf->UserIndex, -1);
    // What could be written was.
    EXPECT_EQ(*text::readLines(path("user.dat")), QStringList{"Lab 1"});
    // The ini is still written, and it records no chosen user as "-1".
    EXPECT_EQ(conf("uzytk"), "-1");

    // Enter in the box fails the same way, silently: the confirm is where it is reported.
    QChar enter('\r');
    konf->ccbUzytkownikKeyPress(enter);
    EXPECT_EQ(konf->ccbUzytkownik->count(), 0);
    EXPECT_EQ(konf->UserIndex, -1);
    // The count stays 1 because Enter adds no message of its own.
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(KonfiguracjaTest, EveryFileThatCouldNotBeWrittenIsNamed)
{
    blockFile("user.dat");
    blockFile("morva.ini");
    typeAndConfirm("Ann", "Lab 1");
    EXPECT_EQ(konf->ModalResult(), mrNone);
    ASSERT_EQ(ui.messages().size(), 1); // one box for them all
    // The failures are joined by "\n" in one box: user.dat first, then the ini.
    EXPECT_EQ(ui.messages().front(), "Could not save the file " + QDir::toNativeSeparators(path("user.dat")) + "\n"
                                    + "Could not save the file " + QDir::toNativeSeparators(path("morva.ini")));
    EXPECT_EQ(*text::readLines(path("user.lst")), QStringList{"Ann"});
    // user.lst could be written, so the name is chosen at index 0 although the other files failed.
    EXPECT_EQ(konf->UserIndex, 0);
}

} // namespace
