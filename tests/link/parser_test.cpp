// The reply parser: every row of its tables with its effect, the common tail and the reset after an
// unrecognised line.
#include "link/parser.h"
#include "link_fixture.h"
#include "platform/textfile.h"
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// Selects which of the three type flags a row's state sets: Rk, R7 and Th each set their own flag,
// and None sets none of them, so the parser sees an unidentified instrument.
enum Kind { None, Rk, R7, Th };

// Holds one classification case: the parser state before the line, the line itself and the outcome
// expected. Rows are filled in field order, so `{Rk, "05", line, code, value, "00", true, true, 0,
// false, -1, true}` means a last line, with the test-list flag set beforehand, the group reset to
// "00", the gate left shut, the block unchanged and the flag expected to be cleared. The defaults
// describe the quiet case: no value, group and block unchanged, gate shut.
struct Row {
    Kind kind;
    const char* group; // LastRequestCode
    QByteArray line;
    const char* code;
    QByteArray value = {};
    const char* newGroup = nullptr; // LastRequestCode afterwards, nullptr: unchanged
    // Passed as ClassifyReplyLine's third argument. The rows whose line ends the reply with ETX
    // set it.
    bool last = false;
    // The state's test-list flag before the line. It decides between the "09" and "05" point
    // lists.
    bool testList = false;
    int block = 0;       // CurrentBlock before
    bool gate = false;   // opens the write gate
    int newBlock = -1;   // CurrentBlock afterwards, -1: unchanged
    // Whether the outcome must ask for the test-list flag to be cleared.
    bool clearsTestList = false;
};

// Builds the parser state from a row. Whether an identification is awaited comes in separately, so
// the same row shape serves both the awaited and the not-awaited tables.
ParserState stateOf(const Row& r, bool outstanding)
{
    ParserState s;
    s.lastRequestCode = r.group;
    s.typeTh = r.kind == Th;
    s.typeRk = r.kind == Rk;
    s.typeR7 = r.kind == R7;
    s.testListFlag = r.testList;
    s.currentBlock = r.block;
    s.identificationOutstanding = outstanding;
    return s;
}

// Classifies one row and compares every outcome field, tagging each failure with the group and the
// line. The value is compared only for recognised lines, so rows expecting "0000" need not state
// one.
void check(const Row& r, bool outstanding)
{
    const ParseOutcome o = ClassifyReplyLine(r.line, stateOf(r, outstanding), r.last);
    const std::string where = std::string(r.group) + " " + r.line.toStdString();
    EXPECT_EQ(o.code, r.code) << where;
    if (o.recognised()) {
        EXPECT_EQ(o.value, r.value) << where;
    }
    // Absent optionals are mapped to "unchanged" and to -1, so a row's nullptr group and -1 block
    // compare equal to an outcome that leaves them unset.
    EXPECT_EQ(o.lastRequestCode.value_or("unchanged"), r.newGroup ? r.newGroup : "unchanged") << where;
    EXPECT_EQ(o.openWriteGate, r.gate) << where;
    EXPECT_EQ(o.currentBlock.value_or(-1), r.newBlock) << where;
    EXPECT_EQ(o.clearTestListFlag, r.clearsTestList) << where;
}

// Walks the heating block's reply groups row by row. Some rows show transformed values: an
// all-zero service date comes out as "01.01.01", and a "Blok 2:" line under "03" gives an empty
// value. The second family's clock line ends the reply only in block 2. An unrecognised last line
// under "04" still resets the group to "00". A point line counts under "09" only while the
// test-list flag is clear, and under "05" only while it is set. Under "00" a point has at most two
// index digits and four value digits.
TEST(ParserRows, HeatingBlockGroups)
{
    const Row rows[] = {
        // "02" service data
        {Rk, "02", "\x02Numer fabryczny: T240001\r\n", reply::Serial, "T240001"},
        {Rk, "02", "Wersja oprogramowania: 2181\r\n", reply::Version, "2181"},
        {Rk, "02", "Data produkcji: 15.01.24\r\n", reply::ProductionDate, "15.01.24"},
        {Rk, "02", "Data serwisu: 00.00.00\r\n\x03", reply::ServiceDate, "01.01.01", "00", true},
        {Rk, "02", "Numer: 1\r\n", "0000"},
        // "07" status
        {R7, "07", "\x02" "Blok 2\r\n", reply::BlockLine, "\x02" "Blok 2\r\n", nullptr, false, false, 1, false, 2},
        {Rk, "07", "Tryb: 0\r\n", reply::Mode, "Tryb: 0\r\n"},
        {Rk, "07", "Stan: 1\r\n", reply::State, " 1\r\n"},
        {Rk, "07", "Blad: 0\r\n", reply::Error, " 0\r\n"},
        {Rk, "07", "Temp: 3\r\n", reply::SetTempCode, " 3\r\n"},
        {Rk, "07", "Czas: 2\r\n", reply::SetTimeCode, " 2\r\n"},
        {Rk, "07", "t = 36.9\r\n", reply::ActualTemp, " 36.9\r\n"},
        {Rk, "07", "c = 01.30\r\n", reply::Clock, " 01.30\r\n"},
        {R7, "07", "c = 01.30\r\n", reply::Clock, " 01.30\r\n", nullptr, false, false, 1},
        {R7, "07", "c = 01.30\r\n\x03", reply::Clock, " 01.30\r\n\x03", "00", true, false, 2},
        {Rk, "07", "Buzzer: 1\r\n", reply::Buzzer, "1"},
        {Rk, "07", "AC: 230V\r\n\x03", reply::Mains, " 230V\r\n\x03", "00", true},
        {R7, "07", "AC: 230V\r\n", reply::Mains, " 230V\r\n"},
        {Rk, "07", "Zasilanie\r\n", "0000"},
        // "04" temperature table
        {Rk, "04", "\x02" "00:37 u s\r\n", reply::TemperatureTableLine, "00:37 u s"},
        {Rk, "04", "15:0 n m\r\n\x03", reply::TemperatureTableLine, "15:0 n m", "00", true},
        {Rk, "04", "01:37.5 u s\r\n", "0000"},
        {Rk, "04", "01:37.5 u s\r\n\x03", "0000", {}, "00", true},
        // "06" time table
        {Rk, "06", "04:99.60 u m\r\n", reply::TimeTableLine, "04:99.60 u m"},
        {Rk, "06", "04:00.00 n m\r\n\x03", reply::TimeTableLine, "04:00.00 n m", "00", true},
        {Rk, "06", "04:990 u m\r\n", "0000"},
        // "09" user calibration points, "05" test points
        {R7, "09", "Blok 1\r\n", reply::BlockLine, "Blok 1\r\n", nullptr, false, false, 0, false, 1},
        {Rk, "09", "00: 0 00.00.00\r\n", reply::CalibrationPointLine, "00: 0 00.00.00\r\n"},
        {Rk, "09", "00: 0 00.00.00\r\n\x03", reply::CalibrationPointLine, "00: 0 00.00.00\r\n\x03", "00", true},
        {Rk, "09", "00: 0 00.00.00\r\n", "0000", {}, nullptr, false, true},
        {Rk, "09", "00: 0 0.0\r\n", "0000"},
        {Rk, "05", "03: 370 15.01.24\r\n", reply::TestPointLine, "03: 370 15.01.24\r\n", nullptr, false, true},
        {Rk, "05", "03: 370 15.01.24\r\n\x03", reply::TestPointLine, "03: 370 15.01.24\r\n\x03", "00", true, true, 0, false, -1, true},
        {Rk, "05", "03: 370 15.01.24\r\n", "0000"},
        // "08" calibration data
        {Rk, "08", "Blok 1\r\n", reply::BlockLine, "Blok 1\r\n", nullptr, false, false, 0, false, 1},
        {Rk, "08", "Data kalibracji: 15.01.24\r\n", reply::CalibrationDate, "15.01.24"},
        {Rk, "08", "A: 1.000\r\n", reply::CoefficientA, "1.000"},
        {Rk, "08", "B: 0.00\r\n", reply::CoefficientB, "0.00"},
        {Rk, "08", "B: 0.0000000000\r\n", reply::CalibrationPoint, "B: 0.0000000000"},
        {Rk, "08", "Data wzorcowania: 10.01.24\r\n", reply::PointCalibrationDate, "10.01.24"},
        {Rk, "08", "03:370\r\n\x03", reply::CalibrationPoint, "03:370", "00", true},
        {Rk, "08", "003:370\r\n", "0000"},
        // "10" error register
        {Rk, "10", "\x02" "0 0\r\n\x03", reply::ErrorRegister, "0 0", "00", true},
        // "03" standard identifiers
        {Rk, "03", "\x02" "Blok 2:\r\n", reply::BlockLine, "", nullptr, false, false, 0, false, 2},
        {Rk, "03", "Kalibracja liniowa: WZ0001\r\n", reply::LinearId, "WZ0001"},
        {Rk, "03", "Wzorcowanie fabryczne: WZ0002\r\n", reply::PointId, "WZ0002"},
        {Rk, "03", "Kalibracja uzytkownika: 000000\r\n", reply::CalibrationId, ""},
        {Rk, "03", "Test: 000000\r\n\x03", reply::CheckId, "", "00", true, true, 0, false, -1, true},
        {Rk, "03", "Wzorzec: 1\r\n", "0000", {}, "00"},
        // short answers and calibration points of any other group
        {Rk, "99", "\x02nd\r\n\x03", reply::NotDone, "", "00", true, false, 0, true},
        {Rk, "99", "\x02" "er\r\n\x03", reply::Refused, "", "00", true, false, 0, true},
        {Rk, "", "\x02ok\r\n\x03", reply::Ok, "", "00", true, false, 0, true},
        {Rk, "15", "ok\r\n", reply::Ok, "", "00", false, false, 0, true},
        {Rk, "00", "03:370\r\n", reply::CalibrationPoint, "03:370"},
        {Rk, "00", "12:3456\r\n", reply::CalibrationPoint, "12:3456"},
        {Rk, "00", "12:34567\r\n", "0000"},
        {Rk, "00", "x\x02ok\r\n", reply::Ok, "", "00", false, false, 0, true},
        {Rk, "00", "Blok 1\r\n", "0000"},
    };
    // Every row is classified with no identification awaited. Identification has its own test
    // below.
    for (const Row& r : rows)
        check(r, false);
}

// Runs 2 kinds × 14 groups × 3 answers, which is 84 cases. Each case must give the answer's code
// with an empty value, reset the group to "00" and open the write gate. The read gate opens only
// when the group was a read.
TEST(ParserRows, AShortAnswerEndsAnyRequestAndOpensTheGateOfTheReadItAnswers)
{
    // Every read group, a write and no request at all: the short answer wins over the group's own lines
    // (the error register would otherwise take "nd" as its text).
    const struct { const char* group; bool read; } groups[] = {
        {"02", true}, {"03", true}, {"04", true}, {"05", true}, {"06", true}, {"07", true},
        {"08", true}, {"09", true}, {"10", true}, {"99", false}, {"00", false}, {"15", false},
        {"11", true}, {"18", true}, // the thermometer's reads, asked of a block by mistake
    };
    // The three short answers, each framed as a full reply between STX and ETX.
    const struct { QByteArray line; const char* code; } answers[] = {
        {"\x02nd\r\n\x03", reply::NotDone}, {"\x02" "er\r\n\x03", reply::Refused}, {"\x02ok\r\n\x03", reply::Ok}};
    for (const Kind kind : {Rk, R7}) {
        for (const auto& g : groups) {
            for (const auto& a : answers) {
                // A fresh state per case, so one case's outcome cannot leak into the next.
                ParserState s;
                s.lastRequestCode = g.group;
                s.typeRk = kind == Rk;
                s.typeR7 = kind == R7;
                const ParseOutcome o = ClassifyReplyLine(a.line, s, true);
                const std::string where = std::string(g.group) + " " + a.code;
                EXPECT_EQ(o.code, a.code) << where;
                EXPECT_TRUE(o.value.isEmpty()) << where;
                EXPECT_EQ(o.lastRequestCode.value_or("unchanged"), "00") << where;
                EXPECT_TRUE(o.openWriteGate) << where;
                EXPECT_EQ(o.openReadGate, g.read) << where;
            }
        }
    }
    // Longer lines that hold the letters stay the group's data.
    ParserState s;
    s.typeRk = true;
    s.lastRequestCode = "10";
    EXPECT_EQ(ClassifyReplyLine("\x02nd 00\r\n\x03", s, true).code, reply::ErrorRegister);
    s.lastRequestCode = "02";
    EXPECT_EQ(ClassifyReplyLine("Data produkcji: 15.01.24\r\n", s, false).code, reply::ProductionDate);
}

// Thermometer rows. A reading loses its leading '+' and its unit suffix, so "+7.5" plus the suffix
// gives "7.5". A six-digit calibration date is reordered in pairs, so "150323" gives "23-03-15",
// and the all-zero date gives "01-01-01". Precision, calibration done and factory restored open
// the write gate. A block line from an instrument with no type is unrecognised.
TEST(ParserRows, ThermometerLines)
{
    const Row rows[] = {
        {Th, "00", "\x02Precision: 3\r\n", reply::ThPrecision, "", nullptr, false, false, 0, true},
        {Th, "00", "\x02-12.34\xF8" "C\x03\r\n", reply::ThReading, "-12.34"},
        {Th, "00", "\x02+7.5\xF8" "C\x03\r\n", reply::ThReading, "7.5"},
        {Th, "07", "+7.5\xF8" "C\r\n", reply::ThReading, "7.5"}, // a second line of a pass: no STX, no ETX
        {Th, "00", "\x02" "Date of calibration: 150323\r\n", reply::ThCalibrationDate, "23-03-15"},
        {Th, "00", "\x02" "Date of calibration: 000000\r\n", reply::ThCalibrationDate, "01-01-01"},
        {Th, "00", "\x02Serial #: Q00123d\r\n", reply::ThSerial, "Q00123d"},
        {Th, "00", "\x02.\r\n", reply::ThDot, "."},
        {Th, "00", "\x02" "A=3F800000 B=00000000\r\n", reply::ThCoefficients, "A=3F800000 B=00000000"},
        {Th, "00", "\x02Service mode.\r\n", reply::ThServiceMode, "Service mode."},
        {Th, "00", "\x02" "Calibration ..done.\r\n", reply::ThCalibrationDone, "", nullptr, false, false, 0, true},
        {Th, "00", "\x02" "Factory settings.. restored.\r\n", reply::ThFactoryRestored, "", nullptr, false, false, 0, true},
        {Th, "00", "\x02User mode.\r\n", reply::ThUserMode, ""},
        {Th, "00", "\x02Hello\r\n", "0000"},
        {None, "00", "\x02" "Blok 1\r\n", "0000"},
    };
    // All thermometer rows, with no identification awaited.
    for (const Row& r : rows)
        check(r, false);
}

// While an identification is awaited, a bare or "model"-prefixed type word is an Identification
// and resets the group to "00". A short "ok" is not an identification, and neither is a line with
// a value after its label. The thermometer's serial line still parses as its own data.
TEST(ParserRows, IdentificationOnlyWhileOneIsAwaited)
{
    const Row awaited[] = {
        {None, "01", "\x02th\r\n", reply::Identification, "th", "00"},
        {None, "", "\x02model rk\r\n\x03", reply::Identification, "rk", "00"},
        {Rk, "15", "\x02model r7\r\n\x03", reply::Identification, "r7", "00"},
        {Th, "00", "\x02th\r\n", reply::Identification, "th", "00"},
        {None, "01", "\x02Numer\r\n", "0000"},
        {Rk, "01", "\x02ok\r\n\x03", "0000"},
        // A line with a value after its label is data, whatever it holds: a late reply's serial number.
        {R7, "01", "\x02Numer fabryczny: trk0001\r\n", "0000"},
        {None, "01", "\x02rk=1\r\n", "0000"},
        {Rk, "15", "Kalibracja liniowa: r70001\r\n", "0000"},
        {Th, "00", "\x02Serial #: th0001\r\n", reply::ThSerial, "th0001"},
    };
    // Checked with an identification outstanding.
    for (const Row& r : awaited)
        check(r, true);
    // A serial number holding "rk" or "th" is data, not an identification.
    const Row data[] = {
        {Rk, "02", "\x02Numer fabryczny: trk0001\r\n", reply::Serial, "trk0001"},
        {R7, "03", "Test: rk7th\r\n", reply::CheckId, "rk7th"},
        {Th, "00", "\x02Serial #: th0001\r\n", reply::ThSerial, "th0001"},
    };
    // The same kinds of lines with no identification awaited: the type words inside serials and
    // ids remain data.
    for (const Row& r : data)
        check(r, false);

    // A bare "rk" in the first awaited row's state (no type, group "01") must report the Rk type
    // and set the identification flag.
    const ParseOutcome o = ClassifyReplyLine("\x02rk\r\n", stateOf(awaited[0], true), false);
    EXPECT_EQ(o.type, ParseOutcome::Type::Rk);
    EXPECT_TRUE(o.identification);
}

// A non-numeric number, 300, and a trailing space are each flagged as bad numbers. The line is
// still coded as a block line, but no current block is set.
TEST(ParserRows, BlockNumberOutOfRangeIsPassedOnWithoutMovingTheLink)
{
    for (const QByteArray& line : {QByteArray("Blok x\r\n"), QByteArray("Blok 300\r\n"), QByteArray("Blok 1 \r\n")}) {
        const ParseOutcome o = ClassifyReplyLine(line, stateOf({Rk, "07", line, reply::BlockLine}, false), true);
        EXPECT_EQ(o.code, reply::BlockLine);
        EXPECT_TRUE(o.badBlockNumber) << line.toStdString();
        EXPECT_FALSE(o.currentBlock.has_value());
    }
    // Extra spaces before the number are accepted: "Blok  12" moves to block 12.
    EXPECT_EQ(ClassifyReplyLine("Blok  12\r\n", stateOf({Rk, "07", "", reply::BlockLine}, false), false).currentBlock, 12);
}

// The whole truth table: edit mode is on only for the argument pair (true, false).
TEST(ParserRows, Block1EditModeRule)
{
    EXPECT_TRUE(Block1EditModeAfterList(true, false));
    EXPECT_FALSE(Block1EditModeAfterList(true, true));
    EXPECT_FALSE(Block1EditModeAfterList(false, false));
    EXPECT_FALSE(Block1EditModeAfterList(false, true));
}

using ParseReplyTest = LinkTest;

// A recognised line overwrites both out-parameters ("kept" becomes "01.01.01"), stops the watchdog
// started just before it, and reaches the window exactly once.
TEST_F(ParseReplyTest, RecognisedLineStopsTheWatchdogAndReachesTheWindow)
{
    identified();
    probe(link).LastRequestCode = "02";
    link.StartWatchdog();
    QString code, value = "kept";
    EXPECT_TRUE(link.ParseReply("Data produkcji: 00.00.00\r\n", code, value, false));
    EXPECT_EQ(code, reply::ProductionDate);
    EXPECT_EQ(value, "01.01.01");
    EXPECT_FALSE(probe(link).tim_TimeOut.Enabled());
    EXPECT_EQ(win.recognised, 1);
}

// A bad block number still returns true with the block-line code. It does not move the block off
// 1, does not stop the watchdog and does not tell the window.
TEST_F(ParseReplyTest, BadBlockNumberSkipsTheCommonTail)
{
    identified();
    probe(link).LastRequestCode = "07";
    probe(link).CurrentBlock = 1;
    link.StartWatchdog();
    QString code, value;
    EXPECT_TRUE(link.ParseReply("Blok 999\r\n", code, value, false));
    EXPECT_EQ(code, reply::BlockLine);
    EXPECT_EQ(link.currentBlock(), 1);
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled());
    EXPECT_EQ(win.recognised, 0);
}

// The reset after an unrecognised line logs the text and the group to "!pyt!.txt". It empties both
// read queues but keeps the write queue, stops polling and drops the unparsed rest of the receive
// buffer. It then sends the identification request right away and sets the group to "01".
TEST_F(ParseReplyTest, UnrecognisedLineResetsTheLinkAndAsksForTheIdentification)
{
    identified();
    probe(link).LastRequestCode = "04";
    probe(link).memBufor_odczytu << "os";
    probe(link).memBufor_odczytuP << "02";
    probe(link).memBufor_zapisu << "zo1";
    probe(link).tim_OdczytTemperatury.setEnabled(true);
    probe(link).ReceiveBuffer = "more\r\n";
    QString code, value;
    EXPECT_FALSE(link.ParseReply("01:37.5 u s\r\n", code, value, false));
    EXPECT_EQ(code, "0000");
    EXPECT_EQ(win.status[0], "??");
    EXPECT_FALSE(link.heatingBlock() || link.typeTh());
    EXPECT_EQ(logFile("!pyt!.txt"), "\r\ntekst: \"01:37.5 u s\r\n\"\r\nnr_pytania: 04");
    EXPECT_TRUE(probe(link).memBufor_odczytu.isEmpty() && probe(link).memBufor_odczytuP.isEmpty());
    EXPECT_EQ(probe(link).memBufor_zapisu, QStringList{"zo1"});
    EXPECT_FALSE(link.polling());
    EXPECT_TRUE(probe(link).ReceiveBuffer.isEmpty());
    EXPECT_EQ(sent(), frame("i")); // the watchdog was off: it goes at once
    EXPECT_EQ(probe(link).LastRequestCode, "01");
    EXPECT_EQ(win.recognised, 0);
}

// With "01" awaited and the last-line argument true, a stray line is logged and nothing else
// happens. The queues, the type, polling, the watchdog, the buffered identification reply and the
// group all stay as they were.
TEST_F(ParseReplyTest, ALineInFrontOfTheAwaitedIdentificationIsOnlyLogged)
{
    identified();
    probe(link).LastRequestCode = "01";
    link.StartWatchdog();
    probe(link).memBufor_odczytu << "oh";
    probe(link).memBufor_odczytuP << "07";
    probe(link).tim_OdczytTemperatury.setEnabled(true);
    probe(link).ReceiveBuffer = "\x02rk\r\n\x03";
    QString code, value;
    EXPECT_FALSE(link.ParseReply("\x02garbage\r\n", code, value, true));
    EXPECT_EQ(logFile("!pyt!.txt"), "\r\ntekst: \"\x02garbage\r\n\"\r\nnr_pytania: 01");
    // The answer may still come: nothing else of the reset runs.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(probe(link).memBufor_odczytu, QStringList{"oh"});
    EXPECT_TRUE(link.typeRk());
    EXPECT_FALSE(win.showed(LinkState::Unrecognised));
    EXPECT_TRUE(link.polling());
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled());
    EXPECT_EQ(probe(link).ReceiveBuffer, "\x02rk\r\n\x03");
    EXPECT_EQ(probe(link).LastRequestCode, "01");
}

// For a second-family instrument, a "09" list and a "05" list each report to the window when they
// move from block 1 to block 2. Nothing is reported after the first block's lines, and
// PreviousBlock ends at 2. "09" records false and "05" records true, giving {false, true}.
TEST_F(ParseReplyTest, SecondFamilyPointListMovingToBlock2DecidesBlock1sEditMode)
{
    identified(false, true);
    for (const char* group : {"09", "05"}) {
        probe(link).LastRequestCode = group;
        probe(link).TestListFlag = QByteArray(group) == "05";
        probe(link).PreviousBlock = 0;
        QString code, value;
        link.ParseReply("\x02" "Blok 1\r\n", code, value, false);
        link.ParseReply("00: 0 00.00.00\r\n", code, value, false);
        EXPECT_TRUE(win.pointListsLeft.size() == (group[1] == '9' ? 0u : 1u));
        link.ParseReply("Blok 2\r\n", code, value, false);
        link.ParseReply("00: 0 00.00.00\r\n\x03", code, value, true);
        EXPECT_EQ(probe(link).PreviousBlock, 2);
    }
    EXPECT_EQ(win.pointListsLeft, (std::vector<bool>{false, true}));

    // The first family's list, and a list that does not move from block 1, leave it to the dispatcher.
    identified();
    probe(link).LastRequestCode = "09";
    probe(link).PreviousBlock = 0;
    QString code, value;
    link.ParseReply("Blok 1\r\n", code, value, false);
    link.ParseReply("Blok 2\r\n", code, value, false);
    EXPECT_EQ(win.pointListsLeft.size(), 2u);
}

// A window that records each call the way the fake does and then throws, so tests can check that
// the link survives a failing window.
struct RaisingWindow : FakeWindow {
    bool raiseOnRecognised = false, raiseOnListMove = false;
    void ReplyRecognised() override
    {
        FakeWindow::ReplyRecognised();
        if (raiseOnRecognised)
            throw std::runtime_error("panel");
    }
    void TellRead(ReadNews news) override
    {
        FakeWindow::TellRead(news);
        if (raiseOnListMove)
            throw std::runtime_error("edit mode");
    }
};

// A throw from the window's recognised hook, or from its list-move report, must not escape
// ParseReply. The line must still come back recognised with its code, and the block still moves to
// 2.
TEST_F(ParseReplyTest, AFailureInTheWindowsPartKeepsTheLineRecognised)
{
    RaisingWindow rw;
    AttachFake(link, rw);
    const struct { bool onRecognised; const char* group; QByteArray line; const char* code; } cases[] = {
        {true, "02", "Data produkcji: 15.01.24\r\n", reply::ProductionDate},
        {false, "09", "Blok 2\r\n", reply::BlockLine},
    };
    for (const auto& c : cases) {
        identified(false, true);
        rw.raiseOnRecognised = c.onRecognised;
        rw.raiseOnListMove = !c.onRecognised;
        probe(link).LastRequestCode = c.group;
        probe(link).PreviousBlock = 1;
        QString code, value;
        bool result = false;
        EXPECT_NO_THROW(result = link.ParseReply(c.line, code, value, false)) << c.code;
        EXPECT_TRUE(result) << c.code;
        EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(link.currentBlock(), 2);

    // The rest of the reply is parsed and applied as usual.
    rw.raiseOnRecognised = true;
    probe(link).LastRequestCode = "02";
    receive("\x02Numer fabryczny: T1\r\nWersja oprogramowania: 2181\r\nData serwisu: 01.03.24\r\n\x03");
    std::vector<QString> applied;
    // Collects the codes the window applied, in order.
    for (const AppliedLine& a : rw.applied)
        applied.push_back(a.code);
    EXPECT_EQ(applied, (std::vector<QString>{reply::Serial, reply::Version, reply::ServiceDate}));
    EXPECT_EQ(probe(link).LastRequestCode, "00");
    // The window's exceptions must not leave any "!error*.log" file in the serv folder.
    EXPECT_TRUE(QDir(link.appDir() + "serv").entryList({"!error*.log"}, QDir::Files).isEmpty());
    // Puts the fixture's own window back, so the link does not keep pointing at the local rw after
    // this test's scope ends.
    AttachFake(link, win);
}

// After a reading request, a serial line is thermometer data. Only after RequestIdentification
// does "th" count as an Identification, and that clears the outstanding flag.
TEST_F(ParseReplyTest, ThermometerIdentificationCountsOnlyAfterItWasAsked)
{
    identified(true);
    link.RequestReading();
    probe(link).ReadReady = true;
    probe(link).tim_TimeOut.setEnabled(false);
    QString code, value;
    EXPECT_TRUE(link.ParseReply("\x02Serial #: th01\r\n", code, value, true));
    EXPECT_EQ(code, reply::ThSerial);
    link.RequestIdentification();
    EXPECT_TRUE(link.ParseReply("\x02th\r\n", code, value, true));
    EXPECT_EQ(code, reply::Identification);
    EXPECT_FALSE(link.IdentificationOutstanding());
}

// Runs a full round trip against the simulator. A serial number containing "rk" yields the four
// service-data codes, keeps the Rk type and ends the group at "00". The simulator hears only "os",
// so no identification request went out.
TEST_F(ParseReplyTest, SerialNumberWithAnIdentificationWordDoesNotIdentifyAgain)
{
    identified();
    attachSim(InstrumentKind::FirstFamily).model().serial = "trk0001";
    link.RequestServiceData();
    sched.advance(2000);
    EXPECT_EQ(codes(), (QStringList{reply::Serial, reply::Version, reply::ProductionDate, reply::ServiceDate}));
    EXPECT_EQ(win.applied[0].text, "trk0001");
    EXPECT_TRUE(link.typeRk());
    EXPECT_EQ(probe(link).LastRequestCode, "00");
    EXPECT_EQ(sim->requests(), QList<QByteArray>{"os"});
}

} // namespace
