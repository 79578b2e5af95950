// The service panel: the rules of its tables and its send, its handlers, and the send against the simulated
// instruments of both families, frame by frame.
#include "support/instrument_probe.h"
#include "core/utils.h"
#include "panels/parameters/ServicePanel.h"
#include "support/program_fixture.h"
#include "platform/formats.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include "support/link_probe.h"
#include "link/reply_codes.h"

using namespace service;

namespace {

// ---- rules

Row temp(const QString& value, bool fixed = false, QString m1 = {}, QString m2 = {})
{
    // Builds a Row from its value, its fixed mark and the two measured texts (block 1, then block
    // 2). Measured texts left out stay empty, so two rows compare equal only when all four parts
    // match.
    return Row{value, fixed, {std::move(m1), std::move(m2)}};
}

TEST(ServiceRules, CompactionPutsFixedRowsFirstAndOrdersEachGroup)
{
    // One compaction case: the rows as given, the rows expected after CompactRows, and whether
    // values sort as whole numbers (temperatures) or as clock times.
    struct Case {
        const char* what;
        std::vector<Row> in, out;
        // Defaults to the temperature rule, so only the two time cases set it to false.
        bool byNumber = true;
    };
    std::vector<Row> descending, ascending;
    // With i running from 16 down to 1 the rows are "160", "150", …, "10". That fills all sixteen
    // rows in reverse order, the most work a sort of a full table does.
    for (int i = 16; i >= 1; --i)
        descending.push_back(temp(QString::number(i * 10)));
    // Reversing gives "10" … "160", which is what the sort must produce.
    ascending.assign(descending.rbegin(), descending.rend());
    // Each case shows one rule. An empty value is a boundary: rows before and after it are sorted
    // apart. So 60, 50 | 40, 30 becomes 50, 60 | 30, 40 and not 30, 40, 50, 60. Equal values keep
    // their input order, so the sort is stable. As numbers, 5 comes before 37 and before 100; as
    // text, "100" would come first.
    const std::vector<Case> cases = {
        {"fixed first, measured texts move with their rows",
         {temp("50"), temp("37", true, "36.9", "37.2"), temp("100"), temp("40", true, "40.1", "39.8")},
         {temp("37", true, "36.9", "37.2"), temp("40", true, "40.1", "39.8"), temp("50"), temp("100")}},
        {"sixteen rows descending", descending, ascending},
        {"as numbers, not as text", {temp("100"), temp("37"), temp("5")}, {temp("5"), temp("37"), temp("100")}},
        {"an empty value splits its group", {temp("60"), temp("50"), temp(""), temp("40"), temp("30")},
         {temp("50"), temp("60"), temp(""), temp("30"), temp("40")}},
        {"equal values keep their order", {temp("50", false, "a"), temp("40"), temp("50", false, "b")},
         {temp("40"), temp("50", false, "a"), temp("50", false, "b")}},
        {"times by the clock, cont last", {temp("12:00"), temp("cont"), temp("06:30")},
         {temp("06:30"), temp("12:00"), temp("cont")}, false},
        {"a fixed time goes first whatever its value", {temp("06:30"), temp("cont", true), temp("01:00")},
         {temp("cont", true), temp("01:00"), temp("06:30")}, false},
        {"nothing in use", {}, {}},
    };
    // The input is copied because CompactRows reorders the vector in place.
    for (const Case& c : cases) {
        std::vector<Row> rows = c.in;
        CompactRows(rows, c.byNumber);
        EXPECT_EQ(rows, c.out) << c.what;
    }
}

// A temperature that is not a whole number is only refused when the sort has to compare it with
// another row. That is why the same value passes when an empty row keeps it alone in its group.
TEST(ServiceRules, ATemperatureThatIsNoWholeNumberStopsTheCompaction)
{
    // 50 and 37.5 share a group, so comparing them throws std::invalid_argument.
    std::vector<Row> rows{temp("50"), temp("37.5")};
    EXPECT_THROW(CompactRows(rows, true), std::invalid_argument);
    // Alone in its part it is never compared.
    std::vector<Row> alone{temp("37.5"), temp(""), temp("50")};
    // 37.5 is cut off from 50 by the empty row and is never compared, so nothing throws.
    EXPECT_NO_THROW(CompactRows(alone, true));
}

TEST(ServiceRules, TimesOnTheWire)
{
    // Each case gives the typed text, how ClassifyTime sees it, and the four digits EncodeTime
    // sends. An empty wire entry means EncodeTime returns no value.
    const struct {
        const char* text;
        TimeKind kind;
        const char* wire; // nullptr: refused
    } cases[] = {
        {"12:30", TimeKind::Clock, "1230"}, {"00:05", TimeKind::Clock, "0005"},
        {"99:59", TimeKind::Clock, "9959"}, {"cont", TimeKind::Continuous, "9960"},
        {"", TimeKind::Empty, "0000"},      {"0", TimeKind::Empty, "0000"},
        {"   ", TimeKind::Empty, "0000"},   {"00:00", TimeKind::Empty, "0000"},
        {"7:30", TimeKind::Invalid, nullptr}, // would go out as "7:0"
        {"Cont", TimeKind::Invalid, nullptr}, {"12:60", TimeKind::Invalid, nullptr},
        {"12.30", TimeKind::Invalid, nullptr}, {" 12:30", TimeKind::Invalid, nullptr},
        {"1230", TimeKind::Invalid, nullptr},
    };
    // Both functions are checked on every text. An Invalid class must go with a refused encoding,
    // and every other class must go with a wire text.
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyTime(c.text), c.kind) << c.text;
        // value_or("refused") turns an empty optional into a text, so one comparison covers both
        // accepted and refused inputs. Traced: "12:30" drops its colon to give "1230"; "cont"
        // gives "9960"; the empty forms all give "0000".
        EXPECT_EQ(EncodeTime(c.text).value_or("refused"), c.wire ? c.wire : "refused") << c.text;
    }
}

TEST(ServiceRules, MeasuredValuesGoOutInTenths)
{
    // Each case gives a typed measured value and its encoding in tenths, or nullptr where
    // EncodeTenths refuses it.
    const struct {
        const char* text;
        const char* wire; // nullptr: refused
    } cases[] = {{"37.5", "375"},  {"", "0"},          {"0", "0"},           {"-1.5", "-15"},
                 {"40.2", "402"},  {"40.4", "404"},    {"100", "1000"},      {".5", "5"},
                 {"40.", "400"},   {"-0.0", "0"},      {"99999.9", "999999"}, {"40.25", nullptr},
                 {"40.35", nullptr}, {"abc", nullptr}, {"1,5", nullptr},     {"1e9", nullptr},
                 {"-", nullptr},   {".", nullptr},     {"100000", nullptr}};
    // Only the encoder is used here; an empty text goes out as "0", the same as "0".
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeTenths(c.text).value_or("refused"), c.wire ? c.wire : "refused") << c.text;
    }
}

TEST(ServiceRules, SerialPlusStopsAt9999)
{
    // Each case gives a serial in, the step NextSerial reports, and the serial it hands back.
    const struct {
        const char* in;
        SerialStep step;
        const char* out;
    } cases[] = {
        {"trk0001", SerialStep::Next, "trk0002"},      {"trk0999", SerialStep::Next, "trk1000"},
        {"trk9998", SerialStep::Next, "trk9999"},      {"trk9999", SerialStep::AtEnd, "trk9999"},
        {"trk001", SerialStep::NotASerial, "trk001"},  {"trk00001", SerialStep::NotASerial, "trk00001"},
        {"trkabcd", SerialStep::NotASerial, "trkabcd"}, {"trk-001", SerialStep::NotASerial, "trk-001"},
        {"trk$0FF", SerialStep::NotASerial, "trk$0FF"},
    };
    for (const auto& c : cases) {
        // The result carries both the step and the serial, so a caller can show the unchanged
        // serial when the step is AtEnd.
        const NextSerialResult r = NextSerial(c.in);
        EXPECT_EQ(r.step, c.step) << c.in;
        EXPECT_EQ(r.serial, c.out) << c.in;
    }
}

// Builds a form that CheckSendForm accepts. Each case then changes one thing and expects exactly
// one fault. The row entries read in use, fixed, value, then the measured pair.
SendForm goodForm(bool twoBlocks)
{
    SendForm f;
    f.serial = "trk0001";
    // Row 1 is in use and fixed, so both of its measured texts are checked. Block 2's text is only
    // checked when twoBlocks is set.
    f.temps[0] = {true, true, "37", {"36.9", "37.1"}};
    // Row 2 is in use but not fixed, so its measured texts are never sent and never checked.
    f.temps[1] = {true, false, "50", {}};
    f.temps[2] = {false, false, "abc", {"x", "x"}}; // not in use: never looked at
    // Time row 1 is a plain clock time; time row 2 is the continuous entry, marked fixed.
    f.times[0] = {true, false, "12:00", {}};
    f.times[1] = {true, true, "cont", {}};
    f.times[2] = {false, false, "7:30", {}};
    // On a one-block instrument block 2's A and B are left empty. The first case shows they are
    // then not checked.
    f.a = {"1.0023", twoBlocks ? "0.998" : ""};
    f.b = {"-0.25", twoBlocks ? "0.1" : ""};
    f.twoBlocks = twoBlocks;
    // With standardIds set, the identifiers are part of the send and their texts are checked.
    f.standardIds = true;
    return f;
}

TEST(ServiceRules, TheSendRefusesTheFirstValueTheInstrumentCouldNotTake)
{
    // Each case gives a label, the block count, a change to the good form, and the fault expected,
    // or none. A FieldFault names the fault and the field kind, then a 1-based row (0 for fields
    // without rows) and a block (1 or 2).
    const struct {
        const char* what;
        bool twoBlocks;
        std::function<void(SendForm&)> change;
        // std::optional lets the cases that must pass hold std::nullopt and still be compared in
        // one EXPECT_EQ.
        std::optional<FieldFault> fault;
    } cases[] = {
        {"all can go, one block (block 2's A and B are not sent)", false, [](SendForm&) {}, std::nullopt},
        {"all can go, two blocks", true, [](SendForm&) {}, std::nullopt},
        {"a serial of 6 characters is the wrapper's to refuse", false, [](SendForm& f) { f.serial = "trk001"; },
         std::nullopt},
        {"control character in the serial", false, [](SendForm& f) { f.serial = "trk\t001"; },
         FieldFault{Fault::ControlCharacters, FieldKind::Serial}},
        {"temperature row in use but empty", false, [](SendForm& f) { f.temps[1].value = ""; },
         FieldFault{Fault::EmptyValue, FieldKind::Temperature, 2}},
        {"temperature with a fraction", false, [](SendForm& f) { f.temps[1].value = "50.5"; },
         FieldFault{Fault::NotWholeDegrees, FieldKind::Temperature, 2}},
        {"temperature 0 is no entry", false, [](SendForm& f) { f.temps[1].value = "0"; },
         FieldFault{Fault::NotWholeDegrees, FieldKind::Temperature, 2}},
        {"temperature with a blank", false, [](SendForm& f) { f.temps[0].value = " 37"; },
         FieldFault{Fault::NotWholeDegrees, FieldKind::Temperature, 1}},
        {"measured value of a fixed row", false, [](SendForm& f) { f.temps[0].measured[0] = "3,5"; },
         FieldFault{Fault::NotANumber, FieldKind::Measured, 1, 1}},
        {"block 2's measured value of a one-block instrument is not sent", false,
         [](SendForm& f) { f.temps[0].measured[1] = "x"; }, std::nullopt},
        {"block 2's measured value of a two-block instrument", true,
         [](SendForm& f) { f.temps[0].measured[1] = "x"; }, FieldFault{Fault::NotANumber, FieldKind::Measured, 1, 2}},
        {"measured value of a row not fixed is not sent", false, [](SendForm& f) { f.temps[1].measured[0] = "x"; },
         std::nullopt},
        {"time row in use but empty", false, [](SendForm& f) { f.times[0].value = "0"; },
         FieldFault{Fault::EmptyValue, FieldKind::Time, 1}},
        {"time without its leading zero", false, [](SendForm& f) { f.times[1].value = "7:30"; },
         FieldFault{Fault::NotATime, FieldKind::Time, 2}},
        {"A of 9 characters", false, [](SendForm& f) { f.a[0] = "1.0000001"; },
         FieldFault{Fault::BadCoefficient, FieldKind::CoefficientA, 0, 1}},
        {"B blank", false, [](SendForm& f) { f.b[0] = " "; },
         FieldFault{Fault::BadCoefficient, FieldKind::CoefficientB, 0, 1}},
        {"B of block 2 no number", true, [](SendForm& f) { f.b[1] = "1.0x"; },
         FieldFault{Fault::BadCoefficient, FieldKind::CoefficientB, 0, 2}},
        {"identifier with a line break", true, [](SendForm& f) { f.factoryId[1] = "W\n12"; },
         FieldFault{Fault::ControlCharacters, FieldKind::FactoryId, 0, 2}},
        {"identifiers not kept by the firmware are not sent", true,
         [](SendForm& f) {
             // Identifiers the firmware does not keep are skipped, so even a line break in one
             // raises nothing.
             f.standardIds = false;
             f.linearId[0] = "W\n12";
         },
         std::nullopt},
        {"the first fault in the order of the writes", false,
         [](SendForm& f) {
             // The time value is bad and so is temperature row 16. The temperature is reported
             // because temperatures are written before times, and the check follows the order of
             // the writes.
             f.times[0].value = "x";
             f.temps[15] = {true, false, "", {}};
         },
         FieldFault{Fault::EmptyValue, FieldKind::Temperature, 16}},
    };
    // Each case starts from a fresh good form, so no change leaks into the next case.
    for (const auto& c : cases) {
        SendForm f = goodForm(c.twoBlocks);
        c.change(f);
        EXPECT_EQ(CheckSendForm(f), c.fault) << c.what;
    }
}

// ---- the panel in the whole program

QString ddmmyy(const QDate& d) { return d.toString("ddMMyy"); }

// The whole program, headless, with the service panel and (when started with one) a simulated instrument.
struct Rig {
    ProgramHarness h;
    // Stays null after startWithoutInstrument. writesFrom and sendAndCollect dereference it, so
    // they need startWith first.
    InstrumentSim* sim = nullptr;
    QByteArray replies; // what the instrument answered, as the program received it

    // Shortcuts to the main form and to its service panel.
    TfrmMain& m() { return h.main(); }
    ServicePanel& s() { return *m().areas().service; }

    void startWithoutInstrument() { h.start(); }
    // The instrument found, identified and read; its firmware version as the service data gave it.
    void startWith(InstrumentKind kind, const QString& firmware = "2.181")
    {
        // The harness creates the simulated instrument and keeps ownership; the rig holds only a
        // pointer.
        sim = &h.createWithInstrument(kind);
        // Every reply is recorded before it is delivered to the program's port. The recording
        // therefore holds exactly what the program received, in the same order.
        sim->setSink([this](const QByteArray& b) {
            replies += b;
            h.port->deliver(b);
        });
        // 20000 scheduler ticks give the program time to find, identify and read the instrument
        // before the link is checked.
        h.sched.advance(20000);
        // An ASSERT inside a helper returns only from this helper. The calling test carries on,
        // but gtest marks it failed.
        ASSERT_TRUE(m().link().online());
        // Replaces the firmware version the identification reported. This decides whether the
        // identifier frames are sent and whether the calp dates are set.
        probe(m().session()).FirmwareVersion = firmware;
        // The identification's read filled the rows from the instrument's tables: each test writes its own.
        for (int block : {1, 2})
            s().ClearServiceTable(block);
        // Drops the UI calls made while starting, so a test's message checks see only what its own
        // actions caused.
        h.ui.calls.clear();
    }
    // Row N (1-based) of the temperature table as the table reply would fill it.
    void tempRow(int n, const QString& value, bool fixed, const QString& m1 = {}, const QString& m2 = {})
    {
        // Rows are 1-based in the tests and 0-based in the panel's control arrays.
        const size_t i = size_t(n - 1);
        // The in-use box is checked first; the other controls of the row follow it.
        s().chb_b2_us_tu[i]->setChecked(true);
        s().edi_b2_us_t[i]->setText(value);
        s().chb_b2_us_ts[i]->setChecked(fixed);
        // Both measured texts are set even on a row that is not fixed. The send tests rely on this
        // to show that such texts are not sent.
        s().edi_b1_us_z[i]->setText(m1);
        s().edi_b2_us_z[i]->setText(m2);
    }
    void timeRow(int n, const QString& value, bool fixed)
    {
        const size_t i = size_t(n - 1);
        s().chb_b2_us_cu[i]->setChecked(true);
        s().edi_b2_us_c[i]->setText(value);
        s().chb_b2_us_cs[i]->setChecked(fixed);
    }
    // The writes the instrument received from now on, as request bodies.
    QStringList writesFrom(qsizetype from) const
    {
        // Keeps only request bodies that start with 'z', the writes. Reads and polls start with
        // other letters and are left out.
        QStringList out;
        for (qsizetype i = from; i < sim->requests().size(); ++i)
            if (sim->requests()[i].startsWith('z'))
                out << QString::fromLatin1(sim->requests()[i]);
        return out;
    }
    QStringList sendAndCollect()
    {
        // The index is taken before Send, so requests from the read at start are not counted.
        const qsizetype from = sim->requests().size();
        s().Send();
        // 30000 ticks let the whole queued sequence of writes go out and be answered.
        h.sched.advance(30000);
        return writesFrom(from);
    }
    // Rows first..16 written as not in use.
    static QStringList unusedRows(int first, bool time)
    {
        QStringList out;
        for (int r = first; r <= 16; ++r)
            out << (time ? "zc" : "zt") + QString::number(r - 1, 16).toUpper() + (time ? "nm0000" : "nm0");
        return out;
    }
    // Nothing outstanding on the link: the next request goes out at once.
    void idle()
    {
        // Checks the link's flags every 10 ticks, at most 200 times (2000 ticks). It stops once
        // reading and writing are both ready and the read buffer is empty.
        const LinkProbe in = probe(m().link());
        for (int i = 0; i < 200 && !(in.ReadReady && in.WriteReady && in.memBufor_odczytu.isEmpty()); ++i)
            h.sched.advance(10);
    }
};

// Each TEST_F gets its own Rig, and so a fresh program. Tests with several cases build a local Rig
// for each case instead.
struct ServicePanelTest : ::testing::Test, Rig {};

TEST_F(ServicePanelTest, TheInUseBoxOpensItsRowAndTheFixedBoxItsMeasuredValues)
{
    startWithoutInstrument();
    // With TypeR7 set, the program treats the instrument as having two blocks, so block 2's
    // measured edit follows the fixed box as well.
    probe(m().link()).TypeR7 = true; // two blocks: both measured values open with the fixed box
    const size_t i = 4; // row 5
    CheckBox* inUse = s().chb_b2_us_tu[i];
    CheckBox* fixed = s().chb_b2_us_ts[i];
    QLineEdit* value = s().edi_b2_us_t[i];
    // Both measured edits must agree on whether they are open, and block 1's colour must match
    // that state. The lambda returns that state.
    const auto measuredOpen = [&] {
        const bool on = s().edi_b1_us_z[i]->isEnabled();
        EXPECT_EQ(s().edi_b2_us_z[i]->isEnabled(), on);
        EXPECT_EQ(colorOf(s().edi_b1_us_z[i]), on ? clWindow : clBtnFace);
        return on;
    };
    // At the start the row is out of use, so none of its controls take input.
    EXPECT_FALSE(fixed->isEnabled() || value->isEnabled() || measuredOpen());

    // Putting the row in use opens its value and fixed box. The measured values stay closed until
    // the row is fixed.
    inUse->click();
    EXPECT_TRUE(fixed->isEnabled() && value->isEnabled());
    EXPECT_EQ(colorOf(value), clWindow);
    EXPECT_FALSE(measuredOpen());
    fixed->click();
    EXPECT_TRUE(measuredOpen());
    value->setText("37");

    // Out of use: the fixed mark and the text stay, out of reach, and so do the measured values.
    inUse->click();
    EXPECT_TRUE(fixed->isChecked());
    EXPECT_FALSE(fixed->isEnabled() || value->isEnabled() || measuredOpen());
    EXPECT_EQ(value->text(), "37");
    EXPECT_EQ(colorOf(value), clBtnFace);

    // The time table's box does the same to its own row only.
    s().chb_b2_us_cu[i]->click();
    EXPECT_TRUE(s().chb_b2_us_cs[i]->isEnabled() && s().edi_b2_us_c[i]->isEnabled());
    // Only the clicked time row opens. Neither the next time row nor the temperature row at the
    // same position is touched.
    EXPECT_FALSE(s().edi_b2_us_c[i + 1]->isEnabled() || value->isEnabled());
}

TEST_F(ServicePanelTest, BlockTwoMeasuredValuesTakeNoInputOnAOneBlockInstrument)
{
    // A FirstFamily instrument has one block, so block 2's measured edits must stay closed
    // whatever the fixed box says.
    startWith(InstrumentKind::FirstFamily);
    s().chb_b2_us_tu[2]->click();
    s().chb_b2_us_ts[2]->click();
    EXPECT_TRUE(s().edi_b1_us_z[2]->isEnabled());
    EXPECT_FALSE(s().edi_b2_us_z[2]->isEnabled());
    EXPECT_EQ(colorOf(s().edi_b2_us_z[2]), clBtnFace);
    // Nor as the read fills a fixed row.
    s().ClearServiceTable(1);
    s().ClearServiceTable(2);
    m().btn_u_odczClick();
    h.sched.advance(20000);
    // anyFixed proves the read really fixed some row and opened block 1's edit. Without it, the
    // loop would pass even if no row had been fixed.
    bool anyFixed = false;
    for (size_t i = 0; i < 16; ++i) {
        anyFixed = anyFixed || s().edi_b1_us_z[i]->isEnabled();
        EXPECT_FALSE(s().edi_b2_us_z[i]->isEnabled()) << i;
    }
    EXPECT_TRUE(anyFixed);
}

TEST_F(ServicePanelTest, EachEditTakesNoMoreThanTheWireCarries)
{
    startWithoutInstrument();
    // A firmware version that keeps the standard identifiers, announced as a Version event so the
    // panel opens or closes the identifier edits again.
    probe(m().session()).FirmwareVersion = "2.181"; // the standard identifiers are kept: their edits take input
    probe(m().session()).announce({InstrumentEvent::Version});
    // Types the keys one by one into a cleared, enabled edit and returns what it kept. Each edit's
    // rule decides which keys go in.
    const auto type = [](QLineEdit* e, const QString& keys) {
        e->setEnabled(true);
        e->clear();
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(e, &press);
        }
        return e->text();
    };
    struct Case { QLineEdit* edit; const char* typed; const char* kept; };
    // Traced: "WZ-12345" keeps its first six characters, "WZ-123". The serial stops at seven, A
    // and B at eight ("1.000000", "-0.12345"), and measured values at one decimal ("40.25" becomes
    // "40.2").
    for (const Case& c : {Case{s().edi_us_idwz[0], "WZ-12345", "WZ-123"}, Case{s().edi_us_idwzp[1], "ABCDEFG", "ABCDEF"},
                          Case{s().edi_b2_us_sn, "trk00012", "trk0001"}, Case{s().edi_us_a[0], "1.000000001", "1.000000"},
                          Case{s().edi_us_b[1], "-0.12345678", "-0.12345"}, Case{s().edi_b1_us_z[0], "40.25", "40.2"},
                          Case{s().edi_b2_us_z[3], "-1.55", "-1.5"}}) {
        EXPECT_EQ(type(c.edit, c.typed), c.kept) << c.typed;
        // A paste that would go past the rule is refused whole.
        c.edit->insert("9");
        EXPECT_EQ(c.edit->text(), c.kept) << c.typed;
    }
}

TEST_F(ServicePanelTest, MeasuredEditsTakeNumbersOnlyAndTheOthersAnything)
{
    startWithoutInstrument();
    // Unlike the previous test's lambda, this one does not clear the edit first, so the keys go in
    // after any text already there.
    const auto type = [](QLineEdit* e, const QString& keys) {
        e->setEnabled(true);
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(e, &press);
        }
        return e->text();
    };
    // "-3,5a": the comma comes out as a decimal point and the letter is dropped, giving "-3.5".
    EXPECT_EQ(type(s().edi_b1_us_z[0], "-3,5a"), "-3.5");
    EXPECT_EQ(type(s().edi_b2_us_z[15], "40x.1"), "40.1");
    // Time edits take any characters; "cont" goes in whole.
    EXPECT_EQ(type(s().edi_b2_us_c[0], "cont"), "cont");
}

TEST_F(ServicePanelTest, TheInUseHandlerTakesOnlyNamesOfItsRows)
{
    startWithoutInstrument();
    // None of these names is a temperature in-use box numbered 1 to 16. They cover 0, 17, a
    // leading zero, the wrong letters, no number, another control's prefix and a negative row.
    for (const char* name : {"chb_b2_us_tu0", "chb_b2_us_tu17", "chb_b2_us_tu05", "chb_b2_us_xu1", "chb_b2_us_tsx",
                             "chb_b2_us_tu", "edi_b2_us_t1", "chb_b2_us_tu-1"}) {
        QObject other;
        other.setObjectName(name);
        // The handler finds its row from the sender's object name, so a stray sender must open
        // nothing.
        s().chb_b1_us_tu1Click(&other);
    }
    // A null sender must be ignored as well.
    s().chb_b1_us_tu1Click(nullptr);
    // No row opened: every value edit and fixed box is still disabled.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_FALSE(s().edi_b2_us_t[i]->isEnabled() || s().chb_b2_us_ts[i]->isEnabled()) << i;
}

TEST_F(ServicePanelTest, TheTableRepliesFillTheRowsByNameAsTheyWould)
{
    startWithoutInstrument();
    probe(m().link()).TypeR7 = true; // two blocks: both measured values open with the fixed box
    // A line for every row of both tables, through the dispatcher: the wire's row N fills the panel's row
    // N + 1, in use, fixed on the even rows.
    const auto two = [](int v) { return QString("%1").arg(v, 2, 10, QChar('0')); };
    for (int r = 0; r < 16; ++r) {
        // Even rows get the fixed mark 's', odd rows 'm'; 'u' marks every row in use.
        const QString fix = r % 2 == 0 ? " u s" : " u m";
        // The third argument is true only for the last line of each table. Traced for r = 3:
        // temperature "03:103 u m" and time "03:03.30 u m" must fill panel row 4 with "103" and
        // "03:30".
        ASSERT_TRUE(m().ApplyReply(reply::TemperatureTableLine, two(r) + ":" + QString::number(100 + r) + fix, r == 15)) << r;
        ASSERT_TRUE(m().ApplyReply(reply::TimeTableLine, two(r) + ":" + two(r) + ".30" + fix, r == 15)) << r;
    }
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i + 1);
        const size_t k = size_t(i);
        const bool fixed = i % 2 == 0;
        EXPECT_EQ(s().edi_b2_us_t[k]->text(), QString::number(100 + i));
        EXPECT_TRUE(s().chb_b2_us_tu[k]->isChecked() && s().edi_b2_us_t[k]->isEnabled());
        EXPECT_EQ(s().chb_b2_us_ts[k]->isChecked(), fixed);
        EXPECT_EQ(s().edi_b1_us_z[k]->isEnabled(), fixed);
        EXPECT_EQ(s().edi_b2_us_z[k]->isEnabled(), fixed);
        EXPECT_EQ(s().edi_b2_us_c[k]->text(), two(i) + ":30");
        EXPECT_TRUE(s().chb_b2_us_cu[k]->isChecked());
        EXPECT_EQ(s().chb_b2_us_cs[k]->isChecked(), fixed);
    }
    // A row out of use empties its own row only.
    ASSERT_TRUE(m().ApplyReply(reply::TemperatureTableLine, "05:0 n m", true));
    EXPECT_EQ(s().edi_b2_us_t[5]->text(), "");
    EXPECT_FALSE(s().chb_b2_us_tu[5]->isChecked() || s().edi_b2_us_t[5]->isEnabled());
    EXPECT_EQ(s().edi_b2_us_t[4]->text(), "104");
    EXPECT_EQ(s().edi_b2_us_t[6]->text(), "106");
}

TEST_F(ServicePanelTest, EveryRowControlIsFoundByItsBuiltName)
{
    startWithoutInstrument();
    // The parameter fields look up controls by their built names: a prefix plus the 1-based row
    // number.
    const PanelFields& f = m().areas().parameterFields;
    // Every row control by its built name, of the kind its prefix says.
    for (int n = 1; n <= 16; ++n) {
        // The four row edits and the four row boxes must exist for every row, each of the widget
        // type its prefix names.
        for (const char* edit : {"edi_b2_us_t", "edi_b1_us_z", "edi_b2_us_z", "edi_b2_us_c"})
            EXPECT_NE(f.get<QLineEdit>(edit + QString::number(n)), nullptr) << edit << n;
        for (const char* box : {"chb_b2_us_tu", "chb_b2_us_ts", "chb_b2_us_cu", "chb_b2_us_cs"})
            EXPECT_NE(f.get<CheckBox>(box + QString::number(n)), nullptr) << box << n;
    }
    for (const char* d : {"dtp_b2_us_dp", "dtp_b2_us_ds", "dtp_b1_us_data", "dtp_b2_us_data", "dtp_b1_us_d1",
                          "dtp_b2_us_d1"}) {
        ASSERT_NE(f.get<QDateEdit>(d), nullptr) << d;
        // Every date starts as the null date, not today's date.
        EXPECT_EQ(f.date(d), fmt::NullDate()) << d;
    }
    for (const char* e : {"edi_b2_us_sn", "edi_b2_us_v", "edi_b1_us_a", "edi_b2_us_b", "edi_b1_us_idwz",
                          "edi_b2_us_idwzp"})
        EXPECT_NE(f.get<QLineEdit>(e), nullptr) << e;
    EXPECT_NE(f.get<QPlainTextEdit>("mem_b2_us_err"), nullptr);

}

TEST_F(ServicePanelTest, TheTableRepliesFillTheServiceRowsOfTheirEntries)
{
    // The instrument's rows "02:37 u s" and "05:90 u m", the fixed row's measured values, its production date:
    // the read's replies go through the dispatcher into the rows of their entry numbers.
    startWith(InstrumentKind::SecondFamily);
    // Changes the simulated instrument's tables before the read, so the read returns exactly these
    // entries.
    InstrumentModel& model = sim->model();
    model.temps = {};
    // Entry 2 is fixed and entry 5 is not. They must land in panel rows 3 and 6, and the rows
    // between them stay empty.
    model.temps[2] = {37, true, true};
    model.temps[5] = {90, true, false};
    // Measured values are held in tenths: 369 shows as "36.9" and 371 as "37.1".
    model.blocks[0].measured[2] = 369;
    model.blocks[1].measured[2] = 371;
    model.productionDate = QDate(2024, 1, 16);
    // The rows from the read at start are cleared first, so only this read can have filled them.
    for (int block : {1, 2})
        s().ClearServiceTable(block);
    m().btn_u_odczClick();
    h.sched.advance(30000);
    const PanelFields& f = m().areas().parameterFields;
    EXPECT_EQ(f.text("edi_b2_us_t3"), "37");
    EXPECT_TRUE(f.checked("chb_b2_us_tu3") && f.checked("chb_b2_us_ts3"));
    EXPECT_TRUE(f.enabled("edi_b2_us_t3") && f.enabled("chb_b2_us_ts3"));
    EXPECT_EQ(f.text("edi_b1_us_z3"), "36.9");
    EXPECT_EQ(f.text("edi_b2_us_z3"), "37.1");
    EXPECT_EQ(f.color("edi_b1_us_z3"), clWindow);
    EXPECT_TRUE(f.enabled("edi_b2_us_z3"));
    EXPECT_EQ(f.text("edi_b2_us_t6"), "90");
    EXPECT_TRUE(f.checked("chb_b2_us_tu6"));
    EXPECT_FALSE(f.checked("chb_b2_us_ts6"));
    // Row 6 is not fixed, so its measured edits stay closed and grey.
    EXPECT_EQ(f.color("edi_b1_us_z6"), clBtnFace);
    EXPECT_FALSE(f.enabled("edi_b2_us_z6"));
    for (const char* untouched : {"edi_b2_us_t1", "edi_b2_us_t4", "edi_b2_us_t7"})
        EXPECT_EQ(f.text(untouched), "") << untouched;
    EXPECT_EQ(s().dtp_b2_us_dp->date(), QDate(2024, 1, 16));
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
}

// Compaction must carry a row's fixed mark and measured texts along when the row moves, and reopen
// each moved row's measured edits according to its own state.
TEST_F(ServicePanelTest, CompactionMovesRowsAndTheirMeasuredStateWithThem)
{
    startWithoutInstrument();
    probe(m().link()).TypeR7 = true; // two blocks: both measured values move
    tempRow(1, "50", false);
    tempRow(2, "37", true, "36.9", "37.1");
    tempRow(3, "100", false);
    tempRow(4, "40", true, "40.2", "39.9");
    tempRow(6, "80", true, "79.5", "80.5");
    // Row 6 is unchecked after it was filled, so compaction drops it. Row 5 was never used.
    s().chb_b2_us_tu[5]->setChecked(false); // row 6 taken out of use: dropped, boxes and texts cleared
    // The argument is the block whose table is compacted.
    s().CompactServiceTemperatures(2);

    const struct {
        const char* t;
        bool fixed;
        const char *m1, *m2;
    } rows[] = {{"37", true, "36.9", "37.1"}, {"40", true, "40.2", "39.9"}, {"50", false, "", ""},
                {"100", false, "", ""}};
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i + 1);
        const bool used = i < std::size(rows);
        EXPECT_EQ(s().chb_b2_us_tu[i]->isChecked(), used);
        EXPECT_EQ(s().edi_b2_us_t[i]->text(), used ? rows[i].t : "");
        EXPECT_EQ(s().chb_b2_us_ts[i]->isChecked(), used && rows[i].fixed);
        EXPECT_EQ(s().edi_b1_us_z[i]->text(), used ? rows[i].m1 : "");
        EXPECT_EQ(s().edi_b2_us_z[i]->text(), used ? rows[i].m2 : "");
        // Each row's measured edits follow its own fixed box, not the position's former state.
        const bool open = used && rows[i].fixed;
        EXPECT_EQ(s().edi_b1_us_z[i]->isEnabled(), open);
        EXPECT_EQ(colorOf(s().edi_b2_us_z[i]), open ? clWindow : clBtnFace);
    }

    // Times sort by the clock, with "cont" last, unless a row is fixed.
    timeRow(1, "12:00", false);
    timeRow(2, "cont", false);
    timeRow(3, "06:30", false);
    s().CompactServiceTimes(2);
    EXPECT_EQ(s().edi_b2_us_c[0]->text(), "06:30");
    EXPECT_EQ(s().edi_b2_us_c[1]->text(), "12:00");
    EXPECT_EQ(s().edi_b2_us_c[2]->text(), "cont");
}

TEST_F(ServicePanelTest, ClearingEachBlockEmptiesItsPart)
{
    startWithoutInstrument();
    // Fills a row in both tables and both blocks' coefficients and dates, then clears one block at
    // a time and checks what each clear leaves behind.
    tempRow(1, "37", true, "36.9", "37.1");
    timeRow(1, "12:00", true);
    for (size_t b = 0; b < 2; ++b) {
        s().edi_us_a[b]->setText("1.0");
        s().edi_us_b[b]->setText("0.1");
        s().dtp_us_data[b]->setDate(QDate(2025, 5, 5));
        s().dtp_us_d1[b]->setDate(QDate(2025, 5, 6));
    }
    s().edi_b2_us_sn->setText("trk0001");
    s().edi_b2_us_v->setText("2.181");
    s().dtp_b2_us_dp->setDate(QDate(2024, 1, 1));

    // Clearing block 1 empties block 1's measured value, A and dates only. The shared table, block
    // 2's values and the serial stay.
    s().ClearServiceTable(1);
    EXPECT_EQ(s().edi_b1_us_z[0]->text(), "");
    EXPECT_FALSE(s().edi_b1_us_z[0]->isEnabled());
    EXPECT_EQ(s().edi_b2_us_z[0]->text(), "37.1");
    EXPECT_TRUE(s().chb_b2_us_tu[0]->isChecked());
    EXPECT_EQ(s().edi_us_a[0]->text(), "");
    EXPECT_EQ(s().dtp_us_d1[0]->date(), fmt::NullDate());
    EXPECT_EQ(s().edi_us_a[1]->text(), "1.0");
    EXPECT_EQ(s().edi_b2_us_sn->text(), "trk0001");

    // Clearing block 2 also empties the shared rows, the serial, the version and block 2's
    // coefficients and dates. The fixed box closes again.
    s().ClearServiceTable(2);
    EXPECT_FALSE(s().chb_b2_us_tu[0]->isChecked() || s().chb_b2_us_ts[0]->isChecked());
    EXPECT_FALSE(s().chb_b2_us_cu[0]->isChecked() || s().chb_b2_us_cs[0]->isChecked());
    EXPECT_EQ(s().edi_b2_us_t[0]->text() + s().edi_b2_us_c[0]->text() + s().edi_b2_us_z[0]->text(), "");
    EXPECT_FALSE(s().chb_b2_us_ts[0]->isEnabled());
    EXPECT_EQ(s().edi_b2_us_sn->text() + s().edi_b2_us_v->text() + s().edi_us_a[1]->text(), "");
    for (QDateEdit* d : {s().dtp_b2_us_dp, s().dtp_b2_us_ds, s().dtp_us_data[1], s().dtp_us_d1[1]})
        EXPECT_EQ(d->date(), fmt::NullDate()) << d->objectName().toStdString();
}

TEST_F(ServicePanelTest, SerialPlusStartsFromDraloIniAndStopsAt9999)
{
    startWithoutInstrument();
    // No serial and no dralo.ini: the default, then one up, in the same click.
    s().SpeedButton17->click();
    EXPECT_EQ(s().edi_b2_us_sn->text(), "trk0002");

    s().edi_b2_us_sn->clear();
    // The stored serial "abc0041" is read back and raised by one to "abc0042", without a message.
    h.writeFile("dralo.ini", "[conf]\nsn=abc0041\n");
    s().SpeedButton17->click();
    EXPECT_EQ(s().edi_b2_us_sn->text(), "abc0042");
    EXPECT_TRUE(h.ui.messages().isEmpty());

    s().edi_b2_us_sn->setText("trk9999");
    // At "trk9999" the serial stays, and one message names it, with the serial after the text.
    s().SpeedButton17->click();
    EXPECT_EQ(s().edi_b2_us_sn->text(), "trk9999");
    EXPECT_EQ(h.ui.messages(), QStringList{m().GetText(keys::ServiceSerialAtEnd) + " trk9999"});

    // Not a serial of this form: left as it is, without a word.
    s().edi_b2_us_sn->setText("Q12");
    // A text that is not a serial of this form is left alone. The message count stays at the one
    // from before.
    s().SpeedButton17->click();
    EXPECT_EQ(s().edi_b2_us_sn->text(), "Q12");
    EXPECT_EQ(h.ui.messages().size(), 1);
}

TEST_F(ServicePanelTest, TodaySetsTheCalpDatesFromFirmware22On)
{
    startWithoutInstrument();
    // The scheduler's wall clock gives today's date, so the test does not depend on the machine's
    // clock.
    const QDate today = Scheduler::current().wallNow().date();
    // For each firmware version, the four base dates are always set. The two calp dates are set
    // only from 2.2 on; "2.18" and an empty version leave them null.
    for (const auto& [version, calp] : {std::pair{"2.18", false}, std::pair{"2.2", true}, std::pair{"", false}}) {
        SCOPED_TRACE(version);
        // Each round resets all six dates to null first, so a date set in an earlier round cannot
        // pass.
        for (QDateEdit* d : {s().dtp_b2_us_dp, s().dtp_b2_us_ds, s().dtp_us_data[0], s().dtp_us_data[1],
                             s().dtp_us_d1[0], s().dtp_us_d1[1]})
            d->setDate(fmt::NullDate());
        probe(m().session()).FirmwareVersion = version;
        s().spbDzisiaj->click();
        for (QDateEdit* d : {s().dtp_b2_us_dp, s().dtp_b2_us_ds, s().dtp_us_data[0], s().dtp_us_data[1]})
            EXPECT_EQ(d->date(), today) << d->objectName().toStdString();
        for (QDateEdit* d : s().dtp_us_d1)
            EXPECT_EQ(d->date(), calp ? today : fmt::NullDate()) << d->objectName().toStdString();
    }
}

TEST_F(ServicePanelTest, TheTranslationFindsEveryControlOfThePanel)
{
    startWithoutInstrument();
    m().Translate();
    // After Translate each caption matches the text for its section and key, which proves the
    // translation found the control.
    EXPECT_EQ(s().lab_us2_temp->text(), m().GetText("panDraloSerwis", "labTemperatura"));
    EXPECT_EQ(s().lab_us2_idwzp->text(), m().GetText("panDraloSerwis", "labIdWz"));
    EXPECT_EQ(s().rbt_b2_us_buzer_wl->text(), m().GetText("panDraloSerwis", "chbOn"));
    // Translating does not change the buzzer choice; off stays checked, as the form starts.
    EXPECT_TRUE(s().rbt_b2_us_buzer_wyl->isChecked()); // as the form starts
}

// ---- against the simulated instrument

TEST_F(ServicePanelTest, TheSendWritesExactlyTheseFramesInOrder)
{
    struct Case {
        const char* what;
        InstrumentKind kind;
        QString firmware;
    };
    // Each case runs the same form against one instrument family and firmware version, in its own
    // fresh program.
    for (const Case& c : {Case{"one block", InstrumentKind::FirstFamily, "2.181"},
                          Case{"two blocks", InstrumentKind::SecondFamily, "2.2"},
                          Case{"firmware without identifiers", InstrumentKind::FirstFamily, "2.18"}}) {
        SCOPED_TRACE(c.what);
        Rig t; // a fresh program each
        t.startWith(c.kind, c.firmware);
        ServicePanel& p = t.s();
        const bool two = c.kind == InstrumentKind::SecondFamily;
        p.edi_b2_us_sn->setText("trk0005");
        // Row 1 is not fixed, so its measured texts must not be sent.
        t.tempRow(1, "50", false, "49.1", "49.2"); // not fixed: its measured texts are not sent
        t.tempRow(2, "37", true, "36.9", "37.1");
        t.tempRow(3, "80", false);
        // Row 3 is taken out of use and dropped before the send. Only three temperature rows go
        // out.
        p.chb_b2_us_tu[2]->setChecked(false); // taken out of use: dropped
        t.tempRow(4, "40", true, "40.2", "40.0");
        t.timeRow(1, "12:00", false);
        t.timeRow(2, "cont", true);
        p.dtp_b2_us_dp->setDate(QDate(2024, 2, 3));
        p.dtp_b2_us_ds->setDate(QDate(2025, 6, 7));
        p.rbt_b2_us_buzer_wl->setChecked(true);
        // Call and calp dates per block. Block 2's dates are sent only to a two-block instrument.
        const std::array<QDate, 2> call{QDate(2025, 1, 2), QDate(2025, 1, 3)}, calp{QDate(2025, 2, 4), QDate(2025, 2, 5)};
        for (size_t b = 0; b < 2; ++b) {
            p.edi_us_a[b]->setText(b == 0 ? "1.0023" : "0.9981");
            p.edi_us_b[b]->setText(b == 0 ? "-0.25" : "0.125");
            p.dtp_us_data[b]->setDate(call[b]);
            p.dtp_us_d1[b]->setDate(calp[b]);
            // Identifiers of up to six characters, the most the wire takes.
            p.edi_us_idwz[b]->setText(b == 0 ? "WZ1234" : "WZ2"); // six, as the wire carries
            p.edi_us_idwzp[b]->setText(b == 0 ? "P1" : "P2");
        }

        // The expected frames, in order. Serial first. Then temperatures after compaction: fixed
        // 37 and 40 ('us'), then 50 ('um'). Then the unused rows, then block 1's measured values
        // in tenths, "zd10369" for row 0 and 36.9.
        QStringList expected{"zftrk0005", "zt0us37", "zt1us40", "zt2um50"};
        expected << unusedRows(4, false) << "zd10369" << "zd11402" << "zw1" + ddmmyy(calp[0]);
        if (two)
            expected << "zd20371" << "zd21400" << "zw2" + ddmmyy(calp[1]);
        // After the measured values and calp dates come times: the fixed "cont" first as 9960,
        // then 12:00. Then the production date in ddMMyy (3 Feb 2024 gives "030224"), "zo1", then
        // block 1's A and B.
        expected << "zc0us9960" << "zc1um1200" << unusedRows(3, true) << "zp030224" << "zo1" << "za11.0023"
                 << "zb1-0.25";
        if (two)
            expected << "za20.9981" << "zb20.125";
        expected << "zk1" + ddmmyy(call[0]);
        if (two)
            expected << "zk2" + ddmmyy(call[1]);
        expected << "zs070625";
        // The identifier frames go out only with firmware that keeps them. "2.18" is the case
        // without them.
        if (c.firmware != "2.18") {
            expected << "zq10WZ1234";
            if (two)
                expected << "zq20WZ2";
            expected << "zq11P1";
            if (two)
                expected << "zq21P2";
        }
        EXPECT_EQ(t.sendAndCollect(), expected);
        EXPECT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join(" | ").toStdString();
        // The sent serial is stored back in dralo.ini, written with CRLF line ends.
        EXPECT_EQ(t.h.readFile("dralo.ini"), "[conf]\r\nsn=trk0005\r\n");
    }
}

TEST_F(ServicePanelTest, ASentTableComesBackInTheNextRead)
{
    startWith(InstrumentKind::SecondFamily);
    s().edi_b2_us_sn->setText("trk0777");
    // Row 1 is fixed with measured values in both blocks; row 2 is in use but not fixed.
    tempRow(1, "95", true, "94.6", "95.3");
    tempRow(2, "45", false);
    timeRow(1, "01:30", false);
    for (size_t b = 0; b < 2; ++b) {
        s().edi_us_a[b]->setText("1.01");
        s().edi_us_b[b]->setText("-0.5");
    }
    sendAndCollect();
    ASSERT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();

    // Only the replies of the next read are kept, so every line checked below comes from that
    // read.
    replies.clear();
    m().btn_u_odczClick();
    h.sched.advance(30000);
    const QString read = QString::fromLatin1(replies);
    // The reply lines hold what was sent. 95 fixed and 45 not; the unused row "02:0 n m"; 01:30
    // and an empty time row; A and B; block 1's 94.6 as "00:946".
    for (const char* line : {"Numer fabryczny: trk0777", "00:95 u s", "01:45 u m", "02:0 n m", "00:01.30 u m",
                             "01:00.00 n m", "A: 1.01", "B: -0.5", "00:946", "01:0"})
        EXPECT_TRUE(read.contains(line)) << line;
    // Block 2's measured value of the fixed row, in block 2's part of the calibration reply.
    EXPECT_TRUE(read.mid(read.indexOf("Blok 2")).contains("00:953")) << read.toStdString();
}

// ---- tables the instrument answers in the user form

// The instrument found and read, then the service login typed into its box, as a user does; the login reads
// the service panel.
void LogInToService(Rig& t, InstrumentKind kind, InstrumentModel::TableForm form)
{
    // Stores a hash of the login code in installation.ini, so the code typed below is accepted as
    // the service login.
    t.h.writeFile("installation.ini", "[access]\nServiceCode1=" + InstallSettings::hashCode("s1", "qmbeoW") + "\n");
    t.sim = &t.h.createWithInstrument(kind);
    // The table form decides whether the simulated instrument answers its table reads in the
    // short, user form or the long, service form.
    t.sim->model().tableForm = form;
    t.h.sched.advance(20000);
    // The scripted UI answers the next dialog with OK after typing the code into its Edit1 box.
    t.h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("qmbeoW"); });
    // A mouse press on the status bar at position 220 opens the login dialog.
    t.m().stb_statusMouseDown(220);
    t.h.sched.advance(20000);
    // A visible service panel shows the login went through and its read started.
    ASSERT_TRUE(control<QWidget>(t.m(), "pan_v_serwis")->isVisible());
    ASSERT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join(" | ").toStdString();
}

QStringList TableWrites(const QStringList& writes)
{
    // Keeps only the temperature ("zt") and time ("zc") writes.
    return writes.filter(QRegularExpression("^z[tc]"));
}

TEST(ServiceUserForm, TheServiceSendWritesOnlyRowsReadAsServiceRows)
{
    // All four pairs of family and table form, each in a fresh program.
    for (InstrumentKind kind : {InstrumentKind::FirstFamily, InstrumentKind::SecondFamily})
        for (auto form : {InstrumentModel::TableForm::Short, InstrumentModel::TableForm::Long}) {
            const bool user = form == InstrumentModel::TableForm::Short;
            SCOPED_TRACE(std::string(kind == InstrumentKind::FirstFamily ? "rk" : "r7") + (user ? " user" : " service") + " form");
            Rig t;
            LogInToService(t, kind, form);
            // Clicks a button and returns the writes that followed. UI calls are dropped first, so
            // messages are counted per click.
            const auto click = [&t](QAbstractButton* b) {
                const qsizetype from = t.sim->requests().size();
                t.h.ui.calls.clear();
                b->click();
                t.h.sched.advance(30000);
                return t.writesFrom(from);
            };
            auto* send = control<QPushButton>(t.m(), "btn_u_zap");
            // The read completed for the settings; for the service rows only in the service form.
            EXPECT_TRUE(t.m().areas().actions->ReadComplete(actions::Panel::Settings));
            // Settings are read completely either way. The service rows count as read only when
            // the tables came back in the service form.
            EXPECT_EQ(t.m().areas().actions->ReadComplete(actions::Panel::Service), !user);
            if (!user) {
                // The simulated instrument's tables as it holds them, every row.
                EXPECT_EQ(TableWrites(click(send)),
                          QStringList({"zt0us37", "zt1us50", "zt2um65", "zt3um95", "zt4um100", "zt5um120"}) +
                              Rig::unusedRows(7, false) +
                              QStringList({"zc0us0010", "zc1us0030", "zc2um0100", "zc3um0200", "zc4um9960"}) +
                              Rig::unusedRows(6, true));
                EXPECT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join(" | ").toStdString();
                continue;
            }
            // Neither the send nor the action button writes a thing, and each names the cause.
            const QString refusal = t.m().GetText(keys::ServiceUserForm) + " " +
                                    t.m().GetText(keys::ReadTemperatureTable) + ", " +
                                    t.m().GetText(keys::ReadTimeTable) + ".";
            // Both the panel's send button and the report tool button must refuse with the same
            // single message and no writes.
            for (QAbstractButton* b : {static_cast<QAbstractButton*>(send),
                                       static_cast<QAbstractButton*>(control<QToolButton>(t.m(), "spb_raport"))}) {
                EXPECT_EQ(click(b), QStringList()) << b->objectName().toStdString();
                EXPECT_EQ(t.h.ui.messages(), QStringList{refusal}) << b->objectName().toStdString();
            }
            // The instrument's first temperature is unchanged, so nothing reached its tables.
            EXPECT_EQ(t.sim->model().temps[0].value, 37);
            // The same instrument's settings entries still go out from the settings panel.
            control<QToolButton>(t.m(), "SpeedButton16")->click();
            control<QPushButton>(t.m(), "btn_v_Ustawienia")->click();
            t.h.sched.advance(10000);
            const QStringList settings = click(send);
            EXPECT_TRUE(settings.contains("zm265")) << settings.join(" ").toStdString();
            EXPECT_EQ(TableWrites(settings), QStringList());
            EXPECT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join(" | ").toStdString();
        }
}

TEST(ServiceUserForm, ASendThatReadsAgainAndMeetsTheUserFormSaysSoAndWritesNothing)
{
    Rig t;
    LogInToService(t, InstrumentKind::FirstFamily, InstrumentModel::TableForm::Long);
    auto* send = control<QPushButton>(t.m(), "btn_u_zap");
    send->click(); // goes, and leaves the tables to be read again
    t.h.sched.advance(30000);
    ASSERT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join(" | ").toStdString();
    // The instrument now answers its table reads in the user form.
    t.sim->model().tableForm = InstrumentModel::TableForm::Short;
    const qsizetype from = t.sim->requests().size();
    send->click();
    t.h.sched.advance(30000);
    // The send reads the tables again ("ot") before writing. It meets the user form, so it writes
    // nothing and gives the refusal.
    EXPECT_TRUE(t.sim->requests().mid(from).contains("ot")) << "read again";
    EXPECT_EQ(t.writesFrom(from), QStringList());
    EXPECT_EQ(t.h.ui.messages(), QStringList{t.m().GetText(keys::ServiceUserForm) + " " +
                                             t.m().GetText(keys::ReadTemperatureTable) + ", " +
                                             t.m().GetText(keys::ReadTimeTable) + "."});
    // Answered in the service form again, a read makes the send go.
    t.sim->model().tableForm = InstrumentModel::TableForm::Long;
    // A read in the service form makes the tables sendable again.
    control<QPushButton>(t.m(), "btn_u_odcz")->click();
    t.h.sched.advance(30000);
    const qsizetype again = t.sim->requests().size();
    t.h.ui.calls.clear();
    send->click();
    t.h.sched.advance(30000);
    // 32 writes: 16 temperature rows and 16 time rows.
    EXPECT_EQ(TableWrites(t.writesFrom(again)).size(), 32);
    EXPECT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join(" | ").toStdString();
}

TEST_F(ServicePanelTest, ARefusedValueStopsTheSendBeforeTheFirstWriteAndNamesTheField)
{
    // Each case gives a label, one change that makes a value refusable, the message key expected,
    // and the field name built from caption keys.
    const struct {
        const char* what;
        std::function<void(Rig&)> fill;
        TextKey message;
        QString field; // built from the panel's captions
    } cases[] = {
        {"in-use temperature left empty", [](Rig& t) { t.tempRow(3, "", false); },
         keys::ServiceEmptyValue, "labTemperatura 3"},
        {"temperature with decimals", [](Rig& t) { t.tempRow(2, "37.5", false); },
         keys::ServiceNotWholeDegrees, "labTemperatura 2"},
        {"time as 7:30", [](Rig& t) { t.timeRow(4, "7:30", false); }, keys::ServiceNotATime,
         "labCzas 4"},
        {"measured value pasted as text", [](Rig& t) { t.tempRow(1, "37", true, "36.9x"); },
         keys::ServiceNotANumber, "labTemperatura 1, labZmierzona1 (grbBlok1)"},
        {"A too long", [](Rig& t) { t.s().edi_us_a[0]->setText("1.00000001"); },
         keys::ServiceBadCoefficient, "labA (grbBlok1)"},
        {"serial with a control character", [](Rig& t) { t.s().edi_b2_us_sn->setText("trk\x01" "001"); },
         keys::ServiceControlCharacters, "labNrSeryjny"},
        {"identifier with a tab", [](Rig& t) { t.s().edi_us_idwzp[0]->setText("P\t1"); },
         keys::ServiceControlCharacters, "labIdWz labCALP (grbBlok1)"},
        // Loaded or set by code past the edit's rules: refused, never cut or rounded on the way.
        {"measured value with hundredths", [](Rig& t) { t.tempRow(1, "37", true, "36.95"); },
         keys::MoreThanTenths, "labTemperatura 1, labZmierzona1 (grbBlok1)"},
        {"identifier of 8 characters", [](Rig& t) { t.s().edi_us_idwz[0]->setText("WZ-12345"); },
         keys::TooWide, "labIdWz labCALL (grbBlok1) (6)"},
        {"serial the code page cannot carry", [](Rig& t) { t.s().edi_b2_us_sn->setText(u8"trk\u03A9001"); },
         keys::Uncarried, u8"\u03A9. Field: labNrSeryjny"},
        {"identifier the code page cannot carry", [](Rig& t) { t.s().edi_us_idwzp[0]->setText(u8"P\u4E2D1"); },
         keys::Uncarried, u8"\u4E2D. Field: labIdWz labCALP (grbBlok1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        t.startWith(InstrumentKind::FirstFamily);
        // An old serial in dralo.ini shows whether the refused send touched it.
        t.h.writeFile("dralo.ini", "[conf]\nsn=old0001\n");
        t.s().edi_b2_us_sn->setText("trk0005");
        // Block 1's coefficients and a fixed row with a measured value make the rest of the form
        // valid, so only the case's own change is refused.
        t.s().edi_us_a[0]->setText("1.0");
        t.s().edi_us_b[0]->setText("0.0");
        t.tempRow(1, "37", true, "36.9");
        c.fill(t);
        // A copy of the instrument's state before the send, to check the refused send changed
        // nothing.
        const InstrumentModel before = t.sim->model();
        // No frame at all goes out: the check runs before the first write.
        EXPECT_EQ(t.sendAndCollect(), QStringList());
        // The field's name from the panel's own captions, in the language in use.
        QString field = c.field;
        for (const char* key : {"labTemperatura", "labCzas", "labZmierzona1", "labA", "labNrSeryjny", "labIdWz",
                                "labCALP", "labCALL"})
            field.replace(key, t.m().GetText("panDraloSerwis", key));
        field.replace("grbBlok1", t.m().GetText(keys::Block1Caption));
        EXPECT_EQ(t.h.ui.messages(), QStringList{t.m().GetText(c.message) + " " + field});
        // Neither the instrument's serial nor dralo.ini changed.
        EXPECT_EQ(t.sim->model().serial, before.serial);
        EXPECT_EQ(t.h.readFile("dralo.ini"), "[conf]\r\nsn=old0001\r\n");
        // Nothing was compacted either: the table shows what the user typed.
        EXPECT_TRUE(t.s().chb_b2_us_tu[0]->isChecked());
    }
}

TEST_F(ServicePanelTest, ASerialOfAnyLengthButSevenIsNotSentAndTheRestGoesOn)
{
    // Every row out of use, no dates set: the frames of the send after the serial, as the instrument gets them.
    const QStringList rest{
        "zt0nm0",    "zt1nm0",    "zt2nm0",    "zt3nm0",    "zt4nm0",    "zt5nm0",     "zt6nm0",     "zt7nm0",
        "zt8nm0",    "zt9nm0",    "ztAnm0",    "ztBnm0",    "ztCnm0",    "ztDnm0",     "ztEnm0",     "ztFnm0",
        "zw1010101", "zc0nm0000", "zc1nm0000", "zc2nm0000", "zc3nm0000", "zc4nm0000",  "zc5nm0000",  "zc6nm0000",
        "zc7nm0000", "zc8nm0000", "zc9nm0000", "zcAnm0000", "zcBnm0000", "zcCnm0000",  "zcDnm0000",  "zcEnm0000",
        "zcFnm0000", "zp010101",  "zo1",       "za11.0",    "zb10.0",    "zk1010101",  "zs010101",   "zq10WZ-123",
        "zq11P-77"};
    struct Case {
        const char* what;
        const char* serial;
        bool sent;
    };
    // Set as a snapshot or the instrument's reply fills the edit: only a serial of 7 characters goes out.
    for (const Case& c : {Case{"six characters", "trk010", false}, Case{"eight characters", "trk01000", false},
                          Case{"seven characters", "trk0100", true}}) {
        SCOPED_TRACE(c.what);
        Rig t; // a fresh program each
        t.startWith(InstrumentKind::FirstFamily);
        t.h.writeFile("dralo.ini", "[conf]\nsn=old0001\n");
        t.s().edi_b2_us_sn->setText(c.serial);
        t.s().edi_us_a[0]->setText("1.0");
        t.s().edi_us_b[0]->setText("0.0");
        t.s().edi_us_idwz[0]->setText("WZ-123");
        t.s().edi_us_idwzp[0]->setText("P-77");
        const QStringList writes = t.sendAndCollect();
        EXPECT_EQ(t.s().edi_b2_us_sn->text(), c.serial); // never cut
        if (c.sent) {
            EXPECT_EQ(writes, QStringList{"zftrk0100"} + rest);
            EXPECT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join(" | ").toStdString();
            EXPECT_EQ(t.h.readFile("dralo.ini"), "[conf]\r\nsn=trk0100\r\n");
            EXPECT_EQ(t.sim->model().serial, "trk0100");
        } else {
            EXPECT_EQ(writes, rest);
            // One message, kom05, for the skipped serial. The rest of the send raises nothing
            // more.
            EXPECT_EQ(t.h.ui.messages(), QStringList{t.m().GetText(keys::kom05)});
            EXPECT_EQ(t.h.readFile("dralo.ini"), "[conf]\r\nsn=old0001\r\n");
            // The instrument keeps the serial it had before; the edit's serial never reached it.
            EXPECT_EQ(t.sim->model().serial, "T240001");
        }
    }
}

TEST_F(ServicePanelTest, ErrorRegisterReadAndEraseThroughTheirButtons)
{
    startWith(InstrumentKind::FirstFamily);
    // Two entries in the simulated error register, so the read, the erase and the read-back each
    // have something to act on.
    sim->model().errorRegister = {12, 7};
    // Stale text in the memo shows whether a new read empties it at once.
    s().mem_b2_us_err->setPlainText("stale");
    const qsizetype from = sim->requests().size();
    // The shell's hook (the login and the action button call it) is the panel's button.
    m().btn_us2_odczrejblClick();
    EXPECT_EQ(s().mem_b2_us_err->toPlainText(), ""); // the last read's text does not pass for this one
    h.sched.advance(2000);
    s().btn_us2_kasuj->click();
    h.sched.advance(3000);
    QStringList asked;
    // The "oh" polls keep going throughout, so they are left out. What remains is the read, the
    // erase and the read after the erase.
    for (qsizetype i = from; i < sim->requests().size(); ++i)
        if (sim->requests()[i] != "oh")
            asked << QString::fromLatin1(sim->requests()[i]);
    EXPECT_EQ(asked, (QStringList{"om", "ze", "om"}));
    EXPECT_TRUE(sim->model().errorRegister.isEmpty());
    EXPECT_TRUE(h.ui.messages().isEmpty());

    // A send that fails: its one message, and no read-back that would fail with a second.
    idle();
    h.port->failWrite = true;
    h.ui.calls.clear();
    s().btn_us2_kasuj->click();
    // The failed write gives exactly one message (kom17). No read-back follows to fail a second
    // time.
    EXPECT_EQ(h.ui.messages(), QStringList{m().GetText(keys::kom17)});
}

TEST_F(ServicePanelTest, TheBuzzerReplySetsTheServiceButtonsUntilTheUserChooses)
{
    startWith(InstrumentKind::FirstFamily);
    for (const bool on : {false, true}) {
        // AcceptBuzzerReply is set before each status request. The reply then moves the radio
        // buttons to the instrument's buzzer state, both off and on.
        sim->model().buzzer = on;
        probe(m().session()).AcceptBuzzerReply = true;
        m().link().RequestStatus();
        h.sched.advance(2000);
        EXPECT_EQ(s().rbt_b2_us_buzer_wl->isChecked(), on);
        EXPECT_EQ(s().rbt_b2_us_buzer_wyl->isChecked(), !on);
    }

    // Choosing in the panel clears AcceptBuzzerReply. A later reply that says on leaves the user's
    // off choice alone.
    s().rbt_b2_us_buzer_wyl->click();
    EXPECT_FALSE(m().session().AcceptBuzzerReply());
    sim->model().buzzer = true;
    m().link().RequestStatus();
    h.sched.advance(2000);
    EXPECT_TRUE(s().rbt_b2_us_buzer_wyl->isChecked());
}

TEST_F(ServicePanelTest, TheReadButtonAndTheTimeCaptionAskTheInstrument)
{
    startWith(InstrumentKind::FirstFamily);
    const qsizetype from = sim->requests().size();
    // A left-button release on the time caption is what makes it ask the instrument.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(s().lab_us2_czas, &click);
    h.sched.advance(2000);
    s().SpeedButton1->click();
    h.sched.advance(10000);
    QStringList asked;
    for (qsizetype i = from; i < sim->requests().size(); ++i)
        asked << QString::fromLatin1(sim->requests()[i]);
    // The polls keep going, so they are removed before the order is checked.
    asked.removeAll("oh"); // the polls go on
    ASSERT_FALSE(asked.isEmpty());
    // The caption's request, "os", goes first. The read button's sequence follows it, with more
    // than three requests in all.
    EXPECT_EQ(asked.first(), "os");
    EXPECT_GT(asked.size(), 3); // then the read action's whole sequence
}

} // namespace
