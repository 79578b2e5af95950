// The receive path: collecting characters, finding the reply's end, cutting lines, refusal notes and the
// detection hit.
#include "link/receive.h"
#include "link_fixture.h"
#include "platform/textfile.h"

#include <QDir>
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// ReplyLineLength counts up to and including the first CR, plus at most five following blanks or
// control bytes, and gives 0 without a CR. For example, "ab\r \x01\x02\x03\x04\x05x" gives 3 + 5 =
// 8, so \x05 is left for the next line.
TEST(ReplyLines, LineLengthTakesOnlyBlanksAndControlsAfterTheCR)
{
    const struct { QByteArray buffer; qsizetype expected; } cases[] = {
        {"ab\r\nXY", 4},
        {"ab\r\n\x03\x02" "cd\r", 6},      // LF, the reply's ETX and the next STX
        {"ab\rcd\r", 3},                  // no LF: the next line keeps its first character
        {"ab\r \x01\x02\x03\x04\x05x", 8}, // at most five follow the CR
        {"ab\r", 3},
        {"abc", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyLineLength(c.buffer), c.expected) << c.buffer.toStdString();
}

// In thermometer style the reply ends at the first line's CR. Index 7 in "\x02+1.0\xF8C\r\n", and
// an ETX is inserted there. In block style the result is the index of the ETX, 5 in
// "\x02rk\r\n\x03". Without an end, both styles give -1.
TEST(ReplyLines, ReplyEndOfEachStyle)
{
    QByteArray th("\x02+1.0\xF8" "C\r\n\x02+2.0\xF8" "C\r\n");
    EXPECT_EQ(FindReplyEnd(th, true), 7);
    EXPECT_EQ(th, QByteArray("\x02+1.0\xF8" "C\x03\r\n\x02+2.0\xF8" "C\r\n")); // only the first line
    QByteArray partial("\x02+1.0");
    EXPECT_EQ(FindReplyEnd(partial, true), -1);
    QByteArray block("\x02rk\r\n\x03");
    EXPECT_EQ(FindReplyEnd(block, false), 5);
    QByteArray open("\x02rk\r\n");
    EXPECT_EQ(FindReplyEnd(open, false), -1);
}

// As the cases show, "ok" or "nd" alone counts as a short write answer, a line holding ETX counts
// as last, and ParserText here keeps only a, b, c and the space. RefusalNote appends "
// (k:code,w:value,o:...)", with "ost" for a last line and "nie ost" otherwise.
TEST(ReplyLines, SmallRules)
{
    EXPECT_TRUE(IsShortWriteAnswer("\x02ok\r\n\x03"));
    EXPECT_TRUE(IsShortWriteAnswer("\x02nd\r"));
    EXPECT_FALSE(IsShortWriteAnswer("\x02Blok 1\r\nok\r\n\x03"));
    EXPECT_TRUE(IsLastLine("AC: 230V\r\n\x03"));
    EXPECT_TRUE(IsLastLine("\x03\x02+1.0\xF8" "C\x03\r\n"));
    EXPECT_FALSE(IsLastLine("Blok 1\r\n"));
    EXPECT_EQ(ParserText("ar\x02rb\x02rc r\x02"), "abc ");
    EXPECT_TRUE(HasIdentificationWord("xthx") && HasIdentificationWord("r7") && !HasIdentificationWord("TH"));
    EXPECT_EQ(RefusalNote("line\r\nrest", reply::State, " 1", true), "line\r\nrest (k:0307,w: 1,o:ost)");
    EXPECT_EQ(RefusalNote("x", reply::TemperatureTableLine, "v", false), "x (k:0104,w:v,o:nie ost)");
}

// The note named 99998 already exists and is left as it was, so the new text goes to number 0. A
// directory that does not exist makes the write return false.
TEST(ReplyLines, RefusalNotesNeverOverwrite)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    text::writeAll(dir + "!error99998.log", "earlier");
    EXPECT_TRUE(WriteRefusalNote(dir, "new", 99998));
    EXPECT_EQ(*text::readAll(dir + "!error99998.log"), "earlier");
    EXPECT_EQ(*text::readAll(dir + "!error0.log"), "new"); // the numbers wrap
    EXPECT_FALSE(WriteRefusalNote(dir + "missing/", "lost", 1));
}

using ReceiveTest = LinkTest;

const QByteArray StatusReply("\x02" "Blok 1\r\nTryb: 0\r\nStan: 0\r\nBlad: 0\r\nTemp: 3\r\nCzas: 2\r\nt = 22.0\r\n"
                             "c = 00.00\r\nBuzzer: 1\r\nAC: 230V\r\n\x03");

// Most values keep their CRLF, and only the block line keeps its STX. The last line carries the
// ETX and is the only one flagged last.
const std::vector<AppliedLine> StatusLines = {
    {reply::BlockLine, "\x02" "Blok 1\r\n", false}, {reply::Mode, "Tryb: 0\r\n", false}, {reply::State, " 0\r\n", false},
    {reply::Error, " 0\r\n", false},            {reply::SetTempCode, " 3\r\n", false},      {reply::SetTimeCode, " 2\r\n", false},
    {reply::ActualTemp, " 22.0\r\n", false},         {reply::Clock, " 00.00\r\n", false},  {reply::Buzzer, "1", false},
    {reply::Mains, " 230V\r\n\x03", true},
};

// Every split point from 1 to size − 1 is tried. The first part never holds the ETX, so nothing is
// applied until the second part arrives, and then the whole reply is applied exactly once.
TEST_F(ReceiveTest, AReplySplitAtAnyByteIsParsedOnceWhenItsEtxIsIn)
{
    identified();
    for (qsizetype k = 1; k < StatusReply.size(); ++k) {
        win.applied.clear();
        // The code and read gate are reset for each split, because the completed reply set them to
        // "00" and true.
        probe(link).LastRequestCode = "07";
        probe(link).ReadReady = false;
        receive(StatusReply.left(k), 30);
        EXPECT_TRUE(win.applied.empty()) << "split at " << k;
        EXPECT_FALSE(probe(link).ReadReady);
        receive(StatusReply.mid(k), 30);
        EXPECT_EQ(win.applied, StatusLines) << "split at " << k;
        EXPECT_TRUE(probe(link).ReadReady);
        EXPECT_EQ(probe(link).LastRequestCode, "00");
        EXPECT_TRUE(probe(link).ReceiveBuffer.isEmpty());
    }
    EXPECT_FALSE(win.showed(LinkState::Unrecognised));
}

TEST_F(ReceiveTest, ThermometerReadingsMergedAndSplitAnywhere)
{
    identified(true);
    const QByteArray two("\x02-12.34\xF8" "C\r\n\x02+7.5\xF8" "C\r\n");
    for (qsizetype k = 1; k <= two.size(); ++k) {
        win.applied.clear();
        probe(link).ReadReady = false;
        receive(two.left(k), 30);
        receive(two.mid(k), 30);
        std::vector<AppliedLine> expected = {{reply::ThReading, "-12.34", true}, {reply::ThReading, "7.5", true}};
        // When both lines are cut in one pass only the first gets the inserted end: the second is not last.
        const qsizetype firstCr = 9, secondCr = 18;
        if (k <= firstCr || k > secondCr)
            expected[1].last = false;
        EXPECT_EQ(win.applied, expected) << "split at " << k;
        EXPECT_TRUE(probe(link).ReadReady);
    }
}

// Code "99" makes "ok" answer a write: only WriteReady opens, and the code returns to "00".
TEST_F(ReceiveTest, WriteAnswerOpensTheWriteGateNotTheReadGate)
{
    identified();
    probe(link).LastRequestCode = "99";
    probe(link).WriteReady = false;
    probe(link).ReadReady = false;
    receive("\x02ok\r\n\x03");
    EXPECT_EQ(codes(), QStringList{reply::Ok});
    EXPECT_TRUE(probe(link).WriteReady);
    EXPECT_FALSE(probe(link).ReadReady);
    EXPECT_EQ(probe(link).LastRequestCode, "00");
}

// The '#' is dropped from the heating block's serial, T24#0001 becoming T240001. The thermometer's
// serial value is passed as received.
TEST_F(ReceiveTest, HashIsRemovedFromBlockRepliesOnly)
{
    identified();
    probe(link).LastRequestCode = "02";
    receive("\x02Numer fabryczny: T24#0001\r\n\x03");
    identified(true);
    receive("\x02Serial #: Q00123d\r\n");
    EXPECT_EQ(win.applied, (std::vector<AppliedLine>{{reply::Serial, "T240001", true}, {reply::ThSerial, "Q00123d", true}}));
}

// The serial line ends in CR only, so the W of the next line is not swallowed, and that line is
// still recognised as the version.
TEST_F(ReceiveTest, ALineWithoutLfKeepsTheNextLinesFirstCharacter)
{
    identified();
    probe(link).LastRequestCode = "02";
    receive("\x02Numer fabryczny: T240001\rWersja oprogramowania: 2181\r\nData produkcji: 15.01.24\r\n"
            "Data serwisu: 01.03.24\r\n\x03");
    EXPECT_EQ(codes(), (QStringList{reply::Serial, reply::Version, reply::ProductionDate, reply::ServiceDate}));
    EXPECT_FALSE(win.showed(LinkState::Unrecognised));
}

// With no type known, a reply that already has CR-LF still waits for its ETX before the
// identification "rk" is applied and the type is set.
TEST_F(ReceiveTest, NoTypeKnownAPartialIdentificationWaitsForItsEtx)
{
    port.open();
    probe(link).LastRequestCode = "01";
    receive("\x02model rk\r\n", 50); // the assembly tick falls between CR and ETX
    EXPECT_EQ(probe(link).ReceiveBuffer, "\x02model rk\r\n");
    receive("\x03");
    EXPECT_EQ(win.applied, (std::vector<AppliedLine>{{reply::Identification, "rk", true}}));
    EXPECT_TRUE(link.typeRk());
}

// DropPartialReply empties the buffer both before any type is known and for an open block reply
// still waiting for ETX.
TEST_F(ReceiveTest, APartialReplyGoesAtTheWatchdogTickWhateverTheType)
{
    port.open();
    receive("\x02Numer\r\n");
    link.DropPartialReply();
    EXPECT_TRUE(probe(link).ReceiveBuffer.isEmpty());

    identified();
    probe(link).LastRequestCode = "07";
    receive("\x02" "Blok 1\r\n");
    EXPECT_EQ(probe(link).ReceiveBuffer, "\x02" "Blok 1\r\n"); // waits for its ETX
    link.DropPartialReply();
    EXPECT_TRUE(probe(link).ReceiveBuffer.isEmpty());
}

// Each chunk is fed 20 times without ever forming an end its type accepts. The buffer must stay
// within MaxReceiveBuffer, plus one byte for an inserted thermometer ETX.
TEST_F(ReceiveTest, TheBufferStaysBoundedWhateverTheTypeAndTheNoise)
{
    struct Case {
        const char* name;
        bool known, thermometer;
        QByteArray chunk; // delivered again and again, never an end the type accepts
    };
    const Case cases[] = {
        {"no type, noise with line ends", false, false, QByteArray(700, 'x') + "\r\n"},
        {"heating block, lines without ETX", true, false, QByteArray("\x02Temp: 1\r\n").repeated(40)},
        {"heating block, no line end at all", true, false, QByteArray(900, 'q')},
        {"thermometer, no CR", true, true, QByteArray(900, '#')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe(link).ReceiveBuffer.clear();
        // All type flags are cleared so that the no-type case really starts with no type.
        probe(link).TypeTh = probe(link).TypeRk = probe(link).TypeR7 = false;
        if (c.known)
            identified(c.thermometer);
        probe(link).LastRequestCode = "07";
        for (int k = 0; k < 20; ++k) {
            receive(c.chunk);
            EXPECT_LE(probe(link).ReceiveBuffer.size(), MaxReceiveBuffer + 1); // +1: the thermometer's ETX
        }
    }
}

// With no type known, a thermometer identification "th" completes at its CR-LF without an ETX,
// sets the type and opens the read gate.
TEST_F(ReceiveTest, NoTypeKnownTheThermometersIdentificationEndsAtItsCr)
{
    port.open();
    probe(link).LastRequestCode = "01";
    receive("\x02th\r\n");
    EXPECT_EQ(win.applied, (std::vector<AppliedLine>{{reply::Identification, "th", true}}));
    EXPECT_TRUE(link.typeTh());
    EXPECT_TRUE(probe(link).ReadReady);
}

// onApply returns false for the version and service date lines, and each refusal writes its own
// note holding the buffer from the refused line to the end. The notes are sorted by text because
// the file numbers do not follow the reply order.
TEST_F(ReceiveTest, RefusedLinesLeaveANoteEach)
{
    identified();
    probe(link).LastRequestCode = "02";
    win.onApply = [](const AppliedLine& a) { return a.code != reply::Version && a.code != reply::ServiceDate; };
    receive("\x02Numer fabryczny: T1\r\nWersja oprogramowania: 2181\r\nData serwisu: 01.03.24\r\n\x03");
    QDir serv(link.appDir() + "serv");
    const QStringList notes = serv.entryList({"!error*.log"}, QDir::Files);
    ASSERT_EQ(notes.size(), 2);
    QStringList texts;
    for (const QString& n : notes)
        texts << *text::readAll(serv.filePath(n));
    texts.sort();
    EXPECT_EQ(texts[0], "Data serwisu: 01.03.24\r\n\x03 (k:0402,w:01.03.24,o:ost)");
    EXPECT_EQ(texts[1], "Wersja oprogramowania: 2181\r\nData serwisu: 01.03.24\r\n\x03 (k:0202,w:2181,o:nie ost)");
    // The refused lines are still counted among the applied codes, so a refusal stops nothing.
    EXPECT_EQ(codes().size(), 3); // the lines after a refusal are still applied
}

// Six STX bytes follow the serial's CR-LF, and six \x01 bytes follow the ETX in the second case.
// The note keeps every one of them, although a line takes at most five.
TEST_F(ReceiveTest, ARefusalNoteHoldsTheBufferFromTheRefusedLineOn)
{
    // More blanks and controls after a CR than the line takes: the note keeps them all the same.
    const struct { QByteArray reply; const char* refused; QByteArray note; } cases[] = {
        {"\x02Numer fabryczny: T1\r\n\x02\x02\x02\x02\x02\x02" "Data serwisu: 01.03.24\r\n\x03", reply::Serial,
         "\x02Numer fabryczny: T1\r\n\x02\x02\x02\x02\x02\x02" "Data serwisu: 01.03.24\r\n\x03 (k:0102,w:T1,o:nie ost)"},
        {"\x02" "Data serwisu: 01.03.24\r\n\x03\x01\x01\x01\x01\x01\x01", reply::ServiceDate,
         "\x02" "Data serwisu: 01.03.24\r\n\x03\x01\x01\x01\x01\x01\x01 (k:0402,w:01.03.24,o:ost)"},
    };
    QDir serv(link.appDir() + "serv");
    for (const auto& c : cases) {
        identified();
        probe(link).LastRequestCode = "02";
        win.onApply = [&c](const AppliedLine& a) { return a.code != QLatin1String(c.refused); };
        receive(c.reply);
        const QStringList notes = serv.entryList({"!error*.log"}, QDir::Files);
        ASSERT_EQ(notes.size(), 1) << c.refused;
        EXPECT_EQ(*text::readAll(serv.filePath(notes[0])), text::decode(c.note)) << c.refused;
        // The note is removed so that the next case again finds exactly one.
        serv.remove(notes[0]);
    }
}

// onApply throws on the first line. Its code is still recorded, the remaining lines are dropped,
// the buffer is emptied, and exactly one note file is written even though mem_err already held
// text.
TEST_F(ReceiveTest, AFailureInTheDispatcherDropsTheRestAndSavesTheNote)
{
    identified();
    probe(link).LastRequestCode = "02";
    probe(link).mem_err = "earlier note";
    win.onApply = [](const AppliedLine&) -> bool { throw std::runtime_error("dispatcher"); };
    receive("\x02Numer fabryczny: T1\r\nWersja oprogramowania: 2181\r\n\x03");
    EXPECT_TRUE(probe(link).ReceiveBuffer.isEmpty());
    EXPECT_EQ(codes(), QStringList{reply::Serial});
    EXPECT_EQ(QDir(link.appDir() + "serv").entryList({"!error*.log"}, QDir::Files).size(), 1);
}

// The log is named after the wall-clock minute, here "2024-03-05 14_07.log". The two chunks appear
// in it joined, exactly as received.
TEST_F(ReceiveTest, ReceivedChunksGoToTheTrafficLogAsTheyCame)
{
    link.setServiceLogging(true);
    sched.setWallClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0)));
    identified();
    probe(link).LastRequestCode = "07";
    receive("\x02" "Blok");
    receive(" 1\r\n");
    EXPECT_EQ(logFile("2024-03-05 14_07.log"), "\x02" "Blok 1\r\n");
}

// FakeDetection counts DetectionHit calls and records the running state and the last port name
// passed to PortFound.
struct FakeDetection : LinkDetection {
    bool running = false;
    int hits = 0;
    QString found;
    void BeginSearch() override { running = true; }
    void DetectionHit() override
    {
        running = false;
        ++hits;
    }
    void StopSearch() override { running = false; }
    void PortFound(const QString& name) override { found = name; }
};

// During detection, a reply without an identification word gives no hit and stays in the buffer.
// "rk" gives one hit, starts the watchdog and empties the buffer, but sets no type and applies no
// line.
TEST_F(ReceiveTest, DuringDetectionOnlyAnIdentificationWordCounts)
{
    FakeDetection det;
    link.attachDetection(&det);
    link.StartDetection();
    port.open();
    receive("\x02???\r\n");
    EXPECT_EQ(det.hits, 0);
    EXPECT_EQ(probe(link).ReceiveBuffer, "\x02???\r\n"); // left for the next pass to empty

    receive("\x02rk\r\n\x03");
    EXPECT_EQ(det.hits, 1);
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled());
    EXPECT_FALSE(link.typeTh() || link.typeRk());
    EXPECT_TRUE(probe(link).ReceiveBuffer.isEmpty());
    EXPECT_TRUE(win.applied.empty());

    // After the hit, detection is started again, and this time the "th" reply leaves the
    // thermometer type set.
    link.StartDetection();
    receive("\x02th\r\n");
    EXPECT_TRUE(link.typeTh());
    // The detection object is detached before it goes out of scope at the end of the test, so the
    // link is not left pointing at it.
    link.attachDetection(nullptr);
}

} // namespace
