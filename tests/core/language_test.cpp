// Language files: the look-up, the translation table applied to a window, and the shipped files.
#include "core/language.h"
#include "platform/inifile.h"
#include "platform/textfile.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test writes its language files into its own temporary folder. dir ends in "/" because
// GetText and writeLanguage append the file name to it.
struct GetTextTest : ::testing::Test {
    QTemporaryDir tmp;
    QString dir = tmp.path() + "/";

    void writeLanguage(const QString& name, const QStringList& lines)
    {
        // Written with text::writeLines, so in the program's code page. The "Zakończ" case relies
        // on that round trip.
        ASSERT_TRUE(text::writeLines(dir + name + ".lng", lines));
    }
};

TEST_F(GetTextTest, ValueEndsAtTheFirstHashAndMissingPartsGiveQuestionMarks)
{
    writeLanguage("english", {"[menu]", "meiPlik=Plik # main menu", "meiZakoncz=#all of it a comment",
                              "meiPomoc=Help topics", "meiJezyk=  padded  ", "meiUstawienia=a#b#c",
                              "meiKomunikacja=", "meiKonfiguracja=Zakończ", "[komunikaty]", "kom01=Search again?"});
    struct Case {
        const char* language;
        const char* section;
        const char* key;
        QString expected;
    };
    // "a#b#c" gives "a" because the value ends at the first "#". "meiKomunikacja=" gives "" and
    // not MissingText: a key that is present but empty differs from a missing one.
    const std::vector<Case> cases = {
        {"english", "menu", "meiPlik", "Plik "},          // blanks before the "#" stay
        {"english", "menu", "meiZakoncz", ""},            // a leading "#" leaves nothing
        {"english", "menu", "meiPomoc", "Help topics"},   // no "#": the whole value
        {"english", "menu", "meiJezyk", "padded"},        // blanks around a value are dropped
        {"english", "menu", "meiUstawienia", "a"},
        {"english", "menu", "meiKomunikacja", ""},
        {"english", "menu", "meiKonfiguracja", "Zakończ"}, // read in the program's code page
        {"english", "MENU", "MEIPOMOC", "Help topics"},   // names without regard to case
        {"english", "menu", "meiTematy", MissingText},        // missing key
        {"english", "frmJezyki", "naglowek", MissingText},    // missing section
        {"english", "komunikaty", "kom01", "Search again?"},
        {"deutsch", "menu", "meiPlik", MissingText},          // missing file
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetText(dir, c.language, c.section, c.key), c.expected) << c.section << "/" << c.key;
}

// Passes only if GetText keeps nothing between calls: the rewritten value is seen, and a removed
// file gives MissingText.
TEST_F(GetTextTest, EveryLookUpReadsTheFileAnew)
{
    writeLanguage("english", {"[menu]", "meiPlik=File"});
    EXPECT_EQ(GetText(dir, "english", "menu", "meiPlik"), "File");
    writeLanguage("english", {"[menu]", "meiPlik=Data"});
    EXPECT_EQ(GetText(dir, "english", "menu", "meiPlik"), "Data");
    QFile::remove(dir + "english.lng");
    EXPECT_EQ(GetText(dir, "english", "menu", "meiPlik"), MissingText);
}

// Texts named after their section and key, so a test sees which row set what.
struct EchoTexts : TextSource {
    // Counts every look-up. It is mutable because GetText is const.
    mutable int lookUps = 0;
    QString GetText(const QString& section, const QString& key) const override
    {
        ++lookUps;
        return section + "/" + key;
    }
};

// The parent takes ownership, so the widget is deleted with it. TranslateWindow finds its rows by
// the object name set here.
template <typename T>
T* child(QWidget* parent, const QString& name)
{
    auto* c = new T(parent);
    c->setObjectName(name);
    return c;
}

TEST(TranslateWindow, SetsEachKindOfTargetAndSkipsControlsNotYetBuilt)
{
    QWidget w;
    auto* menu = child<QMenu>(&w, "Plik1");
    QAction* exit = menu->addAction("x");
    exit->setObjectName("Zakocz1");
    auto* box = child<QGroupBox>(&w, "grbSpLewy");
    auto* check = child<QCheckBox>(box, "chb_b1_spr");
    auto* image = child<QLabel>(&w, "imgZ3B1");
    auto* grid = child<QTableWidget>(&w, "stg_v_sp_b1");
    grid->setRowCount(3);
    grid->setColumnCount(2);
    // With the header hidden, the column titles are expected in row 0's cells, and the rows below
    // stay without items.
    grid->horizontalHeader()->hide(); // titles in the fixed row 0
    auto* help = child<QPlainTextEdit>(&w, "mem_sp_help");
    // Eleven old lines, so the check can show the memo is emptied rather than overwritten: exactly
    // ten lines remain afterwards.
    help->setPlainText("old line 1\nold line 2\nold 3\nold 4\nold 5\nold 6\nold 7\nold 8\nold 9\nold 10\nold 11");

    EchoTexts texts;
    // The window name is passed explicitly because w has no object name.
    TranslateWindow(w, "frmMain", texts);

    EXPECT_EQ(menu->title(), "menu/meiPlik");
    EXPECT_EQ(exit->text(), "menu/meiZakoncz");
    EXPECT_EQ(box->title(), "panDraloSprawdzenie/grbPanel1");
    EXPECT_EQ(check->text(), "panDraloSprawdzenie/chb_b1_spr");
    EXPECT_EQ(image->toolTip(), "panKlawiszkiB1/imgZ3B1");
    EXPECT_EQ(grid->item(0, 0)->text(), "panDraloSprawdzenie/stgKol1");
    EXPECT_EQ(grid->item(0, 1)->text(), "panDraloSprawdzenie/stgKol2");
    EXPECT_EQ(grid->item(1, 0), nullptr);
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << "grbPomocSprawdzenie/linia" + QString::number(i);
    EXPECT_EQ(help->toPlainText(), lines.join('\n')); // emptied first, then ten lines
    // Rows of controls not built yet are skipped without reading the file.
    EXPECT_EQ(texts.lookUps, 2 + 1 + 1 + 1 + 2 + 10);
    EXPECT_TRUE(w.windowTitle().isEmpty()); // the main window's caption is not translated
}

TEST(TranslateWindow, PagesGetTheirTabTextAndTheWindowItsTitle)
{
    QWidget w;
    w.setObjectName("frmKonfiguracja");
    auto* pages = child<QTabWidget>(&w, "PageControl1");
    auto* page = new QWidget;
    page->setObjectName("ts_pol");
    pages->addTab(page, "?");
    auto* label = child<QLabel>(page, "lab_du");

    // This overload takes the window name from the object name "frmKonfiguracja".
    TranslateWindow(w, EchoTexts{});
    EXPECT_EQ(w.windowTitle(), "frmKonfiguracja/naglowek");
    // The page object is named "ts_pol", yet its tab text comes from key "tsZakladka4", so the
    // table's key need not match the control's name.
    EXPECT_EQ(pages->tabText(0), "frmKonfiguracja/tsZakladka4");
    EXPECT_EQ(label->text(), "frmKonfiguracja/labOpis1");
}

TEST(TranslationTable, HoldsEveryWindowAndNoRowTwice)
{
    // The main window reads 178 texts a run: its rows, the two memo lines, status panel 1 and the two error
    // memos' message.
    const auto& table = TranslationTable();
    const auto mainRows = std::count_if(table.begin(), table.end(), [](const TranslationRow& r) { return r.window == "frmMain"; });
    // The 178 texts are the frmMain rows plus 2 memo lines, 1 status panel and 2 error memo
    // messages, so adding or removing a frmMain row breaks this count.
    EXPECT_EQ(mainRows + 2 + 1 + 2, 178);
    for (const char* window : {"frmJezyki", "frmKonfiguracja", "frmAutowykrywanie", "frmPass", "frmOprogramie",
                               "frmOtworz", "frmKreatorRaportu", "frmPreview"})
        EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const TranslationRow& r) { return r.window == window; }))
            << window;
    // Two rows count as the same when window, control, target and index all match. Any pair like
    // that fails the test.
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].window == table[j].window && table[i].control == table[j].control
                         && table[i].target == table[j].target && table[i].index == table[j].index)
                << table[i].window.toStdString() << " " << table[i].control.toStdString();
}

TEST(RunTimeTextKeys, EveryMessageNumberIsANamedKeyAndNoKeyIsListedTwice)
{
    const auto& listed = RunTimeTextKeys();
    // Each of Message(1) to Message(33) must appear among the listed keys.
    for (int n = 1; n <= 33; ++n)
        EXPECT_NE(std::find(listed.begin(), listed.end(), Message(n)), listed.end()) << n;
    EXPECT_EQ(Message(14), keys::kom14);
    for (size_t i = 0; i < listed.size(); ++i)
        for (size_t j = i + 1; j < listed.size(); ++j)
            EXPECT_FALSE(listed[i] == listed[j]) << listed[i].section.toStdString() << "/" << listed[i].key.toStdString();
}

TEST(RunTimeTextKeys, EveryMessageBeyondTheOriginalOnesHasABuiltInEnglishText)
{
    // The language file's own messages are kom01 .. kom33; any other message is one the program added.
    for (const TextKey& k : RunTimeTextKeys()) {
        // Example: "kom07" is original. "kom34" is not, by its number, and "kom_krok" is not,
        // being eight characters long.
        const bool original = k.section == "komunikaty" && k.key.size() == 5 && k.key.startsWith("kom")
                              && k.key.mid(3).toInt() >= 1 && k.key.mid(3).toInt() <= 33;
        if (k.section == "komunikaty" && !original) {
            EXPECT_FALSE(BuiltInText(k).isEmpty()) << k.key.toStdString() << " has no built-in text";
        }
    }
    // kom17 is original, so it has no built-in text. ThermoSettingsFiles is an added key, so it
    // has one.
    EXPECT_TRUE(BuiltInText(keys::kom17).isEmpty());
    EXPECT_FALSE(BuiltInText(keys::ThermoSettingsFiles).isEmpty());
}

TEST_F(GetTextTest, AFileLackingTheAddedKeysShowsTheirEnglishTextAndQuestionMarksForTheOthers)
{
    // A user's own language file, made before the program added its keys.
    writeLanguage("mine", {"[komunikaty]", "kom17=Wysylanie nie powiodlo sie.", "kom35=Mine"});
    EXPECT_EQ(GetText(dir, "mine", "komunikaty", "kom17"), "Wysylanie nie powiodlo sie.");
    // When the file has its own text for a key, that text is used instead of the built-in one.
    EXPECT_EQ(GetText(dir, "mine", "komunikaty", "kom35"), "Mine"); // the file's own text wins
    EXPECT_EQ(GetText(dir, "mine", "komunikaty", "kom34"), BuiltInText(keys::WriteRefused));
    EXPECT_EQ(GetText(dir, "mine", "komunikaty", "kom_krok"),
              "Not completed, so nothing more was done:");
    // Built-in texts are not limited to "komunikaty": this key from another section falls back to
    // its built-in English too.
    EXPECT_EQ(GetText(dir, "mine", "panThermoUstawienia", "plikUstawien"), "Thermometer settings");
    EXPECT_EQ(GetText(dir, "mine", "komunikaty", "kom16"), MissingText); // an original key has no default
    // Even with no language file at all, an added key still gets its built-in text.
    EXPECT_EQ(GetText(dir, "none", "komunikaty", "kom36"), BuiltInText(keys::NoPermission)); // no file at all
}

// ---- the shipped language files

QString dataDir() { return QStringLiteral(TEVRALUX_DATA_DIR "/"); }

class ShippedLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLanguage, HoldsEveryKeyTheProgramReads)
{
    const QString language = GetParam();
    const IniFile file(dataDir() + language + ".lng");
    ASSERT_TRUE(file.exists()) << language.toStdString();
    for (const TextKey& k : ProgramTextKeys()) {
        // valueExists alone would pass a key that is present but empty. The blank check below
        // catches that case.
        EXPECT_TRUE(file.valueExists(k.section, k.key)) << k.section.toStdString() << "/" << k.key.toStdString();
        EXPECT_FALSE(GetText(dataDir(), language, k.section, k.key).trimmed().isEmpty())
            << k.section.toStdString() << "/" << k.key.toStdString();
    }
}

TEST_P(ShippedLanguage, HoldsNoKeyTheProgramNeverReads)
{
    // A key nobody reads is most likely a misspelt one that the program then misses.
    const QString language = GetParam();
    const IniFile file(dataDir() + language + ".lng");
    const std::vector<TextKey> known = ProgramTextKeys();
    for (const QString& section : file.sections())
        for (const QString& key : file.keys(section))
            EXPECT_TRUE(std::any_of(known.begin(), known.end(), [&](const TextKey& k) {
                // Compared without regard to case, as GetText looks keys up.
                return k.section.compare(section, Qt::CaseInsensitive) == 0 && k.key.compare(key, Qt::CaseInsensitive) == 0;
            })) << section.toStdString() << "/" << key.toStdString();
}

TEST_P(ShippedLanguage, MemoLabelsMatchTheServiceLabelsInLength)
{
    // The reports take the serial number and the version from the memo lines by cutting the service panel's
    // label length off the front.
    const QString language = GetParam();
    auto len = [&](const char* section, const char* key) { return GetText(dataDir(), language, section, key).size(); };
    // Compared by character count of the looked-up texts, because the reports cut that many
    // characters off the memo lines.
    EXPECT_EQ(len("panDraloUstawienia", "memLinia1"), len("panDraloSerwis", "labNrSeryjny"));
    EXPECT_EQ(len("panDraloUstawienia", "memLinia2"), len("panDraloSerwis", "labWersjaOprog"));
}

TEST_P(ShippedLanguage, IsEightBitTextWithCrLf)
{
    QFile f(dataDir() + GetParam() + ".lng");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // An LF at byte 0 has no CR before it, so it also counts as bare.
        const bool bareLf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
        ASSERT_FALSE(bareLf) << "bare LF at byte " << i;
    }
    // Decoding and re-encoding must give back the same bytes.
    EXPECT_EQ(text::encode(text::decode(bytes)), bytes); // nothing outside the code page
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguage, ::testing::Values("english", "polski"));

TEST(ShippedLanguage, EnglishGivesTheBuiltInTextOfEveryAddedKey)
{
    for (const TextKey& k : RunTimeTextKeys())
        if (!BuiltInText(k).isEmpty()) {
            // Every added key in the English file must match its built-in text, so English users
            // see the same text whether the file has the key or not.
            EXPECT_EQ(GetText(dataDir(), "english", k.section, k.key), BuiltInText(k))
                << k.section.toStdString() << "/" << k.key.toStdString();
        }
}

TEST(ShippedLanguage, PolishTextsReadInTheCodePage)
{
    EXPECT_EQ(GetText(dataDir(), "polski", "menu", "meiZakoncz"), QString::fromUtf8("Zakończ"));
    EXPECT_EQ(GetText(dataDir(), "polski", "menu", "meiJezyk"), QString::fromUtf8("Język"));
    EXPECT_EQ(GetText(dataDir(), "english", "komunikaty", "kom16"), "The port is closed: ");
}

} // namespace
