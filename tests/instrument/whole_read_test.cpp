// A whole read of each family applied to the model alone, no window: every request the program reads an
// instrument with, answered by the simulator through the link's receive path and parser, into every reply
// handler at once. What one handler leaves for another (the programme the table read gives the point lists,
// the identifiers the version asks for, the block a "Blok" line names) must hold across them.
#include "support/instrument_probe.h"
#include "replies_fixture.h"
#include "support/family_names.h"
#include "platform/formats.h"

namespace {

struct WholeRead : RepliesTest, ::testing::WithParamInterface<InstrumentKind> {
    InstrumentModel* sim = nullptr;

    void SetUp() override
    {
        const InstrumentKind kind = GetParam();
        identified(kind == InstrumentKind::Thermometer, kind == InstrumentKind::SecondFamily);
        InstrumentSim& s = attachSim(kind);
        s.setResponseDelayMs(20);
        sim = &s.model();
    }
    // Each request alone, with time for its reply: the order a parameter panel's read and the poll use.
    void each(const std::vector<std::function<void()>>& requests)
    {
        for (const auto& r : requests) {
            r();
            sched.advance(3000);
        }
    }
};

TEST_P(WholeRead, FillsTheModelAsTheInstrumentHoldsIt)
{
    if (GetParam() == InstrumentKind::Thermometer) {
        sim->thermo.serial = "Q00777";
        sim->thermo.calDate = QDate(2024, 3, 5);
        each({[&] { link.RequestReading(); }, [&] { link.RequestThermoD(); }, [&] { link.RequestThermoHash(); },
              [&] {
                  link.SendAccessCode(sim->thermo.accessCode);
                  probe(model).thermometer.readCodeSent = true;
              },
              [&] { link.RequestThermoT(); }});
        EXPECT_TRUE(refused.empty());
        EXPECT_NEAR(model.thermometer().reading, sim->thermo.a * sim->thermo.temperature + sim->thermo.b, 0.01);
        EXPECT_EQ(model.thermometer().serial + model.thermometer().version, "Q00777" + QString(sim->thermo.version));
        EXPECT_EQ(model.thermometer().calibrationDate, QDate(2024, 3, 5));
        ASSERT_TRUE(model.thermoCalibration().readAB);
        EXPECT_FLOAT_EQ(float(model.thermoCalibration().readAB->first), float(sim->thermo.a));
        return;
    }
    const bool two = GetParam() == InstrumentKind::SecondFamily;
    const int blocks = two ? 2 : 1;
    sim->errorRegister = {52, 4};
    sim->blocks[0].test[0] = {371, QDate(2024, 6, 1)};
    sim->blocks[size_t(blocks - 1)].userCal[1] = {502, {}};
    sim->blocks[size_t(blocks - 1)].coefA = "0.998";

    // The service data (whose version asks for the identifiers), the tables, the points, the calibration data,
    // the error register and the status.
    ASSERT_TRUE(readWhole("stcnukmh", [&] {
        each({[&] { link.RequestServiceData(); }, [&] { link.RequestTemperatureTable(); },
              [&] { link.RequestTimeTable(); }, [&] { link.RequestTestPoints(); },
              [&] { link.RequestUserCalibrationPoints(); }, [&] { link.RequestCalibrationData(); },
              [&] { link.RequestErrorRegister(); }, [&] { link.RequestStatus(); }});
    }));
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(told().isEmpty());

    EXPECT_EQ(model.InstrumentSerial(), sim->serial);
    EXPECT_EQ(model.FirmwareVersion(), "2.181");
    EXPECT_EQ(model.service().ProductionDate, sim->productionDate);
    EXPECT_EQ(model.service().ServiceDate, sim->serviceDate);
    EXPECT_FALSE(model.ErrorRegisterEmpty());
    EXPECT_EQ(model.BuzzerOn(), sim->buzzer);
    EXPECT_TRUE(model.Mains230V());
    // Every settings entry and the programme the point lists are laid out by.
    std::vector<int> programme;
    for (int r = 0; r < InstrumentModel::Rows; ++r) {
        const InstrumentModel::TempRow& t = sim->temps[size_t(r)];
        if (t.inUse && t.value != 0)
            programme.push_back(r + 1);
        EXPECT_EQ(model.TT().at(r + 1, 1), t.value ? QString::number(t.value) : QString()) << "entry " << r + 1;
    }
    EXPECT_EQ(model.programme(), programme);
    ASSERT_FALSE(programme.empty());
    for (int b = 1; b <= blocks; ++b) {
        const InstrumentModel::Block& sb = sim->blocks[size_t(b - 1)];
        EXPECT_EQ(model.service().block(b).A, sb.coefA) << "block " << b;
        EXPECT_EQ(model.service().block(b).ids, sb.standardIds) << "block " << b;
        EXPECT_EQ(model.blockStatus()[size_t(b - 1)].state, sb.state) << "block " << b;
    }
    EXPECT_EQ(PointArrays::at(model.points().TestTemps, 1, 1), "37.1");
    EXPECT_EQ(PointArrays::at(model.points().TestDates, 1, 1), fmt::dateToStr(QDate(2024, 6, 1)));
    EXPECT_EQ(PointArrays::at(model.points().UserCalTemps, 2, blocks), "50.2");
    EXPECT_TRUE(model.pointList(false, blocks).editMode) << "a value without a date waits for its certificate";
}

INSTANTIATE_TEST_SUITE_P(EachFamily, WholeRead,
                         ::testing::Values(InstrumentKind::FirstFamily, InstrumentKind::SecondFamily,
                                           InstrumentKind::Thermometer), FamilyWord);

} // namespace
