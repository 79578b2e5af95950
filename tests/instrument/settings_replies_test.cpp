// The instrument's data as the service-data, identifier, table, error-register and status replies fill them,
// without a window: the model's values, what it announces and in which order, and which reads stay whole.
#include "support/instrument_probe.h"
#include "instrument/replies.h"
#include "link/link_fixture.h"
#include "link/reply_codes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace {

// A line as the parser gives it; `block` is the block its "Blok" line before it named (0: unchanged).
struct Line {
    const char* code;
    QString text;
    bool last = false;
    int block = 0;
};

using K = InstrumentEvent;
// An event as the tests compare it.
struct Ev {
    K::Kind kind;
    int block = 0, row = 0;
    bool time = false;
    bool operator==(const Ev&) const = default;
};
void PrintTo(const Ev& e, std::ostream* os)
{
    *os << "{kind " << int(e.kind) << ", block " << e.block << ", row " << e.row << ", time " << e.time << "}";
}

// The model with its reply handlers over the fixture's link, and what it announced.
struct Model {
    Instrument model;
    ReplyDispatcher dispatcher;
    InstrumentReplies replies;
    Link& link;
    std::vector<Ev> events;

    explicit Model(Link& l) : replies(dispatcher, model, l), link(l)
    {
        model.subscribe([this](const InstrumentEvent& e) {
            // Only the identifiers' events name a block.
            events.push_back({e.kind, e.kind == K::StandardId ? e.block : 0, e.row, e.time});
        });
    }

    // One read of `letter`, its lines applied through the model's reply frame. True when the read completed.
    bool read(QChar letter, const std::vector<Line>& lines)
    {
        probe(model).reads.readStarts(QString(letter));
        for (const Line& l : lines) {
            if (l.block)
                probe(link).CurrentBlock = l.block;
            replies.Apply(l.code, l.text, l.last);
        }
        probe(model).reads.readEnds();
        return model.reads().valid(QString(letter));
    }
    std::vector<Ev> take() { return std::exchange(events, {}); }
};

struct SettingsReplies : LinkTest {
    SettingsReplies() { identified(); }
    Model m{link};
};

std::vector<Line> ServiceData(const char* version)
{
    return {{reply::Serial, "T240001"},
            {reply::Version, version},
            {reply::ProductionDate, "15.01.24"},
            {reply::ServiceDate, "01.01.01", true}};
}

std::vector<Line> StandardIds(int blocks)
{
    std::vector<Line> out;
    for (int b = 1; b <= blocks; ++b) {
        const QString n = QString::number(b);
        out.push_back({reply::LinearId, "WZ" + n + "1", false, b});
        out.push_back({reply::PointId, "WZ" + n + "2"});
        out.push_back({reply::CalibrationId, "WZ" + n + "3"});
        out.push_back({reply::CheckId, "WZ" + n + "4", b == blocks});
    }
    return out;
}

// ---- whole reads of each family

TEST_F(SettingsReplies, AWholeReadOfTheFirstFamilyFillsTheModelInTheOrderOfItsLines)
{
    auto& t = m;
    sent();
    EXPECT_TRUE(t.read(u's', ServiceData("2181")));
    EXPECT_EQ(t.model.InstrumentSerial(), "T240001");
    EXPECT_EQ(t.model.FirmwareVersion(), "2.181");
    EXPECT_EQ(t.model.service().ProductionDate, QDate(2024, 1, 15));
    EXPECT_EQ(t.model.service().ServiceDate, QDate(2001, 1, 1));
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::Serial}, {K::Version}, {K::StandardIdsCleared}, {K::ProductionDate},
                                         {K::ServiceDate}}));
    // The version line asks for the identifiers, at once.
    sched.advance(100);
    EXPECT_TRUE(sent().contains("oq"));

    t.read(u'q', StandardIds(1));
    EXPECT_EQ(t.model.service().block(1).ids, (std::array<QString, 4>{"WZ11", "WZ12", "WZ13", "WZ14"}));
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::StandardId, 1}, {K::StandardId, 1}, {K::StandardId, 1},
                                         {K::StandardId, 1}}));

    // Settings form: fixed and changeable entries, an empty one. A temperature in use is a programme point.
    EXPECT_TRUE(t.read(u't', {{reply::TemperatureTableLine, "00:37 s"},
                              {reply::TemperatureTableLine, "01:50 m"},
                              {reply::TemperatureTableLine, "02:0 m", true}}));
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::TablePreset, 0, 1}, {K::SettingsEntry, 0, 1}, {K::ProgrammePoint, 0, 1},
                                         {K::TablePreset, 0, 2}, {K::SettingsEntry, 0, 2}, {K::ProgrammePoint, 0, 2},
                                         {K::TablePreset, 0, 3}, {K::SettingsEntry, 0, 3}}));
    EXPECT_EQ(t.model.TT().at(1, 1), "37");
    EXPECT_EQ(t.model.TT().at(1, 8), "s");
    EXPECT_EQ(t.model.TT().at(2, 1), "50");
    EXPECT_EQ(t.model.tableLine(false, 3)->value, "");

    EXPECT_TRUE(t.read(u'c', {{reply::TimeTableLine, "00:00.10 s"}, {reply::TimeTableLine, "01:99.60 m", true}}));
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::TablePreset, 0, 1, true}, {K::SettingsEntry, 0, 1, true},
                                         {K::TablePreset, 0, 2, true}, {K::SettingsEntry, 0, 2, true}}));
    EXPECT_EQ(t.model.tableLine(true, 1)->value, "00:10");
    EXPECT_EQ(t.model.tableLine(true, 2)->value, table::Continuous);
    EXPECT_EQ(t.model.TT().at(2, 1), "50"); // times leave TT alone

    EXPECT_TRUE(t.read(u'm', {{reply::ErrorRegister, "0 0", true}}));
    EXPECT_TRUE(t.model.ErrorRegisterEmpty());
    EXPECT_EQ(t.model.service().ErrorRegister, "0 0");

    probe(t.model).AcceptBuzzerReply = true;
    EXPECT_TRUE(t.read(u'h', {{reply::Buzzer, "1"}, {reply::Mains, " 230V\r\n\x03", true}}));
    EXPECT_TRUE(t.model.BuzzerOn());
    EXPECT_TRUE(t.model.Mains230V());
    EXPECT_FALSE(t.model.AcceptBuzzerReply());
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::ErrorRegister}, {K::Buzzer}}));
    // A later status reply (a poll) does not undo the buzzer as read; the mains line still counts.
    t.read(u'h', {{reply::Buzzer, "0"}, {reply::Mains, " 115V\r\n\x03", true}});
    EXPECT_TRUE(t.model.BuzzerOn());
    EXPECT_FALSE(t.model.Mains230V());
    EXPECT_TRUE(t.take().empty());
}

TEST_F(SettingsReplies, AWholeReadOfTheSecondFamilyKeepsEachBlocksIdentifiersAndTheServiceRows)
{
    identified(false, true);
    auto& t = m;
    sent();
    // Firmware before 2.181 keeps no identifiers: none are asked for, and those known go.
    probe(t.model).service.block(2).ids[ServiceData::CheckId] = "OLD";
    EXPECT_TRUE(t.read(u's', ServiceData("218")));
    EXPECT_EQ(t.model.FirmwareVersion(), "2.18");
    EXPECT_EQ(t.model.service().block(2).ids[ServiceData::CheckId], "");
    sched.advance(100);
    EXPECT_FALSE(sent().contains("oq"));
    t.take();

    t.read(u'q', StandardIds(2));
    EXPECT_EQ(t.model.service().block(1).ids[ServiceData::CheckId], "WZ14");
    EXPECT_EQ(t.model.service().block(2).ids, (std::array<QString, 4>{"WZ21", "WZ22", "WZ23", "WZ24"}));
    const std::vector<Ev> ids = t.take();
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(ids[3], (Ev{K::StandardId, 1}));
    EXPECT_EQ(ids[4], (Ev{K::StandardId, 2}));

    // Service form: a fixed row in use, a changeable one, a row not in use (no preset, no programme point).
    probe(t.model).TT.at(3, 1) = "old";
    EXPECT_TRUE(t.read(u't', {{reply::TemperatureTableLine, "00:37 u s"},
                              {reply::TemperatureTableLine, "01:60 u m"},
                              {reply::TemperatureTableLine, "02:45 n m", true}}));
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::TablePreset, 0, 1}, {K::ServiceRow, 0, 1}, {K::ProgrammePoint, 0, 1},
                                         {K::TablePreset, 0, 2}, {K::ServiceRow, 0, 2}, {K::ProgrammePoint, 0, 2},
                                         {K::ServiceRow, 0, 3}}));
    const auto& rows = t.model.service().temps;
    EXPECT_TRUE(rows[0].InUse && rows[0].Fixed && rows[0].Value == "37");
    EXPECT_TRUE(rows[1].InUse && !rows[1].Fixed && rows[1].Value == "60");
    EXPECT_FALSE(rows[2].InUse);
    EXPECT_EQ(t.model.TT().at(1, 8), "s");
    EXPECT_EQ(t.model.TT().at(3, 1), "old"); // a row not in use is no entry of TT

    EXPECT_TRUE(t.read(u'c', {{reply::TimeTableLine, "00:01.30 u m"}, {reply::TimeTableLine, "01:00.00 n s", true}}));
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::TablePreset, 0, 1, true}, {K::ServiceRow, 0, 1, true},
                                         {K::ServiceRow, 0, 2, true}}));
    EXPECT_EQ(t.model.service().times[0].Value, "01:30");

    EXPECT_TRUE(t.read(u'm', {{reply::ErrorRegister, "10 05", true}}));
    EXPECT_FALSE(t.model.ErrorRegisterEmpty());

    // The second family's status: the buzzer and mains after block 1's lines, the reply ends at block 2's clock.
    probe(t.model).AcceptBuzzerReply = true;
    EXPECT_TRUE(t.read(u'h', {{reply::Clock, " 00.00\r\n", false, 1},
                              {reply::Buzzer, "0"},
                              {reply::Mains, " 115V\r\n"},
                              {reply::Clock, " 00.00\r\n\x03", true, 2}}));
    EXPECT_FALSE(t.model.BuzzerOn());
    EXPECT_FALSE(t.model.Mains230V());
}

// The tables read again: the lines read before offer no presets, and the lists are told to empty.
TEST_F(SettingsReplies, ClearingThePresetsForgetsTheTableLines)
{
    auto& t = m;
    t.read(u't', {{reply::TemperatureTableLine, "00:37 s", true}});
    t.read(u'c', {{reply::TimeTableLine, "00:00.10 s", true}});
    t.take();
    t.model.ClearPresets();
    EXPECT_EQ(t.take(), (std::vector<Ev>{{K::PresetsCleared}}));
    EXPECT_FALSE(t.model.tableLine(false, 1));
    EXPECT_FALSE(t.model.tableLine(true, 1));
    EXPECT_EQ(t.model.TT().at(1, 1), "37"); // the settings table stays for the send
}

// What was measured or certified at a temperature goes when the temperature table is read again, by the model
// alone: the entries' temperatures and flags stay until their lines replace them.
TEST_F(SettingsReplies, ReadingTheTemperatureTableAgainDropsThePointValues)
{
    SettingsTable& TT = probe(m.model).TT;
    for (int entry : {1, 16})
        for (int c = SettingsTable::Temperature; c <= SettingsTable::Flag; ++c)
            TT.at(entry, c) = QString::number(c);
    m.replies.TellRead(LinkWindow::ReadNews::TemperatureTableRequested);
    for (int entry : {1, 16}) {
        EXPECT_EQ(TT.at(entry, SettingsTable::Temperature), "1");
        for (int c = SettingsTable::FirstPointValue; c <= SettingsTable::LastPointValue; ++c)
            EXPECT_EQ(TT.at(entry, c), "") << entry << " " << c;
        EXPECT_EQ(TT.at(entry, SettingsTable::Flag), "8");
    }
}

// ---- damaged lines

// One damaged line in a whole read: the read does not complete, and the lines after it are still applied.
TEST_F(SettingsReplies, ADamagedLineLeavesItsReadIncomplete)
{
    struct Case {
        QChar letter;
        Line damaged;
    } cases[] = {
        {u's', {reply::Version, "21a1"}},
        {u's', {reply::ProductionDate, "15.1.24"}},
        {u's', {reply::ServiceDate, "31.02.2"}},
        {u't', {reply::TemperatureTableLine, "16:37 s"}},
        {u't', {reply::TemperatureTableLine, "02:37 x"}},
        {u't', {reply::TemperatureTableLine, "02:3a s"}},
        {u't', {reply::TemperatureTableLine, "02:37 u q"}},
        {u'c', {reply::TimeTableLine, "02:01.75 m"}},
        {u'c', {reply::TimeTableLine, "02:0130 m"}},
        {u'm', {reply::ErrorRegister, "10 x5"}},
        {u'h', {reply::Buzzer, "2"}},
    };
    // The whole read each damaged line goes into, before its last line.
    const auto whole = [](QChar letter) -> std::vector<Line> {
        switch (letter.toLatin1()) {
        case 's': return ServiceData("2181");
        case 't': return {{reply::TemperatureTableLine, "00:37 s"}, {reply::TemperatureTableLine, "01:50 m", true}};
        case 'c': return {{reply::TimeTableLine, "00:00.10 s"}, {reply::TimeTableLine, "01:01.30 m", true}};
        case 'm': return {{reply::ErrorRegister, "0 0", true}};
        default: return {{reply::Mains, " 230V\r\n\x03", true}}; // the buzzer is taken once: the damaged one alone
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged.text.toStdString());
        std::vector<Line> lines = whole(c.letter);
        // The same read undamaged completes.
        ASSERT_TRUE(Model(link).read(c.letter, lines));
        Model damaged(link);
        lines.insert(lines.end() - 1, c.damaged);
        EXPECT_FALSE(damaged.read(c.letter, lines));
        EXPECT_FALSE(damaged.model.reads().done().contains(c.letter));
        // The lines before and after it still count.
        if (c.letter == u't') {
            EXPECT_EQ(damaged.model.TT().at(2, 1), "50");
        }
        if (c.letter == u's') {
            EXPECT_EQ(damaged.model.InstrumentSerial(), "T240001");
        }
    }
}

// A table line whose preset cannot be drawn still fills its rows, but its read is not whole.
TEST_F(SettingsReplies, AFailedPresetStillFillsTheRowsButSpoilsTheRead)
{
    auto& t = m;
    t.model.subscribe([](const InstrumentEvent& e) {
        if (e.kind == K::TablePreset)
            throw std::runtime_error("the list is gone");
    });
    EXPECT_FALSE(t.read(u't', {{reply::TemperatureTableLine, "00:37 s"}, {reply::TemperatureTableLine, "01:50 m", true}}));
    EXPECT_EQ(t.model.TT().at(1, 1), "37");
    EXPECT_EQ(t.model.TT().at(2, 1), "50");
    const std::vector<Ev> events = t.take();
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev{K::ProgrammePoint, 0, 2}), 1);
}

// ---- the service-data rules

TEST(ServiceDataRules, TheEmptyErrorRegisterIsEveryFieldZero)
{
    for (const char* empty : {"00 00", "0 0", "00", "000 00 0"})
        EXPECT_TRUE(servicedata::ErrorRegisterIsEmpty(empty)) << empty;
    for (const char* errors : {"10 05", "05 00", "00 10", "", "0 x", "0-0"})
        EXPECT_FALSE(servicedata::ErrorRegisterIsEmpty(errors)) << errors;
    for (const char* line : {"10 05", "00 00", " 7 "})
        EXPECT_TRUE(servicedata::IsErrorRegisterLine(line)) << line;
    for (const char* line : {"nd", "", "10 x5", "10,05"})
        EXPECT_FALSE(servicedata::IsErrorRegisterLine(line)) << line;
}

TEST(ServiceDataRules, Versions)
{
    struct Case {
        const char* wire;
        const char* version;
        bool ids;
    } cases[] = {{"218", "2.18", false}, {"2181", "2.181", true}, {"22", "2.2", true}, {"2180", "2.180", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(servicedata::VersionWithPoint(c.wire), c.version);
        EXPECT_EQ(KeepsStandardIds(QString(c.version).toDouble()), c.ids) << c.wire;
    }
}

// Every "dd.mm.yy" a reply carries (service data, point lists, calibration data) is read by one reader; a text
// out of the form is damaged, but its places may still give the date shown.
TEST(ReplyDates, TheDateIsReadFromItsPlacesAndTheFormIsCheckedApart)
{
    const struct {
        const char* text;
        std::optional<QDate> date;
        bool form;
    } cases[] = {
        {"15.01.24", QDate(2024, 1, 15), true},
        {" 15.01.24\r\n", QDate(2024, 1, 15), true},
        {"14-02-24", QDate(2024, 2, 14), false}, // the separators are not read
        {"31.02.24", {}, true},
        {"00.00.00", {}, true}, // the instrument's none
        {"1x.02.24", {}, false},
        {"1.1.24", {}, false},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replyform::Date(c.text), c.date) << c.text;
        EXPECT_EQ(replyform::IsDate(c.text), c.form) << c.text;
    }
}

} // namespace
