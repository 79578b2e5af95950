// The thermometer's replies applied to the model alone: a whole read from the simulated thermometer through
// the parser, the answers to the access code, and damaged lines.
#include "support/instrument_probe.h"
#include "replies_fixture.h"

namespace {

struct ThermometerRepliesTest : RepliesTest {
    InstrumentModel::Thermo* thermo = nullptr;

    ThermometerRepliesTest()
    {
        identified(true);
        InstrumentSim& s = attachSim(InstrumentKind::Thermometer);
        s.setResponseDelayMs(20);
        thermo = &s.model().thermo;
    }
    // The settings panel's read with the reading before it: every value the thermometer gives.
    void read(const QString& code)
    {
        link.RequestReading();
        link.RequestThermoD();
        link.RequestThermoHash();
        link.SendAccessCode(code);
        probe(model).thermometer.readCodeSent = true;
        link.RequestThermoT();
        sched.advance(5000);
    }
};

TEST_F(ThermometerRepliesTest, AWholeReadFillsTheThermometersValues)
{
    thermo->temperature = 21.5;
    thermo->a = 1.0012;
    thermo->b = -0.05;
    thermo->calDate = QDate(2024, 3, 5);
    thermo->serial = "Q00777";
    thermo->version = 'e';

    read("6152");
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(Said(events), (QStringList{"reading", "thermo calibrated", "serial", "AB"}));
    const Instrument::Thermometer& th = model.thermometer();
    EXPECT_NEAR(th.reading, 1.0012 * 21.5 - 0.05, 0.006);
    EXPECT_EQ(th.calibrationDate, QDate(2024, 3, 5));
    EXPECT_EQ(th.serial, "Q00777");
    EXPECT_EQ(th.version, "e");
    ASSERT_TRUE(model.thermoCalibration().readAB);
    EXPECT_FLOAT_EQ(float(model.thermoCalibration().readAB->first), 1.0012f);
    EXPECT_FLOAT_EQ(float(model.thermoCalibration().readAB->second), -0.05f);
    EXPECT_TRUE(th.serviceMode);
    EXPECT_FALSE(th.readCodeSent);
    EXPECT_FALSE(th.readCodeRefused);
}

TEST_F(ThermometerRepliesTest, AWrongAccessCodeIsRememberedAsRefusedAndBringsNoCoefficients)
{
    read("0000");
    EXPECT_FALSE(model.thermometer().serviceMode);
    EXPECT_TRUE(model.thermometer().readCodeRefused);
    EXPECT_FALSE(model.thermometer().readCodeSent);
    EXPECT_FALSE(model.thermoCalibration().readAB);
    EXPECT_FALSE(Said(events).contains("AB"));
    // "User mode." with no read's code waiting (a write's answer) refuses no read.
    probe(model).thermometer.readCodeRefused = false;
    ASSERT_TRUE(feed(reply::ThUserMode, "User mode."));
    EXPECT_FALSE(model.thermometer().readCodeRefused);
}

TEST_F(ThermometerRepliesTest, DamagedLinesAreRefusedAndChangeNothing)
{
    probe(model).thermometer.reading = 20;
    probe(model).thermometer.calibrationDate = QDate(2024, 1, 1);
    probe(model).thermoCalibration.readAB = std::pair{1.0, 0.0};
    struct Case {
        const char* code;
        const char* text;
        const char* event; // what the refused line still told, "" for nothing
    };
    const Case cases[] = {
        {reply::ThReading, "12.x", ""},
        {reply::ThCalibrationDate, "24-13-01", ""}, // no thirteenth month
        {reply::ThCalibrationDate, "-1-01-01", ""},
        {reply::ThCoefficients, "A=3F80000 B=00000000", ""},
        {reply::ThCoefficients, "A=3F800000", ""},
        {reply::ThSerial, "", "serial"}, // an empty serial number: the one shown goes, and the line is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " \"" + c.text + "\"");
        events.clear();
        EXPECT_FALSE(feed(c.code, c.text));
        EXPECT_EQ(Said(events), *c.event ? QStringList{c.event} : QStringList{});
        EXPECT_EQ(model.thermometer().reading, 20);
        EXPECT_EQ(model.thermometer().calibrationDate, QDate(2024, 1, 1));
        EXPECT_EQ(model.thermoCalibration().readAB, (std::pair{1.0, 0.0}));
    }
    EXPECT_EQ(model.thermometer().serial, "");
    EXPECT_EQ(model.thermometer().version, "");
    // Nothing to apply, but every line the parser can give the thermometer has its handler.
    for (const char* code : {reply::ThPrecision, reply::ThDot, reply::ThCalibrationDone, reply::ThFactoryRestored})
        EXPECT_TRUE(dispatcher.find(code)) << code;
}

} // namespace
