// The user settings panel: its rules, the data-table replies, and the read and send against the simulated
// instrument on virtual time.
#include "support/instrument_probe.h"
#include "panels/parameters/SettingsPanel.h"
#include "instrument/replies.h"
#include "link/reply_codes.h"
#include "panels/dialogs/TfrmPasek.h"
#include "instrument_sim.h"
#include "support/program_fixture.h"
#include "link/reply_codes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using settings::SortUserEntries;

// ---- rules

SettingsTable Table(const std::vector<std::array<QString, 8>>& rows)
{
    // Each given row is copied into cells from index 0 on, and cells with no given row keep their
    // default. Entry numbers in the sorting cases therefore name the rows in the order they are
    // given: entry 1 is the first listed row.
    SettingsTable t;
    for (size_t i = 0; i < rows.size(); ++i)
        t.cells[i] = rows[i];
    return t;
}

// Each case gives the rows as they stand, the row numbers that are user entries, and the rows
// after sorting. Only entry positions are reordered, and a temperature's other columns travel with
// it. An empty entry sorts after every number, and a fixed row never joins in. With a single entry
// there is nothing to swap, so the fixed 40 above the user's 30 stays where it is.
TEST(SettingsRules, SortingMovesOnlyTheUserEntriesAndKeepsEachWithItsValues)
{
    struct Case {
        const char* what;
        std::vector<std::array<QString, 8>> rows;
        std::vector<int> entries;
        std::vector<std::array<QString, 8>> expected;
    } cases[] = {
        {"an emptied entry above a fixed row: the entry below moves up past it, values and all",
         {{}, {"50", "", "", "", "", "", "", "s"}, {"60", "", "59.8", "60.3", "", "", "", "m"}},
         {1, 3},
         {{"60", "", "59.8", "60.3", "", "", "", "m"}, {"50", "", "", "", "", "", "", "s"}, {}}},
        {"numbers by value, not as text", {{"100"}, {"37"}, {"5"}}, {1, 2, 3}, {{"5"}, {"37"}, {"100"}}},
        {"equal temperatures keep their order", {{"40", "", "a"}, {"40", "", "b"}}, {1, 2},
         {{"40", "", "a"}, {"40", "", "b"}}},
        {"a fixed row is never an entry: it stays under a larger user entry",
         {{"40", "", "", "", "", "", "", "s"}, {"30", "", "", "", "", "", "", "m"}},
         {2},
         {{"40", "", "", "", "", "", "", "s"}, {"30", "", "", "", "", "", "", "m"}}},
        {"text that is no number sorts after numbers by character codes", {{"abc"}, {"7"}}, {1, 2}, {{"7"}, {"abc"}}},
    };
    for (const Case& c : cases) {
        SettingsTable t = Table(c.rows);
        // The entry list decides which positions may be reordered. In the first case, entries 1
        // and 3 hold "" and "60". The 60 lands in position 1 with its 59.8 and 60.3, the empty row
        // goes to position 3, and the fixed 50 in position 2 does not move.
        SortUserEntries(t, c.entries);
        EXPECT_EQ(t.cells, Table(c.expected).cells) << c.what;
    }
}

// A temperature is trimmed and loses its leading zeros ("050" sends "50"). Empty or blank input
// sends an empty string, which clears the entry. Zero, a fraction (even "50.0"), a minus, 1000 and
// a letter O in place of a zero all give nullopt, which means refused.
TEST(SettingsRules, WhatTheUserTypedIsCheckedAndEncodedForTheWire)
{
    struct Temp {
        const char* typed;
        std::optional<QString> sent;
    } temps[] = {{"40", "40"}, {" 120 ", "120"}, {"050", "50"}, {"", ""}, {"  ", ""}, {"0", std::nullopt}, {"000", std::nullopt},
                 {"37.5", std::nullopt}, {"50.0", std::nullopt}, {"-5", std::nullopt}, {"1000", std::nullopt},
                 {"4O", std::nullopt}};
    for (const Temp& t : temps)
        EXPECT_EQ(settings::UserTemperature(t.typed), t.sent) << t.typed;

    // A time must be lowercase "cont", or h:mm or hh:mm with minutes below 60, and is shown padded
    // ("7:30" becomes "07:30"). Zero and blank are shown empty. A time with no colon, with seconds
    // or with "Cont" is refused. The wire form is checked only for accepted times, because a
    // refused one has nothing to encode.
    struct Time {
        const char* typed;
        std::optional<QString> shown;
        const char* wire;
    } times[] = {{"01:30", "01:30", "0130"}, {"7:30", "07:30", "0730"}, {"cont", "cont", "9960"},
                 {" cont ", "cont", "9960"}, {"0", "", "0000"}, {"   ", "", "0000"}, {"", "", "0000"},
                 {"Cont", std::nullopt, ""}, {"7:3", std::nullopt, ""}, {"01:60", std::nullopt, ""},
                 {"0130", std::nullopt, ""}, {"1:30:00", std::nullopt, ""}};
    for (const Time& t : times) {
        EXPECT_EQ(settings::UserTime(t.typed), t.shown) << t.typed;
        if (t.shown) {
            EXPECT_EQ(settings::TimeOnWire(*t.shown), t.wire) << t.typed;
        }
    }

    // A cell is sent as tenths with the point removed: "40.5" gives "405" and "37" gives "370". An
    // empty cell gives "0", and "0.05" also gives "0" because its digit lies past the first
    // decimal. Text that is no number gives nullopt.
    struct Value {
        const char* cell;
        std::optional<QString> wire;
    } values[] = {{"", "0"}, {"40.5", "405"}, {"-1.2", "-12"}, {"37", "370"}, {"0.05", "0"}, {"x", std::nullopt}};
    for (const Value& v : values)
        EXPECT_EQ(settings::ValueOnWire(v.cell), v.wire) << v.cell;
}

// ---- the whole program with a simulated instrument

// A table as "37s 50m" (temperatures, one token per row from row 1; "-" a row not in use) or "0010s 9960m".
void SetTemperatures(InstrumentModel& m, const QString& spec)
{
    // Each token is a number followed by one letter. The trailing "s" sets the third TempRow field
    // (the fixed flag), and any other letter leaves it false. Rows past the last token count as
    // "-", so every row the model has is overwritten, including those no test mentions.
    const QStringList rows = spec.split(' ', Qt::SkipEmptyParts);
    for (int r = 0; r < InstrumentModel::Rows; ++r) {
        const QString t = rows.value(r, "-");
        m.temps[size_t(r)] = t == "-" ? InstrumentModel::TempRow{}
                                      : InstrumentModel::TempRow{t.chopped(1).toInt(), true, t.endsWith('s')};
    }
}
void SetTimes(InstrumentModel& m, const QString& spec)
{
    const QStringList rows = spec.split(' ', Qt::SkipEmptyParts);
    for (int r = 0; r < InstrumentModel::Rows; ++r) {
        const QString t = rows.value(r, "-");
        // The first two digits are hours and the next two are minutes, so "0130m" gives 1 and 30,
        // in use and changeable, and "9960m" gives 99 and 60.
        m.times[size_t(r)] = t == "-" ? InstrumentModel::TimeRow{}
                                      : InstrumentModel::TimeRow{t.left(2).toInt(), t.mid(2, 2).toInt(), true,
                                                                 t.endsWith('s')};
    }
}

// Shared by the fixture and by the send cases. Those cases build one of these per case, because
// each needs a fresh harness with its own instrument kind.
struct SettingsProgram {
    ProgramHarness h;
    // Points into the harness's instrument and stays null until start() runs.
    InstrumentSim* sim = nullptr;

    TfrmMain& m() { return h.main(); }
    SettingsPanel& s() { return *m().areas().settings; }
    // The session's table, which holds the column values the sends take. It is reached through the
    // probe because the test edits cells directly.
    SettingsTable& TT() { return probe(m().session()).TT; }

    // Entries 1-3 fixed, 4-6 changeable, 7-16 not in use; times 1 fixed, 2 and 3 changeable.
    void start(InstrumentKind kind = InstrumentKind::FirstFamily, const QString& temps = "37s 56s 121s 40m 60m 80m",
               const QString& times = "0010s 0130m 9960m", const std::function<void()>& beforeRunning = {})
    {
        // The tables are loaded before the scheduler runs, so the identification read that follows
        // already sees them. The 20 ms reply delay gives the replies virtual time to arrive.
        sim = &h.createWithInstrument(kind);
        sim->setResponseDelayMs(20);
        SetTemperatures(sim->model(), temps);
        SetTimes(sim->model(), times);
        // The hook runs after the tables are set and before any reply has been taken. This lets a
        // test find controls or seed values that the first read then overwrites.
        if (beforeRunning)
            beforeRunning();
        h.sched.advance(20000);
        ASSERT_TRUE(m().link().online());
        // The settings panel is opened and read explicitly after the link comes up, so every test
        // starts from a completed settings read.
        m().btn_v_UstawieniaClick();
        read();
    }
    void read()
    {
        m().btn_u_odczClick();
        // 15 virtual seconds is the time allowed for a read's batch to finish.
        h.sched.advance(15000);
    }
    // The bodies of the writes the instrument received from now on.
    int mark() const { return int(sim->requests().size()); }
    QList<QByteArray> writesSince(int from) const
    {
        QList<QByteArray> out;
        // Polls and reads are left out: only requests starting with 'z' count as writes.
        for (const QByteArray& r : sim->requests().mid(from))
            if (r.startsWith('z'))
                out << r;
        return out;
    }
    QList<QByteArray> send()
    {
        // The mark comes before the click, so only this send's writes are returned.
        const int from = mark();
        control<QPushButton>(m(), "btn_u_zap")->click();
        h.sched.advance(15000);
        return writesSince(from);
    }
    // Entry numbers start at 1, while the panel's edit arrays start at 0.
    QLineEdit* temp(int n) { return s().edi_u_t[size_t(n - 1)]; }
    // The last read brought everything the settings send writes back.
    bool readComplete() { return m().areas().actions->ReadComplete(actions::Panel::Settings); }
    QLineEdit* time(int n) { return s().edi_u_c[size_t(n - 1)]; }
};

struct SettingsPanelTest : ::testing::Test, SettingsProgram {};

TEST_F(SettingsPanelTest, TheErrorRegisterIsEmptiedWhenANewReadStarts)
{
    start();
    sim->model().errorRegister = {12, 7};
    read();
    const QString shown = s().mem_b1_bledy->toPlainText();
    ASSERT_FALSE(shown.isEmpty());
    // Until the new read's register comes, the old one must not pass for it.
    m().btn_u_odczClick();
    EXPECT_EQ(s().mem_b1_bledy->toPlainText(), "");
    h.sched.advance(15000);
    EXPECT_EQ(s().mem_b1_bledy->toPlainText(), shown);
}

TEST_F(SettingsPanelTest, TheReadFillsTheRowsTheTableAndTheFactoryData)
{
    // A few service-panel rows, which the table lines fill by name.
    QLineEdit *t4 = nullptr, *z1 = nullptr, *z4 = nullptr, *c8 = nullptr, *idwz = nullptr;
    QCheckBox *inUse4 = nullptr, *fixed1 = nullptr;
    QDateEdit* produced = nullptr;
    // The controls are looked up before the first read so that the read's effect on them can be
    // checked afterwards. Setting c8 to "old" shows that a row not in use gets emptied.
    start(InstrumentKind::FirstFamily, "37s 56s 121s 40m 60m 80m", "0010s 0130m 9960m", [&] {
        // The service panel's own controls, found by name as the table lines find them.
        const PanelFields& f = m().areas().parameterFields;
        t4 = f.get<QLineEdit>("edi_b2_us_t4");
        inUse4 = f.get<QCheckBox>("chb_b2_us_tu4");
        fixed1 = f.get<QCheckBox>("chb_b2_us_ts1");
        z1 = f.get<QLineEdit>("edi_b1_us_z1");
        z4 = f.get<QLineEdit>("edi_b1_us_z4");
        c8 = f.get<QLineEdit>("edi_b2_us_c8");
        produced = f.get<QDateEdit>("dtp_b2_us_dp");
        idwz = f.get<QLineEdit>("edi_b1_us_idwz");
        ASSERT_TRUE(t4 && inUse4 && fixed1 && z1 && z4 && c8 && produced && idwz);
        c8->setText("old");
        // Entry 7 is fixed but not in use, so it must not appear among the settings rows or in the
        // presets below.
        sim->model().temps[6] = {65, false, true}; // a service row not in use: no entry, no preset
    });

    struct Row {
        int n;
        const char* temp;
        bool tempChangeable;
        const char* time; // nullptr: not shown
        bool timeChangeable;
    } rows[] = {{1, "37", false, "00:10", false}, {3, "121", false, "cont", true}, {4, "40", true, nullptr, false},
                {6, "80", true, nullptr, false}};
    for (const Row& r : rows) {
        EXPECT_FALSE(temp(r.n)->isHidden()) << r.n;
        EXPECT_FALSE(s().edi_u_tc[size_t(r.n - 1)]->isHidden()) << r.n;
        EXPECT_EQ(temp(r.n)->text(), r.temp) << r.n;
        EXPECT_EQ(temp(r.n)->isEnabled(), r.tempChangeable) << r.n;
        EXPECT_EQ(colorOf(temp(r.n)), r.tempChangeable ? clWindow : clBtnFace) << r.n;
        EXPECT_EQ(TT().at(r.n, 1), r.temp) << r.n;
        // Column 8 records the kind of each entry: "m" for changeable, "s" for fixed.
        EXPECT_EQ(TT().at(r.n, 8), r.tempChangeable ? "m" : "s") << r.n;
        EXPECT_EQ(time(r.n)->isHidden(), !r.time) << r.n;
        if (r.time) {
            EXPECT_EQ(time(r.n)->text(), r.time) << r.n;
            EXPECT_EQ(time(r.n)->isEnabled(), r.timeChangeable) << r.n;
        }
    }
    // Entry 7 is the row that is not in use and entry 16 is past the listed rows. Both are hidden
    // along with their time edits.
    for (int n : {7, 16})
        EXPECT_TRUE(temp(n)->isHidden() && time(n)->isHidden() && s().edi_u_cc[size_t(n - 1)]->isHidden()) << n;
    EXPECT_FALSE(s().lab_u_temp->isHidden());
    EXPECT_FALSE(s().lab_u_czas->isHidden());

    // The service rows: values, boxes, and the measured values open for the fixed entries only.
    EXPECT_EQ(t4->text(), "40");
    EXPECT_TRUE(t4->isEnabled());
    EXPECT_TRUE(inUse4->isChecked());
    EXPECT_TRUE(fixed1->isChecked());
    EXPECT_TRUE(z1->isEnabled());
    EXPECT_EQ(colorOf(z1), clWindow);
    EXPECT_FALSE(z4->isEnabled());
    EXPECT_EQ(colorOf(z4), clBtnFace);
    EXPECT_EQ(c8->text(), ""); // a row not in use
    EXPECT_FALSE(c8->isEnabled());

    // The preset lists take the rows in use only, by number.
    EXPECT_EQ(m().areas().frontPanels[0]->temperatures().items, (QStringList{"37", "40", "56", "60", "80", "121"}));

    // Factory data, dates, identifiers, buzzer, error register.
    const QStringList memo = s().mem_u->toPlainText().split('\n');
    EXPECT_EQ(memo.value(0), m().GetText(keys::SettingsMemoSerial) + " T240001");
    // The session keeps all four digits, while the memo shows one decimal fewer.
    EXPECT_EQ(memo.value(1), m().GetText(keys::SettingsMemoVersion) + " 2.18"); // the last digit for service only
    EXPECT_EQ(m().session().InstrumentSerial(), "T240001");
    EXPECT_EQ(m().session().FirmwareVersion(), "2.181");
    EXPECT_DOUBLE_EQ(s().FirmwareVersionValue(), 2.181);
    EXPECT_EQ(m().areas().service->edi_b2_us_sn->text(), "T240001");
    EXPECT_EQ(produced->date(), QDate(2024, 1, 15));
    EXPECT_EQ(idwz->text(), "WZ0001");
    EXPECT_TRUE(s().rbt_u_buzer_wl->isChecked());
    // When the register is empty, the memo shows the kom27 text instead of digits.
    EXPECT_EQ(s().mem_b1_bledy->toPlainText(), m().GetText(keys::kom27));
    EXPECT_TRUE(m().session().ErrorRegisterEmpty());
    EXPECT_TRUE(readComplete());
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
}

TEST_F(SettingsPanelTest, TheShortTableShowsTheEntriesAndAZeroAsAnEmptyEntry)
{
    // There is no start() here, so no button is pressed. Everything checked comes from the
    // identification read of a short-form table alone.
    sim = &h.createWithInstrument(InstrumentKind::FirstFamily);
    sim->model().tableForm = InstrumentModel::TableForm::Short;
    SetTemperatures(sim->model(), "100s 5s 37m 0m");
    h.sched.advance(20000);
    // The 0 of entry 4 is no preset: only 5, 37 and 100 are, in numeric order.
    EXPECT_EQ(m().areas().frontPanels[0]->temperatures().items, (QStringList{"5", "37", "100"}));
    EXPECT_FALSE(temp(4)->isHidden());
    EXPECT_EQ(temp(4)->text(), "");
    EXPECT_TRUE(temp(4)->isEnabled());
    EXPECT_EQ(TT().at(4, 1), "");
    // A zero entry stays a changeable row with an empty temperature, ready for the user to fill.
    // Entry 5 lies past the table and stays hidden.
    EXPECT_EQ(TT().at(4, 8), "m");
    EXPECT_TRUE(temp(5)->isHidden());
}

TEST(SettingsReplies, TheStandardIdsAreAskedForFromVersion2181On)
{
    struct Case {
        const char* firmware;
        bool asked;
    } cases[] = {{"218", false}, {"2181", true}, {"22", true}};
    for (const Case& c : cases) {
        ProgramHarness h;
        InstrumentSim& sim = h.createWithInstrument(InstrumentKind::SecondFamily);
        sim.model().firmware = c.firmware;
        // The identifier is put into block 2, so only the second check field can receive it.
        sim.model().blocks[1].standardIds[3] = "TST002";
        // The check panel's own identifier fields, which the version clears and the identifiers fill.
        auto* check1 = h.main().areas().parameterFields.get<QLineEdit>("edi_b1_sp_i");
        auto* check2 = h.main().areas().parameterFields.get<QLineEdit>("edi_b2_sp_i");
        ASSERT_TRUE(check1 && check2);
        // Exactly one widget may carry that name, so the field examined is the one the replies
        // fill.
        ASSERT_EQ(h.main().findChildren<QLineEdit*>("edi_b1_sp_i").size(), 1);
        check1->setText("old");
        check2->setText("old");
        h.sched.advance(20000);
        // "oq" is the request for the standard identifiers.
        EXPECT_EQ(sim.requests().contains("oq"), c.asked) << c.firmware;
        EXPECT_EQ(h.main().session().FirmwareVersion(), servicedata::VersionWithPoint(c.firmware));
        EXPECT_EQ(check1->text(), "") << c.firmware; // "000000": none kept
        EXPECT_EQ(check2->text(), c.asked ? "TST002" : "") << c.firmware;
        EXPECT_TRUE(h.ui.messages().isEmpty()) << c.firmware << h.ui.messages().join(" | ").toStdString();
    }
}

TEST(SettingsSend, WritesExactlyTheChangeableEntriesTheirTimesAndTheBuzzer)
{
    struct Edit {
        bool isTime;
        int n;
        const char* text;
    };
    struct Case {
        const char* what;
        InstrumentKind kind;
        const char* temps;
        std::vector<Edit> edits;
        // Worked example for the first case. "zm340" is entry 4 (index 3) with 40. "zu13398" and
        // "zi13405" are block 1, index 3, and TT's 39.8 and 40.5 in tenths. Entries 5 and 6 send
        // their empty values as 0. "zn10130" and "zn29960" are times 2 and 3, and "zo1" is the
        // buzzer.
        QList<QByteArray> frames;
    } cases[] = {
        {"unchanged: entries 4 to 6 with their values, times 2 and 3, the buzzer",
         InstrumentKind::FirstFamily,
         "37s 56s 121s 40m 60m 80m",
         {},
         {"zm340", "zu13398", "zi13405", "zm460", "zu140", "zi140", "zm580", "zu150", "zi150", "zn10130",
          "zn29960", "zo1"}},
        {"the second family writes block 2's values too",
         InstrumentKind::SecondFamily,
         "37s 56s 121s 40m",
         {},
         {"zm340", "zu13398", "zi13405", "zu23401", "zi23402", "zn10130", "zn29960", "zo1"}},
        {"the last changeable entry emptied: sent as 0 with no values",
         InstrumentKind::FirstFamily,
         "37s 56s 121s 40m 60m 80m",
         {{false, 6, ""}},
         {"zm340", "zu13398", "zi13405", "zm460", "zu140", "zi140", "zm50", "zu150", "zi150", "zn10130", "zn29960",
          "zo1"}},
        {"an entry emptied above a fixed row: the user's 60 moves up with its own values, the fixed 50 stays unsent",
         InstrumentKind::FirstFamily,
         "40m 50s 60m",
         {{false, 1, ""}},
         {"zm060", "zu10601", "zi10602", "zm20", "zu120", "zi120", "zn10130", "zn29960", "zo1"}},
        {"a new temperature loses its values and takes its place in order",
         InstrumentKind::FirstFamily,
         "37s 56s 121s 40m 60m 80m",
         {{false, 4, "70"}},
         {"zm360", "zu130", "zi130", "zm470", "zu140", "zi140", "zm580", "zu150", "zi150", "zn10130", "zn29960",
          "zo1"}},
        {"times: cont, 0 and blanks pack up; 7:30 is 07:30",
         InstrumentKind::FirstFamily,
         "37s 56s 121s 40m 60m 80m",
         {{true, 2, "0"}, {true, 3, "7:30"}},
         {"zm340", "zu13398", "zi13405", "zm460", "zu140", "zi140", "zm580", "zu150", "zi150", "zn10730",
          "zn20000", "zo1"}},
        {"blank time",
         InstrumentKind::FirstFamily,
         "37s 56s 121s 40m 60m 80m",
         {{true, 2, "   "}},
         {"zm340", "zu13398", "zi13405", "zm460", "zu140", "zi140", "zm580", "zu150", "zi150", "zn19960",
          "zn20000", "zo1"}},
    };
    for (const Case& c : cases) {
        SettingsProgram t;
        t.start(c.kind, c.temps);
        // The point values the certificate panels' replies put into TT.
        if (!QString(c.temps).startsWith("40m")) {
            t.TT().at(4, 3) = "39.8";
            t.TT().at(4, 4) = "40.5";
            t.TT().at(4, 6) = "40.1";
            t.TT().at(4, 7) = "40.2";
        } else {
            t.TT().at(3, 3) = "60.1";
            t.TT().at(3, 4) = "60.2";
        }
        for (const Edit& e : c.edits)
            (e.isTime ? t.time(e.n) : t.temp(e.n))->setText(e.text);
        EXPECT_EQ(t.send(), c.frames) << c.what;
        EXPECT_TRUE(t.h.ui.messages().isEmpty()) << c.what << t.h.ui.messages().join(" | ").toStdString();
    }
}

TEST_F(SettingsPanelTest, AValueThatCannotBeSentStopsTheSendBeforeItsFirstWriteAndNamesTheField)
{
    start();
    struct Case {
        bool isTime;
        int n;
        const char* text; // typed or pasted (the key filter does not see a paste)
        const char* field;
    } cases[] = {{false, 5, "37.5", "labTemperatura 5"}, {false, 4, "4a", "labTemperatura 4"},
                 {false, 6, "0", "labTemperatura 6"},
                 {true, 3, "Cont", "labCzas 3"}, {true, 2, "1:5", "labCzas 2"}, {true, 2, "24.00", "labCzas 2"}};
    for (const Case& c : cases) {
        // Row 4's edit and its table cell are recorded before the send. The send must fail before
        // any reordering or taking into TT happens.
        const QString before4 = temp(4)->text(), beforeTT = TT().at(4, 1);
        QLineEdit* e = c.isTime ? time(c.n) : temp(c.n);
        const QString old = e->text();
        e->setText(c.text);
        h.ui.calls.clear();
        EXPECT_TRUE(send().isEmpty()) << c.text;
        ASSERT_EQ(h.ui.messages().size(), 1) << c.text;
        // The rule, then the field, which gets the focus.
        const QString message = h.ui.messages().first();
        const TextKey rule = c.isTime ? keys::ServiceNotATime : keys::SettingsNotWholeDegrees;
        // The message is the rule's text, then the label found under the settings section by the
        // field's first word, then the row number after a space.
        EXPECT_EQ(message, m().GetText(rule) + " " +
                               m().GetText("panDraloUstawienia", QString(c.field).section(' ', 0, 0)) + " " +
                               QString(c.field).section(' ', 1));
        EXPECT_EQ(e->window()->focusWidget(), e) << c.text;
        // Nothing moved either.
        EXPECT_EQ(temp(4)->text(), c.isTime || c.n != 4 ? before4 : QString(c.text));
        EXPECT_EQ(TT().at(4, 1), beforeTT);
        // The field is restored, so the next case starts from valid values.
        e->setText(old);
    }
}

TEST_F(SettingsPanelTest, TheSendWritesNothingWhileAReadItNeedsDoesNotHold)
{
    start();
    ASSERT_TRUE(readComplete());
    // The read is cut short: the instrument stops answering at the user calibration points.
    sim->injectFault(SimFault::lostLink("ou"));
    read();
    sim->restoreLink();
    EXPECT_FALSE(readComplete());
    // (The link comes back with a new identification, whose read goes through.)
    h.sched.advance(30000);
    ASSERT_TRUE(m().link().online());
    EXPECT_TRUE(readComplete());

    // A read whose error register the instrument refused does not count either: the send reads instead.
    sim->injectFault(SimFault::answerNd("om"));
    read();
    EXPECT_FALSE(readComplete());
    h.ui.calls.clear();
    EXPECT_TRUE(send().isEmpty());
    EXPECT_EQ(h.ui.messages(), QStringList{m().GetText(keys::SettingsNotRead) + "\r\n" + m().GetText(keys::ReadAgainCheck)});
    EXPECT_TRUE(readComplete());

    // Another panel's read empties the point values and reads them again: what the send writes still holds.
    TT().at(4, 3) = "39.8";
    // The check panel's read empties column 3 and reads it again. That does not make the settings
    // read incomplete.
    m().btn_v_SprawdzenieClick();
    m().btn_u_odczClick();
    h.sched.advance(15000);
    EXPECT_EQ(TT().at(4, 3), "");
    EXPECT_TRUE(readComplete());
}

TEST_F(SettingsPanelTest, ANewIdentificationLeavesNothingOfTheEarlierTable)
{
    start();
    TT().at(4, 3) = "39.8";
    // Row 9 is not in use, so reads do not touch it. Only a new identification empties it.
    TT().at(9, 1) = "99"; // a row the instrument reports as not in use keeps it between reads
    // The identification reply starts the table afresh and also marks the settings read
    // incomplete.
    m().ApplyReply(reply::Identification, "rk", true);
    EXPECT_EQ(TT().at(4, 3), "");
    EXPECT_EQ(TT().at(9, 1), "");
    EXPECT_FALSE(readComplete());
}

TEST_F(SettingsPanelTest, ASendThenAReadShowsTheNewValues)
{
    start();
    temp(4)->setText("45");
    time(2)->setText("02:00");
    s().rbt_u_buzer_wyl->click();
    const QList<QByteArray> frames = send();
    // Entry 4 set to 45 goes out as "zm345", and the other buzzer button goes out as "zo0".
    EXPECT_TRUE(frames.contains("zm345"));
    EXPECT_TRUE(frames.contains("zo0"));
    EXPECT_EQ(sim->model().temps[3].value, 45);
    read();
    EXPECT_EQ(temp(4)->text(), "45");
    EXPECT_EQ(time(2)->text(), "02:00");
    // Time 3, which was not edited, keeps its "cont" through the round trip.
    EXPECT_EQ(time(3)->text(), "cont");
    EXPECT_TRUE(s().rbt_u_buzer_wyl->isChecked());
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
}

TEST_F(SettingsPanelTest, BadTableLinesAndErrorRegisterLines)
{
    start();
    auto* err2 = m().areas().parameterFields.get<QPlainTextEdit>("mem_b2_us_err");
    ASSERT_TRUE(err2);
    const auto line = [&](const char* code, const QString& text) {
        EXPECT_TRUE(m().ApplyReply(code, text, false)) << text.toStdString();
    };
    const QStringList presets = m().areas().frontPanels[0]->temperatures().items;
    // A row past the table, a value that is no number, a time that is no time: nothing at all changes.
    for (const char* bad : {"16:50 m", "3:5x m", "3: m"})
        line(reply::TemperatureTableLine, bad);
    // "1.30" is no time, so row 5's time edit stays hidden.
    line(reply::TimeTableLine, "4:1.30 m");
    EXPECT_EQ(temp(4)->text(), "40");
    EXPECT_EQ(TT().at(4, 1), "40");
    EXPECT_TRUE(time(5)->isHidden());
    EXPECT_EQ(m().areas().frontPanels[0]->temperatures().items, presets);

    struct Case {
        const char* text;
        bool empty;
    } cases[] = {{"10 05", false}, {"00 00", true}, {"00 10", false}};
    for (const Case& c : cases) {
        line(reply::ErrorRegister, c.text);
        const QString shown = c.empty ? m().GetText(keys::kom27) : QString(c.text);
        EXPECT_EQ(m().session().ErrorRegisterEmpty(), c.empty) << c.text;
        EXPECT_EQ(s().mem_b1_bledy->toPlainText(), shown) << c.text;
        EXPECT_EQ(err2->toPlainText(), shown) << c.text;
    }
}

TEST_F(SettingsPanelTest, TheBuzzerReplyIsTakenUntilTheUserChooses)
{
    start();
    // Once the panel is hidden, the buzzer reply may again set the buttons.
    s().HideUserSettings();
    EXPECT_TRUE(s().rbt_u_buzer_wyl->isChecked());
    EXPECT_TRUE(m().session().AcceptBuzzerReply());
    s().rbt_u_buzer_wl->click();
    // A user's click turns reply taking off for the buzzer.
    EXPECT_FALSE(m().session().AcceptBuzzerReply());
    sim->model().buzzer = false;
    // The model now reports the buzzer off, yet the user's choice stays.
    h.sched.advance(10000); // the polls' status replies
    EXPECT_TRUE(s().rbt_u_buzer_wl->isChecked());
}

TEST_F(SettingsPanelTest, TemperatureEditsTakeNumbersOnly)
{
    start();
    const auto type = [](QWidget* w, const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    };
    temp(4)->clear();
    type(temp(4), "4a5,5-");
    // The letter is dropped, the comma becomes a point, and the trailing minus is refused because
    // the edit is not empty.
    EXPECT_EQ(temp(4)->text(), "45.5"); // a minus goes only in front
    time(2)->clear();
    type(time(2), "ab:1,");
    // Time edits have no key filter, so every key arrives as typed.
    EXPECT_EQ(time(2)->text(), "ab:1,");
}

// ---- the panel on its own: what a table line gives the programme list

class KeyTexts : public TextSource {
public:
    // Each key is returned unchanged, so panel texts equal their own keys.
    QString GetText(const QString&, const QString& key) const override { return key; }
};

// The table lines as the model announces them: the settings rows they show, and the programme points the
// certificates' grids take.
TEST(SettingsTableLines, AProgrammePointForEachEntryInUseWithATemperature)
{
    // The panel is built without a program around it. The replies reach it through the dispatcher,
    // with link and session as its only company.
    QWidget root, service;
    Link link;
    Session session{link};
    KeyTexts texts;
    ReplyDispatcher dispatcher;
    InstrumentReplies replies(dispatcher, session, link);
    SettingsPanel p(&root, &service, session, link, texts);
    std::vector<std::pair<int, QString>> points;
    // Each ProgrammePoint event records its row and the value the session's temperature line now
    // holds for that row.
    session.subscribe([&](const InstrumentEvent& e) {
        if (e.kind == InstrumentEvent::ProgrammePoint)
            points.emplace_back(e.row, session.tableLine(false, e.row)->value);
    });
    struct Case {
        const char* line;
        bool time;
        std::vector<std::pair<int, QString>> points;
    } cases[] = {{"02:50 m", false, {{3, "50"}}},     {"03:0 m", false, {}},        {"04:65 u s", false, {{5, "65"}}},
                 {"05:65 n s", false, {}},            {"06:0 u m", false, {}},      {"01:01.30 m", true, {}},
                 {"07:70 x", false, {}},              {"08:70 u q", false, {}}};
    for (const Case& c : cases) {
        points.clear();
        (*dispatcher.find(c.time ? reply::TimeTableLine : reply::TemperatureTableLine))(c.line, false);
        EXPECT_EQ(points, c.points) << c.line;
    }
    // A row not in use, or a flag the table does not have, sets no settings row.
    for (size_t i : {5, 7, 8})
        EXPECT_TRUE(p.edi_u_t[i]->isHidden()) << i;
    EXPECT_EQ(session.TT().at(9, 1), "");
    // The service form's fixed entry is grey in the settings column, its changeable one white.
    EXPECT_FALSE(p.edi_u_t[4]->isEnabled());
    EXPECT_EQ(colorOf(p.edi_u_t[2]), clWindow);
}

TEST(SettingsTableLines, NothingIsReorderedUnderTheServicePanel)
{
    QWidget root, service;
    Link link;
    Session session{link};
    KeyTexts texts;
    SettingsPanel p(&root, &service, session, link, texts);
    for (bool held : {true, false}) {
        // With the service panel held, the user temperatures are taken in the order typed. Without
        // it they are sorted, so 50 and 40 become 40 and 50.
        session.ServiceLevelLimited = held;
        service.setVisible(held);
        for (size_t i : {0, 1}) {
            p.edi_u_t[i]->setEnabled(true);
            p.edi_u_t[i]->show();
            p.edi_u_t[i]->setText(i == 0 ? "50" : "40");
        }
        // TT is emptied, so only TakeUserTemperatures can fill rows 1 and 2.
        probe(session).TT.clear();
        p.TakeUserTemperatures();
        EXPECT_EQ(session.TT().at(1, 1), held ? "50" : "40") << held;
        EXPECT_EQ(session.TT().at(2, 1), held ? "40" : "50") << held;
        // The edit is rewritten to match its table row, so after sorting the first edit shows 40.
        EXPECT_EQ(p.edi_u_t[0]->text(), session.TT().at(1, 1)) << held;
    }
}

} // namespace
