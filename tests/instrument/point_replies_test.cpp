// The point lists and the calibration data applied to the model alone: whole reads of both families from the
// simulated instrument through the parser, and damaged lines one by one.
#include "support/instrument_probe.h"
#include "replies_fixture.h"
#include "platform/formats.h"

namespace {

using Point = InstrumentModel::Point;

struct PointRepliesTest : RepliesTest {
    InstrumentModel* instrument = nullptr;

    void start(InstrumentKind kind)
    {
        identified(false, kind == InstrumentKind::SecondFamily);
        instrument = &attachSim(kind).model();
        // The programme as the temperature table's read leaves it: the simulator's entries in use.
        for (int r = 0; r < InstrumentModel::Rows; ++r)
            if (instrument->temps[size_t(r)].inUse && instrument->temps[size_t(r)].value != 0)
                probe(model).programme.push_back(r + 1);
        ASSERT_GE(model.programme().size(), 5u);
    }
    InstrumentModel::Block& block(int b) { return instrument->blocks[size_t(b - 1)]; }
    // The events of a point list of a block whose dated point (if any) is the entry `dated`: a date for every
    // line until that one, a line per programme entry, the end just before the last entry's line.
    QStringList listEvents(bool test, int b, int dated = 0) const
    {
        const QString t = test ? " test" : "";
        QStringList out;
        for (size_t i = 0; i < model.programme().size(); ++i) {
            const int entry = model.programme()[i];
            if (dated == 0 || entry <= dated)
                out << QString("date %1").arg(b) + t;
            if (i + 1 == model.programme().size() && b == (instrument->blockCount() == 2 ? 2 : 1))
                out << QString("end %1").arg(b) + t;
            out << QString("line %1/%2").arg(b).arg(entry) + t;
        }
        return out;
    }
    QStringList calibrationEvents(int b) const
    {
        QStringList out = {QString("calibrated %1").arg(b), QString("A %1").arg(b), QString("B %1").arg(b),
                           QString("points calibrated %1").arg(b)};
        for (int entry : model.programme())
            out << QString("measured %1/%2").arg(b).arg(entry);
        return out;
    }
    // The whole check-point, user-calibration-point and calibration-data reads.
    void readAll()
    {
        link.RequestTestPoints();
        sched.advance(3000);
        link.RequestUserCalibrationPoints();
        sched.advance(3000);
        link.RequestCalibrationData();
        sched.advance(3000);
    }
};

TEST_F(PointRepliesTest, AFirstFamilyReadFillsThePointsAndTheCalibrationData)
{
    start(InstrumentKind::FirstFamily);
    // Check points with values but no date (not certified yet); user-calibration points certified on entry 3.
    block(1).test[0] = {371, {}};
    block(1).test[1] = {502, {}};
    block(1).test[4] = {999, {}};
    block(1).userCal[2] = {651, QDate(2024, 2, 14)};
    block(1).coefA = "1.002";
    block(1).coefB = "-0.15";
    block(1).linearCalDate = QDate(2024, 3, 1);
    block(1).factoryCalDate = QDate(2023, 5, 6);
    block(1).measured = {};
    block(1).measured[0] = 372;
    block(1).measured[3] = 951;

    EXPECT_TRUE(readWhole("nuk", [this] { readAll(); }));
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(told().isEmpty());
    EXPECT_EQ(Said(events), listEvents(true, 1) + listEvents(false, 1, 3) + calibrationEvents(1));

    const PointArrays& p = model.points();
    for (auto [entry, value] : {std::pair{1, "37.1"}, {2, "50.2"}, {3, ""}, {5, "99.9"}}) {
        EXPECT_EQ(PointArrays::at(p.TestTemps, entry, 1), value) << entry;
        EXPECT_EQ(PointArrays::at(p.TestDates, entry, 1), fmt::dateToStr(fmt::NullDate())) << entry;
        EXPECT_EQ(model.TT().at(entry, 4), value) << entry;
    }
    EXPECT_EQ(PointArrays::at(p.UserCalTemps, 3, 1), "65.1");
    EXPECT_EQ(PointArrays::at(p.UserCalDates, 3, 1), fmt::dateToStr(QDate(2024, 2, 14)));
    EXPECT_EQ(model.TT().at(3, 3), "65.1");
    // Values without a date leave the check certificate to be edited; a dated list names its date.
    EXPECT_TRUE(model.pointList(true, 1).editMode);
    EXPECT_EQ(model.pointList(true, 1).date, fmt::NullDate());
    EXPECT_FALSE(model.pointList(false, 1).editMode);
    EXPECT_EQ(model.pointList(false, 1).date, QDate(2024, 2, 14));

    const ServiceData::Block& b = model.service().block(1);
    EXPECT_EQ(b.A, "1.002");
    EXPECT_EQ(b.B, "-0.15");
    EXPECT_EQ(b.CalibrationDate, QDate(2024, 3, 1));
    EXPECT_EQ(b.PointCalibrationDate, QDate(2023, 5, 6));
    EXPECT_EQ(model.TT().at(1, 2), "37.2");
    EXPECT_EQ(model.TT().at(4, 2), "95.1");
    EXPECT_EQ(model.TT().at(2, 2), "");
}

TEST_F(PointRepliesTest, ASecondFamilyReadEndsBlock1sListWhenItMovesOnAndFillsBothBlocks)
{
    start(InstrumentKind::SecondFamily);
    // Block 1's check points certified on entry 2; block 2's not yet.
    block(1).test[0] = {371, {}};
    block(1).test[1] = {502, QDate(2024, 6, 1)};
    block(2).test[3] = {948, {}};
    block(2).userCal[0] = {373, QDate(2024, 7, 2)};
    block(2).coefA = "0.998";
    block(2).coefB = "0.25";
    block(2).linearCalDate = QDate(2024, 4, 4);
    block(1).measured = {};
    block(2).measured[1] = 505;

    EXPECT_TRUE(readWhole("nuk", [this] { readAll(); }));
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(told().isEmpty());
    EXPECT_EQ(Said(events), listEvents(true, 1, 2) + QStringList{"left 1 test"} + listEvents(true, 2) +
                                listEvents(false, 1) + QStringList{"left 1"} + listEvents(false, 2, 1) +
                                calibrationEvents(1) + calibrationEvents(2));

    EXPECT_FALSE(model.pointList(true, 1).editMode);
    EXPECT_EQ(model.pointList(true, 1).date, QDate(2024, 6, 1));
    EXPECT_TRUE(model.pointList(true, 2).editMode);
    EXPECT_FALSE(model.pointList(false, 1).editMode) << "no values: nothing to certify";
    EXPECT_EQ(model.pointList(false, 2).date, QDate(2024, 7, 2));

    const PointArrays& p = model.points();
    EXPECT_EQ(PointArrays::at(p.TestTemps, 2, 1), "50.2");
    EXPECT_EQ(PointArrays::at(p.TestDates, 2, 1), fmt::dateToStr(QDate(2024, 6, 1)));
    EXPECT_EQ(PointArrays::at(p.TestTemps, 4, 2), "94.8");
    EXPECT_EQ(PointArrays::at(p.TestTemps, 4, 1), "");
    EXPECT_EQ(PointArrays::at(p.UserCalDates, 1, 2), fmt::dateToStr(QDate(2024, 7, 2)));
    // Block 2's cells of the settings table: check points in column 7, user calibration in 6, measured in 5.
    EXPECT_EQ(model.TT().at(4, 7), "94.8");
    EXPECT_EQ(model.TT().at(4, 4), "");
    EXPECT_EQ(model.TT().at(1, 6), "37.3");
    EXPECT_EQ(model.TT().at(2, 5), "50.5");
    EXPECT_EQ(model.TT().at(2, 2), "") << "block 1's measured column";
    EXPECT_EQ(model.service().block(2).A, "0.998");
    EXPECT_EQ(model.service().block(2).CalibrationDate, QDate(2024, 4, 4));
    EXPECT_EQ(model.service().block(1).A, "1.000");
}

TEST_F(PointRepliesTest, DamagedLinesAreRefusedOrLeaveTheirReadIncomplete)
{
    start(InstrumentKind::FirstFamily);
    // Each line comes as the last of its reply: its read completes unless the line was refused or damaged.
    struct Case {
        const char* code;
        const char* text;
        int block;        // the block the parser holds (0: outside any)
        bool applied;
        bool whole;       // the read the line belongs to completed
        const char* told; // what the model tells the user, "" when nothing
    };
    const Case cases[] = {
        {reply::TestPointLine, "16: 372 14.02.24", 1, false, false, ""}, // row 17
        {reply::TestPointLine, "02: 3a2 14.02.24", 1, false, false, ""}, // no number
        {reply::TestPointLine, "02: 372 1x.02.24", 1, true, false, ""},  // a date damaged on the wire
        {reply::CalibrationPointLine, "02: 372 14-02-24", 1, true, false, ""},
        {reply::TestPointLine, "02: 372 14.02.24", 1, true, true, ""},
        {reply::TestPointLine, "02: 372 14.02.24", 0, false, false, "outside a block"}, // a programme entry
        {reply::CalibrationPointLine, "02: 372 14.02.24", 0, false, false, ""},
        {reply::CalibrationDate, "1x.02.24", 1, true, false, ""},
        {reply::PointCalibrationDate, "00.00.0", 1, true, false, ""},
        {reply::CalibrationDate, "14.02.24", 0, true, true, "calibration outside a block"},
        {reply::CoefficientA, "1.2.3", 1, true, false, ""}, // shown as it came
        {reply::CoefficientB, "abc", 1, true, false, ""},
        {reply::CoefficientA, "1.5", 0, true, true, ""},    // A outside a block goes nowhere
        {reply::CoefficientB, "1.5", 0, true, true, "calibration outside a block"}, // B outside a block says so
        {reply::CalibrationPoint, "03:3.7", 1, false, false, ""},
        {reply::CalibrationPoint, "16:372", 1, false, false, ""},
        {reply::CalibrationPoint, "03:372", 0, true, true, "outside a block"},
        {reply::CalibrationPoint, "15:372", 1, true, true, "outside the programme"}, // a measured point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " \"" + c.text + "\" in block " + std::to_string(c.block));
        const Instrument before = model;
        events.clear();
        bool applied = true;
        const QString read = LetterOf(*ReadOfReply(c.code));
        EXPECT_EQ(readWhole(read, [&] { applied = feedIn(c.block, c.code, c.text, true); }), c.whole);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(told(), *c.told ? QStringList{c.told} : QStringList{});
        if (!c.applied) {
            EXPECT_EQ(model.points().TestTemps, before.points().TestTemps);
            EXPECT_EQ(model.points().UserCalTemps, before.points().UserCalTemps);
            for (int entry = 1; entry <= 16; ++entry)
                for (int column : {2, 3, 4})
                    EXPECT_EQ(model.TT().at(entry, column), before.TT().at(entry, column));
        }
    }
    EXPECT_EQ(model.service().block(1).A, "1.2.3");
    EXPECT_EQ(model.service().block(1).PointCalibrationDate, fmt::NullDate()) << "a damaged date is none";
}

TEST_F(PointRepliesTest, ARefusedLastLineStillEndsItsList)
{
    start(InstrumentKind::FirstFamily);
    EXPECT_TRUE(feedIn(1, reply::TestPointLine, "00: 371 00.00.00"));
    EXPECT_FALSE(feedIn(1, reply::TestPointLine, "16: 0 00.00.00", true));
    EXPECT_EQ(Said(events), (QStringList{"date 1 test", "line 1/1 test", "end 1 test"}));
    EXPECT_TRUE(model.pointList(true, 1).editMode);
    // The next list starts from nothing: its one dated point certifies it.
    events.clear();
    EXPECT_TRUE(feedIn(1, reply::TestPointLine, "01: 502 03.04.24", true));
    EXPECT_FALSE(model.pointList(true, 1).editMode);
    EXPECT_EQ(Said(events), (QStringList{"date 1 test", "end 1 test", "line 1/2 test"}));
    // The temperature table asked for again: no programme entry holds a point until it comes.
    events.clear();
    link.RequestTemperatureTable();
    EXPECT_TRUE(model.programme().empty());
    EXPECT_EQ(Said(events).first(), "table");
    EXPECT_TRUE(feedIn(1, reply::TestPointLine, "00: 371 00.00.00"));
    EXPECT_FALSE(Said(events).contains("line 1/1 test"));
    EXPECT_EQ(PointArrays::at(model.points().TestTemps, 1, 1), "37.1") << "the point itself is still read";
}

} // namespace
