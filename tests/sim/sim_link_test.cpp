// The program's own link against the simulator: what its write wrappers send is taken and answered "ok",
// and what its read wrappers then get back, through the receive path and the parser, shows the values sent.
#include "link/link_fixture.h"
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// The text of an applied line without its framing (blanks and control characters at both ends).
QString bare(QString s)
{
    // Anything with a code of 32 or less counts as framing: "  02:70 u m\r\n" becomes "02:70 u m".
    while (!s.isEmpty() && s.front().unicode() <= 32)
        s.remove(0, 1);
    while (!s.isEmpty() && s.back().unicode() <= 32)
        s.chop(1);
    return s;
}

// Each test identifies the instrument kind to the link, then attaches a simulator of that kind.
struct SimLinkTest : LinkTest {
    InstrumentSim& start(InstrumentKind kind)
    {
        // Both flags false identifies the first family.
        identified(kind == InstrumentKind::Thermometer, kind == InstrumentKind::SecondFamily);
        return attachSim(kind);
    }
    // Lets the pumps and the simulator work through everything queued.
    void settle() { sched.advance(120'000); }
    // How many received replies carry this code.
    int count(const QString& code) const { return int(codes().count(code)); }
    bool applied(const QString& code, const QString& text) const
    {
        // True when any applied line has the code and, once framing is stripped, exactly this
        // text.
        return std::any_of(win.applied.begin(), win.applied.end(),
                           [&](const AppliedLine& a) { return a.code == code && bare(a.text) == text; });
    }
};

} // namespace

TEST_F(SimLinkTest, WritesSentByTheProgramReadBackThroughItsParser)
{
    InstrumentSim& sim = start(InstrumentKind::SecondFamily);
    // The error set here is expected to read back as "00 00", so EraseErrorRegister among the
    // writes must clear it.
    sim.model().setBlockError(2, 7);
    const QDate d(2023, 3, 15);
    const std::function<bool(Link&)> writes[] = {
        [](Link& l) { return l.WriteSerialNumber("T249999"); },
        [d](Link& l) { return l.WriteProductionDate(d); },
        [d](Link& l) { return l.WriteServiceDate(d); },
        [](Link& l) { return l.WriteUserTemperature(2, "70"); },
        [](Link& l) { return l.WriteUserTime(3, "0145"); },
        [](Link& l) { return l.WriteServiceTemperature(6, true, true, "45"); },
        [](Link& l) { return l.WriteServiceTime(5, true, false, "9960"); },
        [](Link& l) { return l.WriteTestValue(2, 2, "372"); },
        [d](Link& l) { return l.WriteTestPointDate(2, 2, d); },
        [](Link& l) { return l.WriteUserCalibrationValue(1, 0, "150"); },
        [d](Link& l) { return l.WriteCalibrationPointDate(1, 0, d); },
        [](Link& l) { return l.WriteMeasuredValue(2, 1, "505"); },
        [](Link& l) { return l.WriteCoefficientA(2, "1.0023"); },
        [](Link& l) { return l.WriteCoefficientB(1, "-0.15"); },
        [d](Link& l) { return l.WriteLinearCalibrationDate(2, d); },
        [d](Link& l) { return l.WriteFactoryCalibrationDate(1, d); },
        [](Link& l) { return l.WriteStandardId(2, 3, "ABCDEFGH"); },
        [](Link& l) { return l.WriteBuzzer(false); },
        [](Link& l) { return l.EraseErrorRegister(); },
        [](Link& l) { return l.WriteStartStop(1, 2, 1, true); },
    };
    // ASSERT stops the test at the first write the link will not send.
    for (const auto& w : writes)
        ASSERT_TRUE(w(link));
    settle();
    // Exactly one Ok for each of the 20 writes.
    EXPECT_EQ(count(reply::Ok), int(std::size(writes)));
    EXPECT_EQ(count(reply::NotDone) + count(reply::Refused), 0);

    // Cleared so that only the lines from the read requests below are checked.
    win.applied.clear();
    link.RequestServiceData();
    link.RequestStandardIds();
    link.RequestTemperatureTable();
    link.RequestTimeTable();
    link.RequestStatus();
    link.RequestTestPoints();
    link.RequestUserCalibrationPoints();
    link.RequestCalibrationData();
    link.RequestErrorRegister();
    settle();
    // The written values come back in the instrument's own forms. 2023-03-15 reads back as
    // "15.03.23", the identifier "ABCDEFGH" as "ABCDEF", and the times "0145" and "9960" as
    // "01.45" and "99.60".
    const struct {
        const char* code;
        const char* text;
    } expected[] = {
        {reply::Serial, "T249999"},          {reply::ProductionDate, "15.03.23"},         {reply::ServiceDate, "15.03.23"},
        {reply::CheckId, "ABCDEF"},           {reply::TemperatureTableLine, "02:70 u m"},        {reply::TemperatureTableLine, "06:45 u s"},
        {reply::TimeTableLine, "03:01.45 u m"},     {reply::TimeTableLine, "05:99.60 u m"},     {reply::State, "1"},
        {reply::Buzzer, "0"},                {reply::TestPointLine, "02: 372 15.03.23"}, {reply::CalibrationPointLine, "00: 150 15.03.23"},
        {reply::CoefficientA, "1.0023"},           {reply::CoefficientB, "-0.15"},            {reply::CalibrationDate, "15.03.23"},
        {reply::PointCalibrationDate, "15.03.23"},         {reply::CalibrationPoint, "01:505"},           {reply::ErrorRegister, "00 00"},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(applied(e.code, e.text)) << e.code << " " << e.text;
    EXPECT_TRUE(logFile("!pyt!.txt").isEmpty()); // no line went unrecognised
    // None of the requests above made the program send an "i" request to the simulator.
    EXPECT_EQ(sim.requests().count("i"), 0);
}

TEST_F(SimLinkTest, WritesTheInstrumentCannotTakeAreAnsweredNd)
{
    InstrumentSim& sim = start(InstrumentKind::FirstFamily);
    // Firmware is set below 2.181 so that the identifier write is rejected.
    sim.model().firmware = "2180";
    link.WriteTestValue(2, 0, "372");         // no block 2
    link.WriteStandardId(1, 0, "WZ9999");     // no identifiers below 2.181
    link.WriteServiceTemperature(0, true, true, "37.5"); // whole degrees only
    settle();
    // The replies come in the order the writes were sent: NotDone, NotDone, then Refused for the
    // half degree.
    EXPECT_EQ(codes(), (QStringList{reply::NotDone, reply::NotDone, reply::Refused}));
    // The rejected identifier write leaves the first stored identifier as it was.
    EXPECT_EQ(sim.model().blocks[0].standardIds[0], "WZ0001");
}

TEST_F(SimLinkTest, ThermometerCalibrationInBothFormsReadsBack)
{
    const struct {
        QChar version;
        const char* serial;
        const char* serialShown;
    } cases[] = {{'d', "Q99999", "Q99999d"}, {'c', "Q99999", "Q00123c"}};
    for (const auto& c : cases) {
        InstrumentSim& sim = start(InstrumentKind::Thermometer);
        sim.model().thermo.version = c.version.toLatin1();
        win.applied.clear();
        // The text request is sent before the calibration write; the last test shows that a write
        // without it is refused.
        ASSERT_TRUE(link.SendTextRequest("6152"));
        ASSERT_TRUE(link.WriteThermoCalibration(c.serial, c.version, 1.25, -0.5, QDate(2024, 3, 5)));
        settle();
        link.RequestThermoD();
        link.RequestThermoHash();
        // The text request is sent again before the coefficients are read, and its reply is the
        // second ThServiceMode in the list below.
        link.SendTextRequest("6152");
        link.RequestThermoT();
        settle();
        EXPECT_EQ(codes(), (QStringList{reply::ThServiceMode, reply::ThCalibrationDone, reply::ThCalibrationDate, reply::ThSerial, reply::ThServiceMode, reply::ThCoefficients})) << c.version.toLatin1();
        EXPECT_TRUE(applied(reply::ThCalibrationDate, "24-03-05"));
        EXPECT_TRUE(applied(reply::ThSerial, c.serialShown));
        // Both forms read back the same coefficient line for 1.25 and -0.5.
        EXPECT_TRUE(applied(reply::ThCoefficients, "A=7F200000 B=7E800000"));
    }
}

TEST_F(SimLinkTest, ThermometerWithoutItsCodeRefusesTheWrite)
{
    InstrumentSim& sim = start(InstrumentKind::Thermometer);
    // An empty code and a wrong one must be refused in the same way.
    for (const QString& code : {QString(), QString("1234")}) {
        win.applied.clear();
        link.SendTextRequest(code);
        link.RestoreFactorySettings();
        settle();
        // Both replies are ThUserMode, and the link stays ready to write afterwards.
        EXPECT_EQ(codes(), (QStringList{reply::ThUserMode, reply::ThUserMode})) << code.toStdString();
        EXPECT_TRUE(probe(link).WriteReady);
    }
    // The restore request reached the simulator once per code, so the refusal comes from the
    // instrument, not from the link.
    EXPECT_EQ(sim.requests().count("f"), 2);
}
