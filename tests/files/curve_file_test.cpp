// The curve file formats on their own: the number format, the writers byte for byte against files written by
// hand from the format's tables, the readers, and what makes a file no curve file.
#include "curve_files_support.h"
#include "files/curve_file.h"

using namespace curvefile;

namespace {

void addPoints(ChartSeries& s, std::initializer_list<std::pair<double, double>> points)
{
    for (const auto& [x, y] : points)
        s.Add(x, y);
}

QByteArray golden(const char* name) { return fileBytes(kFileFixtures + name); }

} // namespace

TEST(CurveNumber, GeneralFormatWithTenDigitsAndAFourDigitExponent)
{
    struct Case { double v; const char* text; };
    const Case cases[] = {
        {0, "0"},           {-0.0, "0"},           {37.5, "37.5"},         {0.0001, "0.0001"},
        {0.00005, "5E-0005"}, {17179869184, "1.717986918E0010"}, {-37.5, "-37.5"}, {-0.00005, "-5E-0005"},
        {1250, "1250"},     {120, "120"},          {9999999999, "9999999999"}, {1e10, "1E0010"},
        {1.0 / 3, "0.3333333333"}, {2.0 / 3 * 1e-7, "6.666666667E-0008"}, {-1, "-1"}, {1e300, "1E0300"},
        {0.1 + 0.2, "0.3"}, // rounded to 10 digits, not the shortest exact form
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveNumber(c.v), c.text) << c.text;
    // The marked range's 15 digits keep the exponent's own digits.
    EXPECT_EQ(GeneralNumber(-1, 15, 0), "-1");
    EXPECT_EQ(GeneralNumber(0.00005, 15, 0), "5E-5");
    EXPECT_EQ(GeneralNumber(36.612345678901234, 15, 0), "36.6123456789012");
}

TEST(CurveNumber, ReadingTakesPointsAndExponentsButNothingElse)
{
    struct Case { const char* text; std::optional<double> v; };
    const Case cases[] = {
        {"37.5", 37.5}, {" 37.5 ", 37.5}, {"-1", -1.0},   {"5E-0005", 0.00005}, {"1.717986918E0010", 17179869180.0},
        {"+2", 2.0},    {".5", 0.5},      {"37,5", {}},   {"", {}},             {"abc", {}},
        {"1e400", {}},  {"nan", {}},      {"inf", {}},    {"+-2", {}},          {"1.5x", {}},
        // What the writer writes and nothing beyond: ±1e300.
        {"1E0300", 1e300}, {"-1E0300", -1e300}, {"1.000000001E0300", {}}, {"-2E0301", {}},
        {"1.7976931348623157E308", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadNumber(QString::fromLatin1(c.text)), c.v) << c.text;
}

TEST(BlockCurveFile, WriterReproducesTheHandWrittenFile)
{
    ChartSeries curve(nullptr, "S1"), set(nullptr, "S2"), high(nullptr, "S3"), low(nullptr, "S4"),
        start(nullptr, "S5"), end(nullptr, "S6");
    curve.Add(0, 25.5, u"00:00:00");
    curve.Add(1, 37.5, u"00:00:05");
    curve.Add(2, 120, u"00:00:10");
    addPoints(set, {{0, 120}, {180, 120}});
    addPoints(high, {{0, 122}, {180, 122}});
    addPoints(low, {{0, 118}, {180, 118}});
    addPoints(start, {{1, 20}, {1, 165}});
    EXPECT_EQ((BlockCurveBytes({curve, set, high, low, start, end, 20, 165})),
              fileBytes(kFileFixtures + "block_curve.dbd"));
    ChartSeries none(nullptr, "none");
    EXPECT_EQ((BlockCurveBytes({none, none, none, none, none, none, 20, 165})),
              fileBytes(kFileFixtures + "empty_curve.dbd"));
}

TEST(BlockCurveFile, ReaderTakesPointsLabelsAndTheFirstValueOfEachLine)
{
    BlockCurveData d;
    ASSERT_TRUE(ReadBlockCurve(golden("block_curve.dbd"), d));
    EXPECT_EQ(d.axisMin, 20);
    EXPECT_EQ(d.axisMax, 165);
    ASSERT_EQ(d.curve.Count(), 3);
    EXPECT_EQ(d.curve.Y(1), 37.5);
    EXPECT_EQ(d.curve.Label(2), "00:00:10");
    EXPECT_EQ(d.setLine.Count(), 2);
    EXPECT_EQ(d.toleranceHigh, 122);
    EXPECT_EQ(d.toleranceLow, 118);
    EXPECT_EQ(d.startMark, 1);
    EXPECT_EQ(d.endMark, std::nullopt);
    EXPECT_EQ(d.skipped, 0);
}

TEST(BlockCurveFile, ABadPointIsSkippedWholeAndCounted)
{
    // S3 with a first point whose y is no number, then a good one; S5 with three points, the first unreadable;
    // a curve point with a bad y: its label line goes with it, the next point reads as it was written.
    const QByteArray file = "a\r\nb\r\n20\r\n165\r\n0\r\n2\r\n0\r\n3\r\n3\r\n0\r\n"
                         "0\r\nx\r\n180\r\n124\r\n"
                         "?\r\n20\r\n7\r\n20\r\n9\r\n20\r\n"
                         "0\r\n1\r\n00:00:00\r\n1\r\n--\r\n00:00:05\r\n2\r\n3\r\n00:00:10\r\n";
    BlockCurveData d;
    ASSERT_TRUE(ReadBlockCurve(file, d));
    EXPECT_EQ(d.toleranceHigh, 124);
    EXPECT_EQ(d.startMark, 7); // the first readable marker point; the third is not the mark
    ASSERT_EQ(d.curve.Count(), 2);
    EXPECT_EQ(d.curve.Label(1), "00:00:10");
    EXPECT_EQ(d.skipped, 3);
}

TEST(CurveFiles, WhatIsNoCurveFileOfEitherKind)
{
    const QByteArray block = golden("block_curve.dbd");
    const QByteArray thermo = golden("thermo_curve.dbq");
    const auto cut = [](const QByteArray& text, int lines) { return text.split('\n').mid(0, lines).join('\n'); };
    const auto withLine = [](const QByteArray& text, int line, const QByteArray& value) {
        QList<QByteArray> l = text.split('\n');
        l[line - 1] = value + "\r";
        return l.join('\n');
    };
    struct Case { const char* what; QByteArray text; bool thermometer; };
    const Case cases[] = {
        {"empty", "", false},
        {"header only half there", cut(block, 6), false},
        {"a count that is no number", withLine(block, 8, "three"), false},
        {"a negative count", withLine(block, 5, "-2"), false},
        {"a count beyond the lines left", withLine(block, 8, "4"), false},
        {"a count of 2^31 - 1", withLine(block, 8, "2147483647"), false},
        {"a count beyond int", withLine(block, 8, "4294967296"), false},
        {"the last label cut", cut(block, 34), false},
        {"thermometer: axis line no number", withLine(thermo, 3, "low"), true},
        {"thermometer: start time no time", withLine(thermo, 8, "25:61:00"), true},
        {"thermometer: marked range no number", withLine(thermo, 10, ""), true},
        {"thermometer: a count beyond the lines left", withLine(thermo, 6, "3"), true},
        {"thermometer: a block file", block, true},
    };
    for (const Case& c : cases) {
        if (c.thermometer) {
            ThermoCurveData d;
            EXPECT_FALSE(ReadThermoCurve(c.text, d)) << c.what;
        } else {
            BlockCurveData d;
            EXPECT_FALSE(ReadBlockCurve(c.text, d)) << c.what;
        }
    }
    // Block 1 has no use for the axis lines: a file whose axis lines are no numbers still reads.
    BlockCurveData d;
    EXPECT_TRUE(ReadBlockCurve(withLine(block, 3, "low"), d));
    EXPECT_EQ(d.axisMin, std::nullopt);
}

TEST(ThermoCurveFile, WriterAndReaderAgreeWithTheHandWrittenFile)
{
    ChartSeries readings(nullptr, "Series7"), start(nullptr, "Series9"), end(nullptr, "Series10");
    readings.Add(0, 36.6, u"10:00:00");
    readings.Add(1, 36.6, u"10:00:05");
    readings.Add(2, 37.5, u"10:00:10");
    addPoints(start, {{1, -50}, {1, 200}});
    const int tenOFive = 10 * 3600 + 5;
    EXPECT_EQ((ThermoCurveBytes({readings, start, end, -50, 200, tenOFive, 36.6, 37.5})),
              fileBytes(kFileFixtures + "thermo_curve.dbq"));

    ThermoCurveData d;
    ASSERT_TRUE(ReadThermoCurve(golden("thermo_curve.dbq"), d));
    EXPECT_EQ(d.axisMin, -50);
    EXPECT_EQ(d.axisMax, 200);
    EXPECT_EQ(d.curveStart, tenOFive);
    EXPECT_EQ(d.rangeMin, 36.6);
    EXPECT_EQ(d.rangeMax, 37.5);
    EXPECT_EQ(d.readings.Count(), 3);
    EXPECT_EQ(d.readings.Label(1), "10:00:05");
    EXPECT_EQ(d.startLine.Count(), 2); // the marker series keep all their points
    EXPECT_EQ(d.startMark, 1);
    EXPECT_EQ(d.endMark, std::nullopt);
}

TEST(ThermoCurveFile, MinusOneMeansNoRangeOnlyAtBothEnds)
{
    ChartSeries none(nullptr, "none");
    struct Case { std::optional<double> lo, hi; const char* line9; const char* line10; };
    const Case cases[] = {
        {{}, {}, "-1", "-1"},
        {-1.0, 4.5, "-1", "4.5"},   // a real reading of -1.0 at the low end stays a value
        {-3.0, -1.0, "-3", "-1"},
    };
    for (const Case& c : cases) {
        const QByteArray file = ThermoCurveBytes({none, none, none, -50, 200, std::nullopt, c.lo, c.hi});
        const QList<QByteArray> lines = file.split('\n');
        EXPECT_EQ(lines[7], "00:00:00\r");
        EXPECT_EQ(lines[8], QByteArray(c.line9) + "\r");
        EXPECT_EQ(lines[9], QByteArray(c.line10) + "\r");
        ThermoCurveData d;
        ASSERT_TRUE(ReadThermoCurve(file, d));
        EXPECT_EQ(d.rangeMin, c.lo);
        EXPECT_EQ(d.rangeMax, c.hi);
        EXPECT_EQ(d.curveStart, std::nullopt);
    }
}
