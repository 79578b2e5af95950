/*
 * Checks the general helpers of core/utils: string and parallel-list sorting, reading and writing
 * arrays of ini entries, the numeric key filter, field cutting, repeated replacement, axis range
 * setting, and small text and file helpers. The IniStrings fixture makes a ScriptedUi the current
 * services, so the messages the ini helpers show are recorded and can be compared. RecordingAxis
 * implements ChartAxis, logs each set in order and throws when a minimum would exceed the maximum.
 * This lets the axis test check both the order of the calls and that no order was refused.
 */
#include "core/utils.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include "support/scripted_ui.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// One SortStrings call: the list, how many leading entries take part, the direction, and the
// expected result.
struct SortCase {
    QStringList input;
    int n;
    bool ascending;
    QStringList expected;
};

TEST(SortStrings, OrdersByBubblePassesWithPerPairComparison)
{
    // A pair of numbers compares numerically, any other pair compares as text. For example, with
    // n=2 only "10" and "9" are compared, giving "9","10", and the rest stay put. In the full sort
    // "abc" lands after "10" because '1' comes before 'a'.
    const std::vector<SortCase> cases = {
        {{"10", "9", "abc", "2"}, 4, true, {"2", "9", "10", "abc"}},
        {{"10", "9", "abc", "2"}, 2, true, {"9", "10", "abc", "2"}},
        {{"1.0", "1"}, 2, true, {"1.0", "1"}},            // numerically equal: never swapped
        {{"1", "1.0"}, 2, false, {"1", "1.0"}},
        {{"1", "3", "2"}, 3, false, {"3", "2", "1"}},
        {{" 5", "1e1", "-2"}, 3, true, {"-2", " 5", "1e1"}}, // blanks and exponents are numbers
        {{"b", "B", "ab", "a"}, 4, true, {"B", "a", "ab", "b"}}, // case-sensitive, prefix first
        {{"ł", "ś"}, 2, true, {"ś", "ł"}},                  // order of the code page, not of Unicode
        {{"3", "1"}, 1, true, {"3", "1"}},
        {{"3", "2", "1"}, 99, true, {"1", "2", "3"}},     // a count above the size sorts what is there
    };
    // SortStrings sorts in place, so each case works on its own copy.
    for (const SortCase& c : cases) {
        QStringList list = c.input;
        SortStrings(list, c.n, c.ascending);
        EXPECT_EQ(list, c.expected) << c.input.join(' ').toStdString() << " n=" << c.n;
    }
}

TEST(SortListBoxes, KeepsRowsOfParallelListsTogether)
{
    // The first list is the key. With the fourth and fifth arguments true, "10","9","2.5" sort
    // numerically and ascending to "2.5","9","10", and the rows of times follow to "c","b","a".
    QStringList temps{"10", "9", "2.5"}, times{"a", "b", "c"}, third{"x", "y", "z"};
    SortListBoxes(2, &temps, &times, &third, true, true);
    EXPECT_EQ(temps, QStringList({"2.5", "9", "10"}));
    EXPECT_EQ(times, QStringList({"c", "b", "a"}));
    EXPECT_EQ(third, QStringList({"x", "y", "z"})); // list count 2 leaves the third alone

    // As text, descending order compares first characters: '9' > '2' > '1', so "10" ends last.
    // Rows of both other lists move with their keys.
    QStringList keys{"10", "9", "2"}, second{"1", "2", "3"};
    SortListBoxes(3, &keys, &second, &third, false, false); // as text, descending
    EXPECT_EQ(keys, QStringList({"9", "2", "10"}));
    EXPECT_EQ(second, QStringList({"2", "3", "1"}));
    EXPECT_EQ(third, QStringList({"y", "z", "x"}));
}

TEST(SortListBoxes, RefusesBeforeMovingAnything)
{
    // "abc" is no number, so a numeric sort throws std::invalid_argument, and the unchanged keys
    // show that the check comes before any swap.
    QStringList keys{"10", "abc", "2"}, second{"a", "b", "c"};
    EXPECT_THROW(SortListBoxes(2, &keys, &second, nullptr, true, true), std::invalid_argument);
    EXPECT_EQ(keys, QStringList({"10", "abc", "2"}));

    // A second list shorter than the key list throws std::out_of_range even in a text sort, again
    // with the keys untouched.
    QStringList shortList{"a"};
    EXPECT_THROW(SortListBoxes(2, &keys, &shortList, nullptr, true, false), std::out_of_range);
    EXPECT_EQ(keys, QStringList({"10", "abc", "2"}));

    // With a single entry the non-numeric key is not refused.
    QStringList single{"abc"};
    EXPECT_NO_THROW(SortListBoxes(1, &single, nullptr, nullptr, true, true));
}

class IniStrings : public ::testing::Test {
protected:
    // UiScope needs services already current, which none are in a test program.
    IniStrings() { UiServices::setCurrent(&ui_); }
    // Clearing the current services keeps later tests from reaching this fixture's ScriptedUi
    // after it is destroyed.
    ~IniStrings() override { UiServices::setCurrent(nullptr); }
    // Paths lie in the fixture's temporary directory, which goes away with the fixture.
    QString file(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
    ScriptedUi ui_;
};

TEST_F(IniStrings, ReadsNonBlankEntriesAndDefaultsMissingKeys)
{
    ASSERT_TRUE(text::writeLines(file("a.ini"), {"[conf]", "Lang=polski", "Port=COM3", "[th]", "A= 1.5"}));
    // Entry 3 has a blank key and entry 4 a blank section. Both are skipped and keep their values,
    // even when the file is missing. A key absent from the file takes its default, as entry 1
    // does.
    const QStringList sections{"conf", "conf", "th", "conf", " "};
    const QStringList keys{"Lang", "Missing", "A", " ", "Port"};
    const QStringList defaults{"d0", "d1", "d2", "d3", "d4"};
    QStringList values{"v0", "v1", "v2", "v3", "v4"};
    ReadIniStrings(file("a.ini"), sections, keys, values, defaults);
    EXPECT_EQ(values, QStringList({"polski", "d1", "1.5", "v3", "v4"})); // blanks around a value dropped

    values = {"v0", "v1", "v2", "v3", "v4"};
    ReadIniStrings(file("none.ini"), sections, keys, values, defaults);
    EXPECT_EQ(values, QStringList({"d0", "d1", "d2", "v3", "v4"}));
    // A missing file is no error: it only yields defaults, without a message.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(IniStrings, ShortArraysStopTheReadingWithAMessage)
{
    ASSERT_TRUE(text::writeLines(file("a.ini"), {"[conf]", "A=1", "B=2", "C=3"}));
    // Only two defaults are given for three keys, so reading stops at index 2, which keeps "x".
    // The message reports that count.
    QStringList values{"x", "x", "x"};
    ReadIniStrings(file("a.ini"), {"conf", "conf", "conf"}, {"A", "B", "C"}, values, {"", ""});
    EXPECT_EQ(values, QStringList({"1", "2", "x"}));
    EXPECT_EQ(ui_.messages(), QStringList{"Nieprawidłowa ilość parametrów wczytywanych! (2)"});
}

TEST_F(IniStrings, WritesEveryEntryUntilOneFails)
{
    // An empty value is still written as a key, which valueExists confirms.
    EXPECT_TRUE(WriteIniStrings(file("w.ini"), {"conf", "th"}, {"Lang", "A"}, {"english", ""}));
    IniFile ini(file("w.ini"));
    EXPECT_EQ(ini.readString("conf", "Lang", "?"), "english");
    EXPECT_TRUE(ini.valueExists("th", "A"));

    // A short Values array fails at its end; what was written before stays.
    EXPECT_FALSE(WriteIniStrings(file("s.ini"), {"conf", "conf"}, {"X", "Y"}, {"1"}));
    IniFile partial(file("s.ini"));
    EXPECT_EQ(partial.readString("conf", "X", "?"), "1");
    EXPECT_FALSE(partial.valueExists("conf", "Y"));

    // A file whose directory does not exist makes the write return false.
    EXPECT_FALSE(WriteIniStrings(file("no/such/dir/w.ini"), {"conf"}, {"Lang"}, {"english"}));
}

TEST_F(IniStrings, AFileThatCannotBeReadIsReportedOnceAndNotWritten)
{
    // A folder where the file should be: it exists, but no ini reader can read it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("morva.ini"));
    // Neither read changes the values, and the two reads together show only one message.
    QStringList values{"x", "y"};
    ReadIniStrings(file("morva.ini"), {"conf", "conf"}, {"A", "B"}, values, {"1", "2"});
    EXPECT_EQ(values, QStringList({"x", "y"})); // not the defaults: the keys are unknown, not missing
    ReadIniStrings(file("morva.ini"), {"conf"}, {"A"}, values, {"1"});
    EXPECT_EQ(ui_.messages(), QStringList{"Nieprawidłowa ilość parametrów wczytywanych! (0)"});
    // The write fails and leaves the folder in place.
    EXPECT_FALSE(WriteIniStrings(file("morva.ini"), {"conf"}, {"A"}, {"3"}));
    EXPECT_TRUE(QFileInfo(file("morva.ini")).isDir());
}

TEST(FilterNumericKey, KeepsNumberCharactersOnly)
{
    // Digits, the point and the minus pass; a comma becomes a point; backspace, code 27 and Enter
    // pass. Every other character, including '+', 'e' and a blank, becomes QChar(0).
    const std::vector<std::pair<QChar, QChar>> cases = {
        {u'7', u'7'}, {u'.', u'.'}, {u'-', u'-'}, {u',', u'.'},
        {u'\b', u'\b'}, {QChar(27), QChar(27)}, {u'\r', u'\r'},
        {u'a', QChar(0)}, {u' ', QChar(0)}, {u'+', QChar(0)}, {u'e', QChar(0)},
        {QChar(3), QChar(0)}, {QChar(22), QChar(0)}, {QChar(24), QChar(0)}, {QChar(26), QChar(0)}, // ^C ^V ^X ^Z
    };
    for (const auto& [typed, kept] : cases) {
        QChar key = typed;
        FilterNumericKey(key);
        EXPECT_EQ(key, kept) << "typed code " << int(typed.unicode());
    }
}

TEST(ExtractField, CutsTheFieldBetweenDelimiters)
{
    // Without a start delimiter the field runs from the beginning up to the first end delimiter.
    // With one, it begins after the occurrence-th start delimiter. An empty end delimiter takes
    // the rest.
    struct Case { QString text, start; int occurrence; QString end, expected; };
    // For example, "a;b;c" with start ";" and occurrence 2 begins at "c"; no ';' follows, so the
    // field is "c". Asking for more delimiters than exist, or for occurrence 0, gives an empty
    // field. A two-character end delimiter such as ";c" is not found either, so the rest "b;c" is
    // returned.
    const std::vector<Case> cases = {
        {"english.lng", "", 1, ".", "english"},
        {"english", "", 1, ".", "english"},
        {".lng", "", 1, ".", ""},
        {"a;b;c", ";", 2, ";", "c"},
        {"a;b;c", ";", 1, ";", "b"},
        {"a;b;c", ";", 3, ";", ""},
        {"ab;", ";", 1, ";", ""},        // the delimiter is the last character
        {"a;b;c", ";", 0, ";", ""},
        {"a;b;c", "", 0, ";", "a"},      // occurrence does not matter without a start delimiter
        {"a;b;c", ";", 1, "", "b;c"},
        {"a;b;c", ";;", 1, ";", ""},     // longer delimiters never match
        {"a;b;c", ";", 1, ";c", "b;c"},
        {"", "", 1, ".", ""},
        {"x=1,y=2", "=", 1, ",", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractField(c.text, c.start, c.occurrence, c.end), c.expected)
            << c.text.toStdString() << " start '" << c.start.toStdString() << "' #" << c.occurrence;
}

TEST(ReplaceAll, ReplacesUntilNoneIsLeft)
{
    struct Case { QString text, pattern, replacement, expected; };
    // Each search starts again from the beginning of the text. "aaaa" becomes "aaa", then "aa",
    // then "a", where no "aa" is left. An empty pattern leaves the text as it is.
    const std::vector<Case> cases = {
        {"1,5", ",", ".", "1.5"},
        {"1.5", ",", ".", "1.5"},
        {"a,b,,c", ",", ".", "a.b..c"},
        {"\x1b[0mok\x1b[0m", "\x1b[0m", "", "ok"},
        {"aaaa", "aa", "a", "a"},        // each search starts again from the beginning
        {"xabcc", "abc", "", "xc"},
        {"aabcbc", "abc", "", ""},       // a deletion can join a new occurrence
        {"abc", "", "x", "abc"},
        {"aba", "a", "aa", "aabaa"},     // a replacement holding the pattern is inserted once
    };
    for (const Case& c : cases) {
        QString text = c.text;
        // The text is changed in place and also returned; both are checked.
        EXPECT_EQ(ReplaceAll(text, c.pattern, c.replacement), c.expected) << c.text.toStdString();
        EXPECT_EQ(text, c.expected);
    }
}

// Records the sets in order; refuses a minimum above the maximum as the chart does.
struct RecordingAxis : ChartAxis {
    // The axis starts at 0..10, so each case's valid order depends on where the new range lies
    // against that.
    double min = 0, max = 10;
    QStringList sets;
    double Minimum() const override { return min; }
    double Maximum() const override { return max; }
    void setMinimum(double v) override { check(v, max); min = v; sets << "min " + QString::number(v); }
    void setMaximum(double v) override { check(min, v); max = v; sets << "max " + QString::number(v); }
    static void check(double lo, double hi) { if (lo > hi) throw std::logic_error("minimum above maximum"); }
};

TEST(AxisRange, SetsInAnOrderTheAxisAccepts)
{
    struct Case { double min, max; QStringList sets; };
    // For 20..30, setting the minimum first would put 20 above the maximum 10, so the maximum goes
    // first. For -30..-20 the minimum goes first. A range whose minimum is not below its maximum
    // sets nothing.
    const std::vector<Case> cases = {
        {20, 30, {"max 30", "max 30", "min 20"}},
        {-30, -20, {"min -30", "max -20", "min -30"}},
        {2, 8, {"max 8", "min 2"}},
        {10, 20, {"max 20", "min 10"}},
        {5, 5, {}},
        {6, 5, {}},
    };
    for (const Case& c : cases) {
        RecordingAxis axis;
        ASSERT_NO_THROW(ApplyAxisRange(axis, c.min, c.max)) << c.min << ".." << c.max;
        EXPECT_EQ(axis.sets, c.sets) << c.min << ".." << c.max;
    }

    RecordingAxis axis;
    // With true as its first argument SetAxisRange sets nothing; with false it logs the same sets
    // as ApplyAxisRange.
    SetAxisRange(true, axis, 20, 30);
    EXPECT_TRUE(axis.sets.isEmpty());
    SetAxisRange(false, axis, 20, 30);
    EXPECT_EQ(axis.sets, QStringList({"max 30", "max 30", "min 20"}));
}

TEST(SmallTexts, ZeroPadHexToIntVersionText)
{
    // ZeroPad fills with leading zeros up to the width and never cuts a longer number. A negative
    // number keeps its minus after the zeros.
    EXPECT_EQ(ZeroPad(7, 2), "07");
    EXPECT_EQ(ZeroPad(123, 2), "123");
    EXPECT_EQ(ZeroPad(0, 3), "000");
    EXPECT_EQ(ZeroPad(5, 0), "5");
    EXPECT_EQ(ZeroPad(-5, 3), "0-5");

    // Up to eight hex digits of either case are read as a 32-bit two's-complement value, so
    // "FFFFFFFF" gives -1. An empty text, a non-hex character, a blank, a sign, a 0x prefix or a
    // ninth digit throws std::invalid_argument.
    EXPECT_EQ(HexToInt("7F"), 127);
    EXPECT_EQ(HexToInt("00abCD"), 0xABCD);
    EXPECT_EQ(HexToInt("7fffffff"), 2147483647);
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
    EXPECT_EQ(HexToInt("80000000"), -2147483647 - 1);
    for (const QString bad : {"", "G1", " 7F", "-1", "0x1F", "123456789"})
        EXPECT_THROW(HexToInt(bad), std::invalid_argument) << bad.toStdString();

    // With false a version longer than four characters is cut to its first four: "1.234" gives
    // "1.23". With true it stays whole.
    EXPECT_EQ(VersionText("1.234", false), "1.23");
    EXPECT_EQ(VersionText("1.234", true), "1.234");
    EXPECT_EQ(VersionText("1.2", false), "1.2");
    EXPECT_EQ(VersionText("1.23 ", false), "1.23 "); // four characters once trimmed
}

TEST(AppendToFile, AppendsWithoutLineEndsInTheCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    // No line end is added of its own, so "a" and the next text join on one line. The text is
    // written in a single-byte code page.
    AppendToFile(path, "a");
    AppendToFile(path, "bł\r\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ab\xb3\r\n"));

    // A path whose directory is missing throws nothing and creates no file.
    EXPECT_NO_THROW(AppendToFile(dir.filePath("no/such/dir/log.txt"), "lost"));
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/dir/log.txt")));
}

TEST(FileVersionString, OnlyTheProgramItselfHasAVersion)
{
    // The running test program reports the build's file version, as four dotted numbers. A file
    // holding only "MZ" and a missing file both give an empty string.
    const QString own = FileVersionString(QCoreApplication::applicationFilePath());
    EXPECT_EQ(own, TEVRALUX_FILE_VERSION);
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d+$)").match(own).hasMatch()) << own.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(text::writeAll(dir.filePath("other.exe"), "MZ"));
    EXPECT_EQ(FileVersionString(dir.filePath("other.exe")), "");
    EXPECT_EQ(FileVersionString(dir.filePath("missing.exe")), "");
}

} // namespace
