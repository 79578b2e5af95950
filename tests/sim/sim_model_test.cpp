// The simulated instruments' answers: the reply forms the program recognises, writes that read back,
// refusals, the moving block temperature and the thermometer.
#include "sim_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Passes the body to the model with a virtual time in milliseconds, 0 unless given; the status
// tests rely on that unit, e.g. 100'000 is 100 s, at which a block heating 0.2 degrees a second
// from 22.0 shows 42.0.
QByteArray ask(InstrumentModel& m, const QByteArray& body, std::int64_t at = 0) { return m.answer(body, at); }

// Returns the reply cut into text lines by replyLines; as the exact lists below show, the lines
// carry no STX, CR LF or ETX, so they compare with plain strings such as "Blok 1".
QStringList lines(InstrumentModel& m, const QByteArray& body, std::int64_t at = 0)
{
    return replyLines(m.answer(body, at));
}

// 1-based position of the first c, 0 when none: the way the program's recognition rules count.
int pos(const QString& s, QChar c) { return int(s.indexOf(c)) + 1; }

// Looks up one status field of one block: each "Blok N" line switches the current block, and the
// rest of the first line in that block starting with key is returned. For "Blok 1", "Temp: 2",
// block 1 and key "Temp: " give "2".
QString statusValue(const QStringList& status, int block, const QString& key)
{
    // Block 0 matches no requested block, so lines before the first header are never returned;
    // lines after block 1's fields, such as "Buzzer: 1" on the first family, still count as block
    // 1.
    int b = 0;
    for (const QString& l : status) {
        if (l.startsWith("Blok "))
            b = l.mid(5).toInt();
        else if (b == block && l.startsWith(key))
            return l.mid(key.size());
    }
    // A lookup that finds nothing yields this marker, so the EXPECT_EQ that follows fails with a
    // readable value instead of an empty string.
    return "<missing>";
}

// A one-word acknowledgement framed as the block instruments frame it: STX, the word, CR LF, ETX;
// the write tests compare whole replies against it.
QByteArray ack(const char* word) { return QByteArray("\x02") + word + "\r\n\x03"; }

// A model with points of every shape: a value with a date, a 0 value without a date, a four-digit value.
InstrumentModel pointsModel(InstrumentKind kind)
{
    // The constructor's defaults fill everything not set below, such as the calibration points 370
    // to 1200 and the "WZ0001" identifier seen in the exact-list test.
    InstrumentModel m(kind);
    for (auto& b : m.blocks) {
        // Prints as "00: 372 05.03.24": the date goes out as day, month, two-digit year.
        b.test[0] = {372, QDate(2024, 3, 5)};
        // A null date prints as "00.00.00", giving "01: 0 00.00.00", the shortest point line the
        // shape checks must accept.
        b.test[1] = {0, QDate()};
        // Four digits widen the line to "04: 1000 31.12.23", so the shape rules are also checked
        // against the longest value.
        b.test[4] = {1000, QDate(2023, 12, 31)};
        b.userCal[2] = {-5, QDate()};
        // An emptied identifier is answered as "Test: 000000", as the exact "oq" list shows.
        b.standardIds[3].clear();
    }
    return m;
}

} // namespace

// Every line the program tests for an identification word first: no other reply may hold one.
TEST(SimBlockReplies, OnlyTheIdentificationHoldsAnIdentificationWord)
{
    // Both block families, each with a registered error, so the error register and the "Blad"
    // fields are not at their empty values.
    for (InstrumentKind kind : {InstrumentKind::FirstFamily, InstrumentKind::SecondFamily}) {
        InstrumentModel m = pointsModel(kind);
        m.setBlockError(1, 7);
        // Reads, a write ("zo1") and refused bodies ("zx", "ox"), so acknowledgements and refusals
        // are checked alongside the data replies.
        for (const char* body : {"os", "oq", "ot", "oc", "oh", "on", "ou", "ok", "om", "zo1", "zx", "ox"})
            for (const QString& l : lines(m, body))
                for (const char* word : {"th", "rk", "r7"})
                    EXPECT_FALSE(l.contains(word)) << body << ": " << l.toStdString();
    }
    // Thermometer replies, including the service code "6152" and unknown bodies, are searched as
    // whole byte strings rather than cut into lines.
    InstrumentModel th(InstrumentKind::Thermometer);
    for (const char* body : {"r", "d", "#", "3", "6152", "t", "f", "1234", "zz"})
        for (const char* word : {"th", "rk", "r7"})
            EXPECT_FALSE(ask(th, body).contains(word)) << body;
}

TEST(SimBlockReplies, FramedWithStxCrLfAndEtx)
{
    InstrumentModel m(InstrumentKind::FirstFamily);
    // The whole default "os" reply byte for byte: every line ends in CR LF and the ETX follows
    // only the last.
    EXPECT_EQ(ask(m, "os"), QByteArray("\x02Numer fabryczny: T240001\r\nWersja oprogramowania: 2181\r\n"
                                       "Data produkcji: 15.01.24\r\nData serwisu: 01.03.24\r\n\x03"));
    EXPECT_EQ(ask(m, "zo0"), ack("ok"));
    // An empty error register still answers two fields, "00 00".
    EXPECT_EQ(ask(m, "om"), QByteArray("\x02" "00 00\r\n\x03"));
}

// The shapes the program's parser tells the lines of each reply group apart by.
TEST(SimBlockReplies, TableAndPointLinesHaveTheShapesTheProgramRecognises)
{
    for (InstrumentKind kind : {InstrumentKind::FirstFamily, InstrumentKind::SecondFamily}) {
        for (auto form : {InstrumentModel::TableForm::Long, InstrumentModel::TableForm::Short}) {
            InstrumentModel m = pointsModel(kind);
            m.tableForm = form;
            // An explicit time row 5, so that row goes through the time-table shape check in both
            // table forms.
            m.times[5] = {99, 60, true, false};
            for (const QString& l : lines(m, "ot")) {
                // Temperature rows such as "02:70 u m": the colon within the first three
                // characters, no point, and an m or an s; pos counts from 1, so 0 means absent and
                // fails the ">= 1" test.
                EXPECT_TRUE(pos(l, ':') >= 1 && pos(l, ':') <= 3 && !l.contains('.') &&
                            (l.contains('m') || l.contains('s')))
                    << l.toStdString();
                // Rows must be longer than four characters; a bare "02:7" would fail.
                EXPECT_GT(l.size(), 4);
            }
            // Time rows such as "03:01.45 u m" have the colon at 3 and the point at 6, within the
            // limit of 7, and must not carry the "A: " or "B: " that start coefficient lines.
            for (const QString& l : lines(m, "oc"))
                EXPECT_TRUE(pos(l, ':') >= 1 && pos(l, ':') <= 3 && pos(l, '.') >= 1 && pos(l, '.') <= 7 &&
                            !l.contains("A: ") && !l.contains("B: "))
                    << l.toStdString();
        }
        InstrumentModel m = pointsModel(kind);
        for (const char* body : {"on", "ou"}) {
            const QStringList ls = lines(m, body);
            // One header per block: one for the first family, two for the second, matching
            // blockCount.
            EXPECT_EQ(ls.count("Blok 1") + ls.count("Blok 2"), m.blockCount());
            // For the shortest point line, "01: 0 00.00.00", the point falls at 9 and the length
            // is 14; with value 372 the point moves to 11. Exactly two spaces separate row, value
            // and date.
            for (const QString& l : ls)
                EXPECT_TRUE(l.startsWith("Blok ") ||
                            (pos(l, ':') <= 3 && pos(l, '.') >= 9 && l.size() > 13 && l.count(' ') == 2))
                    << body << ": " << l.toStdString();
        }
        // Calibration lines are either named lines or points such as "00:370" and "04:1000", with
        // the colon at 2 or 3.
        for (const QString& l : lines(m, "ok")) {
            const bool named = l.startsWith("Blok ") || l.startsWith("Data kalibracji: ") || l.startsWith("A: ") ||
                               (l.startsWith("B: ") && l.size() < 13) || l.startsWith("Data wzorcowania: ");
            EXPECT_TRUE(named || pos(l, ':') == 2 || pos(l, ':') == 3) << l.toStdString();
        }
        // The standard identifiers' block line carries a ":" right after the number.
        for (const QString& l : lines(m, "oq")) {
            // Only header lines are checked here; the identifier lines' exact text is pinned by
            // the next test.
            if (l.startsWith("Blok")) {
                EXPECT_TRUE(l == "Blok 1:" || l == "Blok 2:") << l.toStdString();
            }
        }
    }
}

TEST(SimBlockReplies, PointListsNameProgrammeRowsInTwoDigits)
{
    InstrumentModel m = pointsModel(InstrumentKind::FirstFamily);
    // Six rows, 00 to 05, each row number two digits wide; rows pointsModel leaves alone print as
    // "0 00.00.00".
    EXPECT_EQ(lines(m, "on"), QStringList({"Blok 1", "00: 372 05.03.24", "01: 0 00.00.00", "02: 0 00.00.00",
                                           "03: 0 00.00.00", "04: 1000 31.12.23", "05: 0 00.00.00"}));
    // Nothing pointsModel sets appears here: "ok" answers the date and coefficient lines, then six
    // calibration points taken from the constructor's defaults.
    EXPECT_EQ(lines(m, "ok"), QStringList({"Blok 1", "Data kalibracji: 15.01.24", "A: 1.000", "B: 0.00",
                                           "Data wzorcowania: 10.01.24", "00:370", "01:500", "02:650", "03:950",
                                           "04:1000", "05:1200"}));
    // Slot 3, cleared by pointsModel, reads back as "000000"; only this group's block header ends
    // in a colon.
    EXPECT_EQ(lines(m, "oq"), QStringList({"Blok 1:", "Kalibracja liniowa: WZ0001", "Wzorcowanie fabryczne: WZ0002",
                                           "Kalibracja uzytkownika: 000000", "Test: 000000"}));
}

// The program ends a status group at "AC: " for the first family, at block 2's clock for the second.
TEST(SimBlockReplies, StatusGroupEndsWhereTheFamilyEndsIt)
{
    InstrumentModel rk(InstrumentKind::FirstFamily);
    // Ten lines for the first family: six coded fields, temperature "t = 22.0", clock "c = 00.00",
    // then the buzzer and mains lines that close the group.
    EXPECT_EQ(lines(rk, "oh"), QStringList({"Blok 1", "Tryb: 0", "Stan: 0", "Blad: 0", "Temp: 0", "Czas: 0",
                                            "t = 22.0", "c = 00.00", "Buzzer: 1", "AC: 230V"}));
    InstrumentModel r7(InstrumentKind::SecondFamily);
    const QStringList ls = lines(r7, "oh");
    // Eight lines per block plus "Buzzer" and "AC" after block 1 give 8 + 2 + 8 = 18, so block 2's
    // header sits at index 10 and its clock comes last.
    ASSERT_EQ(ls.size(), 18);
    EXPECT_EQ(ls[10], "Blok 2");
    EXPECT_TRUE(ls.last().startsWith("c = "));
    EXPECT_EQ(ls.filter("AC: ").size(), 1);
}

TEST(SimWrites, WrittenDataReadsBack)
{
    // Each case writes one value, then reads a group that must contain the given line; e.g.
    // "zm270" puts 70 into temperature row 2, "ztFnm0" addresses row F, read back as "15", and
    // "zi12372" puts 372 into block 1's row 2.
    const struct {
        InstrumentKind kind;
        QByteArray write, read;
        QString line;
    } cases[] = {
        {InstrumentKind::FirstFamily, "zfT249999", "os", "Numer fabryczny: T249999"},
        {InstrumentKind::FirstFamily, "zp311223", "os", "Data produkcji: 31.12.23"},
        {InstrumentKind::FirstFamily, "zs010224", "os", "Data serwisu: 01.02.24"},
        {InstrumentKind::FirstFamily, "zm270", "ot", "02:70 u m"},
        {InstrumentKind::FirstFamily, "zt6us45", "ot", "06:45 u s"},
        {InstrumentKind::FirstFamily, "ztFnm0", "ot", "15:0 n m"},
        {InstrumentKind::FirstFamily, "zn30145", "oc", "03:01.45 u m"},
        {InstrumentKind::FirstFamily, "zc5um9960", "oc", "05:99.60 u m"},
        {InstrumentKind::FirstFamily, "zc2nm0000", "oc", "02:00.00 n m"},
        {InstrumentKind::FirstFamily, "zt3nm0", "ot", "03:0 n m"},
        {InstrumentKind::FirstFamily, "zi12372", "on", "02: 372 00.00.00"},
        {InstrumentKind::FirstFamily, "zj12050324", "on", "02: 0 05.03.24"},
        {InstrumentKind::FirstFamily, "zu10150", "ou", "00: 150 00.00.00"},
        {InstrumentKind::FirstFamily, "zg10150324", "ou", "00: 0 15.03.24"},
        {InstrumentKind::FirstFamily, "zd11505", "ok", "01:505"},
        {InstrumentKind::FirstFamily, "za1 1.0023", "ok", "A: 1.0023"},
        {InstrumentKind::FirstFamily, "zb1-0.15", "ok", "B: -0.15"},
        {InstrumentKind::FirstFamily, "zk1010224", "ok", "Data kalibracji: 01.02.24"},
        {InstrumentKind::FirstFamily, "zw1000000", "ok", "Data wzorcowania: 00.00.00"},
        {InstrumentKind::FirstFamily, "zq12ABCDEF", "oq", "Kalibracja uzytkownika: ABCDEF"},
        {InstrumentKind::FirstFamily, "zq13", "oq", "Test: 000000"},
        {InstrumentKind::FirstFamily, "zo0", "oh", "Buzzer: 0"},
        {InstrumentKind::SecondFamily, "zi24400", "on", "04: 400 00.00.00"},
        {InstrumentKind::SecondFamily, "zq20QQ1234", "oq", "Kalibracja liniowa: QQ1234"},
        {InstrumentKind::SecondFamily, "zd25655", "ok", "05:655"},
        {InstrumentKind::SecondFamily, "zg25311223", "ou", "05: 0 31.12.23"},
        {InstrumentKind::SecondFamily, "zb2 0.25", "ok", "B: 0.25"},
    };
    for (const auto& c : cases) {
        // A fresh model per case, so each expected line can only come from that case's own write.
        InstrumentModel m(c.kind);
        EXPECT_EQ(ask(m, c.write), ack("ok")) << c.write.constData();
        EXPECT_TRUE(lines(m, c.read).contains(c.line)) << c.write.constData() << " -> " << c.line.toStdString();
    }
}

TEST(SimWrites, SecondFamilyKeepsItsBlocksApart)
{
    InstrumentModel m(InstrumentKind::SecondFamily);
    // Block digit 2 followed by the value without a space; block 1's coefficient must keep its
    // default.
    ask(m, "za21.5");
    const QStringList ls = lines(m, "ok");
    // Block 1 is answered first, so the joined list is block 1's "1.000", then block 2's "1.5".
    EXPECT_EQ(ls.filter("A: ").join('|'), "A: 1.000|A: 1.5");
}

TEST(SimWrites, RefusedWritesAnswerErOrNd)
{
    // In these cases "nd" answers well-formed requests this instrument cannot carry out (block 2,
    // a fixed, unused or empty row), "er" answers malformed ones or those no block instrument
    // takes, such as block 3.
    const struct {
        QByteArray write;
        const char* answer;
    } cases[] = {
        {"zfT24001", "er"},    // serial of 6 characters
        {"za2 1.0", "nd"},     // the first family has no block 2
        {"zk2010224", "nd"},
        {"zq20ABCDEF", "nd"},
        {"zi3012", "er"},      // no instrument has a block 3
        {"zi012", "er"},
        {"zb1  ", "er"},       // blank coefficient
        {"za11234567890", "er"}, // too long for the instrument's field
        {"za11.0x", "er"},     // not a number
        {"zq10AB\tCD", "er"},  // a control character
        {"zfT24\x01" "001", "er"},
        {"zp320124", "er"},    // no such date
        {"zk1", "er"},         // date missing
        {"zm040", "nd"},       // row 0 is fixed
        {"zm840", "nd"},       // row 8 is not in use
        {"zm24.5", "er"},      // temperatures are whole degrees
        {"zn00130", "nd"},     // fixed time row
        {"zc0us0975", "er"},   // 75 minutes
        {"zh1A01", "nd"},      // start with an empty temperature row
        {"zh1251", "nd"},      // start with an empty time row
        {"zh12G1", "er"},
        {"zq14XY", "er"},      // kind 4
        {"zo2", "er"},
        {"ze1", "er"},
        {"z3", "er"},          // a number command means nothing to a block
        {"zx", "er"},
        {"ox", "er"},
        {"or", "er"},          // the reading is the thermometer's
        {"hello", "er"},
    };
    for (const auto& c : cases) {
        // Always the first family, which is why block 2 gets "nd" while block 3 gets "er".
        InstrumentModel m(InstrumentKind::FirstFamily);
        EXPECT_EQ(ask(m, c.write), ack(c.answer)) << c.write.constData();
    }
}

// Standard identifiers came with firmware 2.181; the version reads as its first digit, a point, the rest.
TEST(SimWrites, StandardIdentifiersOnlyFromFirmware2181)
{
    const struct {
        const char* firmware;
        // Read that way, "2180" is 2.180 and "218" is 2.18, both below 2.181; "22" is 2.2 and
        // "3001" is 3.001, both at or above it.
        bool has;
    } cases[] = {{"2180", false}, {"218", false}, {"2181", true}, {"22", true}, {"3001", true}};
    for (const auto& c : cases) {
        InstrumentModel m(InstrumentKind::SecondFamily);
        m.firmware = c.firmware;
        EXPECT_EQ(ask(m, "zq21ABC"), ack(c.has ? "ok" : "nd")) << c.firmware;
        EXPECT_EQ(lines(m, "oq").contains("Wzorcowanie fabryczne: ABC"), c.has) << c.firmware;
        // Below that firmware the "oq" read is refused with "nd" as well, not only the write.
        if (!c.has) {
            EXPECT_EQ(ask(m, "oq"), ack("nd")) << c.firmware;
        }
        // The version text is echoed as set, whatever its length.
        EXPECT_TRUE(lines(m, "os").contains(QString("Wersja oprogramowania: ") + c.firmware));
    }
}

TEST(SimStatus, TemperatureMovesTowardTheSetPointWhileAProcessRuns)
{
    InstrumentModel m(InstrumentKind::FirstFamily); // heats 0.2 degrees a second, cools 0.05
    EXPECT_EQ(ask(m, "zh1211", 0), ack("ok"));     // 65 degrees for 30 minutes
    // At 100 s: 22.0 + 0.2 x 100 = 42.0, the block is still heating (state 1), and the clock still
    // shows the full 30 minutes, since it only counts once the set point is reached.
    QStringList s = lines(m, "oh", 100'000);
    EXPECT_EQ(statusValue(s, 1, "Stan: "), "1");
    EXPECT_EQ(statusValue(s, 1, "Temp: "), "2");
    EXPECT_EQ(statusValue(s, 1, "Czas: "), "1");
    EXPECT_EQ(statusValue(s, 1, "t = "), "42.0");
    EXPECT_EQ(statusValue(s, 1, "c = "), "00.30");

    s = lines(m, "oh", 215'000 + 10 * 60'000 + 1); // set point reached at 215 s
    // (65 - 22) / 0.2 = 215 s to reach 65; ten minutes later 20 remain and the block holds in
    // state 2.
    EXPECT_EQ(statusValue(s, 1, "Stan: "), "2");
    EXPECT_EQ(statusValue(s, 1, "t = "), "65.0");
    EXPECT_EQ(statusValue(s, 1, "c = "), "00.20");

    // Twenty seconds after the 30 minutes end, the block is in state 3 and has cooled 0.05 x 20 =
    // 1 degree to 64.0, with the clock at zero.
    s = lines(m, "oh", 215'000 + 30 * 60'000 + 20'000);
    EXPECT_EQ(statusValue(s, 1, "Stan: "), "3");
    EXPECT_EQ(statusValue(s, 1, "t = "), "64.0");
    EXPECT_EQ(statusValue(s, 1, "c = "), "00.00");

    // A last digit 0 stops the block, which drops back to state 0.
    EXPECT_EQ(ask(m, "zh1210", 2'100'000), ack("ok"));
    EXPECT_EQ(m.blocks[0].state, 0);
}

TEST(SimStatus, StartAgainWhileRunningKeepsTheClockAndStopEndsIt)
{
    InstrumentModel m(InstrumentKind::FirstFamily);
    ask(m, "zh1001", 0); // 37 degrees for 10 minutes: there at 75 s
    // (37 - 22) / 0.2 = 75 s to the set point, so at 300 s 225 s of the 10 minutes are gone: 6 min
    // 15 s remain and the clock shows 00.07. Repeating the same start leaves that clock alone.
    EXPECT_EQ(ask(m, "zh1001", 300'000), ack("ok"));
    EXPECT_EQ(statusValue(lines(m, "oh", 300'000), 1, "c = "), "00.07");
    EXPECT_EQ(ask(m, "zh1011", 300'000), ack("ok")); // another time: a new start
    // The new time row restarts the clock at its full 30 minutes.
    EXPECT_EQ(statusValue(lines(m, "oh", 300'000), 1, "c = "), "00.30");
    EXPECT_EQ(ask(m, "zh1010", 300'000), ack("ok"));
    EXPECT_EQ(statusValue(lines(m, "oh", 300'000), 1, "Stan: "), "0");
    EXPECT_EQ(ask(m, "zh1010", 300'000), ack("ok")); // stopping a stopped block changes nothing
    EXPECT_EQ(statusValue(lines(m, "oh", 300'000), 1, "c = "), "00.00");
}

TEST(SimStatus, ContinuousProcessNeverEnds)
{
    InstrumentModel m(InstrumentKind::SecondFamily);
    ask(m, "zh2041", 0); // block 2: 37 degrees, continuous
    const QStringList s = lines(m, "oh", 10 * 3600'000);
    EXPECT_EQ(statusValue(s, 2, "Stan: "), "2");
    // A continuous run shows "99.60" and stays in state 2 after 10 hours.
    EXPECT_EQ(statusValue(s, 2, "c = "), "99.60");
    EXPECT_EQ(statusValue(s, 1, "Stan: "), "0");
    // Block 1 is untouched: stopped, at the starting 22.0.
    EXPECT_EQ(statusValue(s, 1, "t = "), "22.0");
}

TEST(SimStatus, BlockErrorStopsTheProcessAndIsRegistered)
{
    InstrumentModel m(InstrumentKind::FirstFamily);
    ask(m, "zh1211");
    // Raised on the model directly, not by a request; it stops block 1's running process.
    m.setBlockError(1, 7);
    const QStringList s = lines(m, "oh");
    EXPECT_EQ(statusValue(s, 1, "Blad: "), "7");
    EXPECT_EQ(statusValue(s, 1, "Stan: "), "0");
    // A block holding an error refuses a start with "nd".
    EXPECT_EQ(ask(m, "zh1211"), ack("nd"));
    m.setBlockError(1, 12);
    m.setBlockError(1, 10);
    // Codes come newest first in two digits: 7, then 12, then 10 give "10 12 07".
    EXPECT_EQ(lines(m, "om"), QStringList{"10 12 07"});
    // "ze" clears the register, which then answers the empty "00 00".
    EXPECT_EQ(ask(m, "ze"), ack("ok"));
    EXPECT_EQ(lines(m, "om"), QStringList{"00 00"});
    m.setBlockError(1, 5);
    // A single entry is followed by "00", keeping two fields.
    EXPECT_EQ(lines(m, "om"), QStringList{"05 00"});
}

TEST(SimThermometer, ReadingAppliesTheCoefficientsAndThePrecision)
{
    InstrumentModel m(InstrumentKind::Thermometer);
    // The thermometer frames differently: STX, a signed reading with two decimals, the \xF8 byte
    // and "C", CR LF, and no ETX.
    EXPECT_EQ(ask(m, "r"), QByteArray("\x02+23.45\xF8" "C\r\n"));
    m.thermo.a = 2.0;
    m.thermo.b = -50.0;
    // The coefficients apply as a x reading + b: 2.0 x 23.45 - 50.0 = -3.10.
    EXPECT_EQ(ask(m, "r"), QByteArray("\x02-3.10\xF8" "C\r\n"));
    // The single digit "3" sets the precision, and later readings carry three decimals.
    EXPECT_EQ(ask(m, "3"), QByteArray("\x02Precision: 3\r\n"));
    EXPECT_EQ(ask(m, "r"), QByteArray("\x02-3.100\xF8" "C\r\n"));
}

TEST(SimThermometer, ReadingDriftsSlowlyAndTheSameWayEveryRun)
{
    // a and b share the default seed and must agree at every moment; c's seed 99 must make it
    // differ at least once.
    InstrumentModel a(InstrumentKind::Thermometer), b(InstrumentKind::Thermometer), c(InstrumentKind::Thermometer);
    c.thermo.driftSeed = 99;
    // Four decimals, so drift too small to show in two decimals still counts as a change.
    ask(a, "4");
    ask(b, "4");
    ask(c, "4");
    QByteArray previous = ask(a, "r", 0);
    int changes = 0;
    bool differs = false;
    // 720 readings, 5 s apart, over one hour of virtual time.
    for (std::int64_t t = 5000; t <= 3'600'000; t += 5000) {
        const QByteArray now = ask(a, "r", t);
        EXPECT_EQ(now, ask(b, "r", t));
        differs = differs || now != ask(c, "r", t);
        changes += now != previous;
        // chopped(2) drops the \xF8 byte and the "C", leaving a signed number to convert.
        const double step = replyLines(now)[0].chopped(2).toDouble() - replyLines(previous)[0].chopped(2).toDouble();
        // Between readings 5 s apart the value may move by at most five seconds' worth of drift,
        // with 1e-9 allowed for rounding.
        EXPECT_LE(std::fabs(step), 5 * a.thermo.driftPerSecond + 1e-9) << t;
        previous = now;
    }
    // More than 600 of the 720 readings must differ from the one before.
    EXPECT_GT(changes, 600);
    EXPECT_TRUE(differs);
    // After an hour the model's temperature is still within one degree of the starting 23.45.
    EXPECT_NEAR(a.thermo.temperature, 23.45, 1.0);
}

TEST(SimThermometer, CalibrationNeedsTheAccessCode)
{
    InstrumentModel m(InstrumentKind::Thermometer);
    // The long calibration form: "c", the A and B texts from simHexFloat, a ddmmyy date and a
    // serial.
    const QByteArray calibration = "c" + simHexFloat(1.25).toLatin1() + simHexFloat(-0.5).toLatin1() + "050324Q99999";
    // Without the access code, reading coefficients, restoring factory settings and calibrating
    // all answer "User mode.".
    for (const QByteArray& body : {QByteArray("t"), QByteArray("f"), calibration})
        EXPECT_EQ(ask(m, body), QByteArray("\x02User mode.\r\n")) << body.constData();

    // "6152" opens service mode for the requests that follow.
    EXPECT_EQ(ask(m, "6152"), QByteArray("\x02Service mode.\r\n"));
    EXPECT_EQ(ask(m, calibration), QByteArray("\x02" "Calibration ..done.\r\n"));
    // 1.25 and -0.5 come back as the texts simHexFloat gives them.
    EXPECT_EQ(ask(m, "t"), QByteArray("\x02" "A=7F200000 B=7E800000\r\n"));
    EXPECT_EQ(ask(m, "d"), QByteArray("\x02" "Date of calibration: 050324\r\n"));
    // The serial comes back with a "d" after it, as the default "Q00123d" does.
    EXPECT_EQ(ask(m, "#"), QByteArray("\x02Serial #: Q99999d\r\n"));
    EXPECT_EQ(ask(m, "r"), QByteArray("\x02+28.81\xF8" "C\r\n")); // 1.25 x 23.45 - 0.5

    // "f" restores A to 1.0 ("7F000000") and B to 0.0.
    EXPECT_EQ(ask(m, "f"), QByteArray("\x02" "Factory settings.. restored.\r\n"));
    EXPECT_EQ(ask(m, "t"), QByteArray("\x02" "A=7F000000 B=00000000\r\n"));
    // A wrong code, an empty one (the installation's code not set), or a new identification, leaves the
    // service mode; a four-digit code is never taken for the precision command.
    for (const QByteArray& wrong : {QByteArray("1234"), QByteArray(), QByteArray("0012")}) {
        ask(m, "6152");
        EXPECT_EQ(ask(m, wrong), QByteArray("\x02User mode.\r\n")) << wrong.constData();
        EXPECT_EQ(ask(m, "t"), QByteArray("\x02User mode.\r\n"));
    }
    ask(m, "6152");
    // An identification request also leaves service mode.
    ask(m, "i");
    EXPECT_EQ(ask(m, "t"), QByteArray("\x02User mode.\r\n"));
}

TEST(SimThermometer, ShortCalibrationKeepsTheSerialAndBadFramesAreNotUnderstood)
{
    InstrumentModel m(InstrumentKind::Thermometer);
    ask(m, "6152");
    // The short form stops after the date: A 1.0, B -1.0 ("7F800000") and an all-zero date, which
    // is stored as no date and read back as "000000".
    EXPECT_EQ(ask(m, "c7F0000007F800000000000"), QByteArray("\x02" "Calibration ..done.\r\n"));
    EXPECT_EQ(m.thermo.b, -1.0);
    EXPECT_FALSE(m.thermo.calDate.isValid());
    // Without a serial in the request the serial keeps its default "Q00123".
    EXPECT_EQ(m.thermo.serial, "Q00123");
    EXPECT_EQ(ask(m, "d"), QByteArray("\x02" "Date of calibration: 000000\r\n"));
    // An impossible date, a non-hex coefficient and a block command such as "oh" all get the bare
    // "." reply.
    EXPECT_EQ(ask(m, "c7F0000007F800000320124"), QByteArray("\x02.\r\n")); // no such date
    EXPECT_EQ(ask(m, "cXX0000007F800000010124"), QByteArray("\x02.\r\n"));
    EXPECT_EQ(ask(m, "oh"), QByteArray("\x02.\r\n"));
    m.thermo.version = 'c'; // knows the short form only
    // The long form is refused on that version and leaves the serial as it was.
    EXPECT_EQ(ask(m, "c7F0000007F800000010124Q99999"), QByteArray("\x02.\r\n"));
    EXPECT_EQ(m.thermo.serial, "Q00123");
    EXPECT_EQ(ask(m, "c7F0000007F800000010124"), QByteArray("\x02" "Calibration ..done.\r\n"));
}

TEST(SimThermometer, NumberText)
{
    // Each value must give its text and each text must read back within 1e-7; 0.99999999 gives the
    // same text as 1.0, and 0.1 reads back only approximately.
    const struct {
        double value;
        const char* text;
    } cases[] = {{1.0, "7F000000"},  {-1.0, "7F800000"}, {0.75, "7E400000"},       {-2.5, "80A00000"},
                 {-0.5, "7E800000"}, {0.1, "7B4CCCCD"},  {0.99999999, "7F000000"}, {0.0, "00000000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(simHexFloat(c.value), c.text) << c.value;
        EXPECT_NEAR(*simHexFloatValue(c.text), c.value, 1e-7) << c.text;
    }
    // Lower-case hex digits are accepted.
    EXPECT_EQ(*simHexFloatValue("7f800000"), -1.0);
    // A text beginning "00" reads as 0.0 whatever follows.
    EXPECT_EQ(*simHexFloatValue("00ABCDEF"), 0.0);
    // Seven digits, or a non-hex digit, give no value at all.
    EXPECT_FALSE(simHexFloatValue("7F00000"));
    EXPECT_FALSE(simHexFloatValue("7G000000"));
}
