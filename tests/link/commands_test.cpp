// The command set: the frame and code of every wrapper, the encodings and the wrappers' own checks.
#include "link/commands.h"
#include "link_fixture.h"

#include <cmath>
#include <limits>
#include "support/link_probe.h"

namespace {

// A named call of one Link wrapper, the body it must put on the line, and the request code it must
// leave in LastRequestCode.
struct WrapperCase {
    const char* name;
    std::function<bool(Link&)> call;
    QByteArray body; // between STX and CR, as a heating block receives it
    // In the table below, each write leaves "99", while reads leave their own two-digit code.
    const char* code;
};

using CommandsTest = LinkTest;

// For a heating block, reads go out as 'o' plus a letter and writes as 'z' plus a letter. Rows and
// points go as one hex digit and blocks in decimal. Example: WriteStartStop(1, 3, 12, true) gives
// "zh13C1", and (2, 15, 0, false) gives "zh2F00". RequestTemperatureTable and RequestThermoT share
// the body "ot" but leave codes "04" and "16". WriteStandardId cuts "ABCDEFGH" to six characters,
// and WriteCoefficientA keeps the leading space of " 1.5".
TEST_F(CommandsTest, EveryWrapperFramesItsRequestForAHeatingBlock)
{
    // Every dated write sends this date as day, month and two-digit year: "150323".
    const QDate d(2023, 3, 15);
    const WrapperCase cases[] = {
        {"RequestIdentification", [](Link& l) { return l.RequestIdentification(); }, "i", "01"},
        {"RequestServiceData", [](Link& l) { return l.RequestServiceData(); }, "os", "02"},
        {"RequestStandardIds", [](Link& l) { return l.RequestStandardIds(); }, "oq", "03"},
        {"RequestTemperatureTable", [](Link& l) { l.RequestTemperatureTable(); return true; }, "ot", "04"},
        {"RequestTestPoints", [](Link& l) { return l.RequestTestPoints(); }, "on", "05"},
        {"RequestTimeTable", [](Link& l) { return l.RequestTimeTable(); }, "oc", "06"},
        {"RequestStatus", [](Link& l) { return l.RequestStatus(); }, "oh", "07"},
        {"RequestCalibrationData", [](Link& l) { return l.RequestCalibrationData(); }, "ok", "08"},
        {"RequestUserCalibrationPoints", [](Link& l) { return l.RequestUserCalibrationPoints(); }, "ou", "09"},
        {"RequestErrorRegister", [](Link& l) { return l.RequestErrorRegister(); }, "om", "10"},
        {"RequestReading", [](Link& l) { return l.RequestReading(); }, "or", "11"},
        {"RequestThermoD", [](Link& l) { return l.RequestThermoD(); }, "od", "12"},
        {"RequestThermoHash", [](Link& l) { return l.RequestThermoHash(); }, "o#", "13"},
        {"RequestThermoT", [](Link& l) { return l.RequestThermoT(); }, "ot", "16"},
        {"SendTextRequest", [](Link& l) { return l.SendTextRequest("6152"); }, "o6152", "18"},
        {"WriteSerialNumber", [](Link& l) { return l.WriteSerialNumber("T240001"); }, "zfT240001", "99"},
        {"WriteCoefficientA", [](Link& l) { return l.WriteCoefficientA(2, " 1.5"); }, "za2 1.5", "99"},
        {"WriteCoefficientB", [](Link& l) { return l.WriteCoefficientB(1, "-0.2"); }, "zb1-0.2", "99"},
        {"WriteProductionDate", [d](Link& l) { return l.WriteProductionDate(d); }, "zp150323", "99"},
        {"WriteServiceDate", [d](Link& l) { return l.WriteServiceDate(d); }, "zs150323", "99"},
        {"WriteStartStop", [](Link& l) { return l.WriteStartStop(1, 3, 12, true); }, "zh13C1", "99"},
        {"WriteStartStop stop", [](Link& l) { return l.WriteStartStop(2, 15, 0, false); }, "zh2F00", "99"},
        {"WriteLinearCalibrationDate", [d](Link& l) { return l.WriteLinearCalibrationDate(2, d); }, "zk2150323", "99"},
        {"WriteFactoryCalibrationDate", [d](Link& l) { return l.WriteFactoryCalibrationDate(1, d); }, "zw1150323", "99"},
        {"EraseErrorRegister", [](Link& l) { return l.EraseErrorRegister(); }, "ze", "99"},
        {"WriteCalibrationPointDate", [d](Link& l) { return l.WriteCalibrationPointDate(1, 10, d); }, "zg1A150323", "99"},
        {"WriteMeasuredValue", [](Link& l) { return l.WriteMeasuredValue(2, 15, "375"); }, "zd2F375", "99"},
        {"WriteTestValue", [](Link& l) { return l.WriteTestValue(1, 0, "0"); }, "zi100", "99"},
        {"WriteTestPointDate", [d](Link& l) { return l.WriteTestPointDate(2, 11, d); }, "zj2B150323", "99"},
        {"WriteStandardId long", [](Link& l) { return l.WriteStandardId(1, 3, "ABCDEFGH"); }, "zq13ABCDEF", "99"},
        {"WriteStandardId short", [](Link& l) { return l.WriteStandardId(2, 0, "ABC"); }, "zq20ABC", "99"},
        {"WriteUserCalibrationValue", [](Link& l) { return l.WriteUserCalibrationValue(1, 9, "-12"); }, "zu19-12", "99"},
        {"WriteBuzzer on", [](Link& l) { return l.WriteBuzzer(true); }, "zo1", "99"},
        {"WriteBuzzer off", [](Link& l) { return l.WriteBuzzer(false); }, "zo0", "99"},
        {"WriteServiceTemperature", [](Link& l) { return l.WriteServiceTemperature(12, true, false, "950"); }, "ztCum950", "99"},
        {"WriteUserTemperature", [](Link& l) { return l.WriteUserTemperature(3, "370"); }, "zm3370", "99"},
        {"WriteServiceTime", [](Link& l) { return l.WriteServiceTime(0, false, true, "0"); }, "zc0ns0", "99"},
        {"WriteUserTime", [](Link& l) { return l.WriteUserTime(14, "9960"); }, "znE9960", "99"},
        {"SendNumberCommand", [](Link& l) { return l.SendNumberCommand(255); }, "z255", "99"},
        {"RestoreFactorySettings", [](Link& l) { return l.RestoreFactorySettings(); }, "zf", "99"},
    };
    // Identified as a heating block, not the thermometer that identified(true) sets up in the next
    // test.
    identified();
    for (const WrapperCase& c : cases) {
        // Each case starts from code "00" with both ready flags up and the timeout off. A send
        // clears WriteReady, as the calibration write test below checks, so without this reset the
        // next wrapper would not go out.
        probe(link).LastRequestCode = "00";
        probe(link).WriteReady = probe(link).ReadReady = true;
        probe(link).tim_TimeOut.setEnabled(false);
        // The wrapper must report success, and the port must have received exactly the framed
        // body.
        EXPECT_TRUE(c.call(link)) << c.name;
        EXPECT_EQ(sent(), frame(c.body)) << c.name;
        EXPECT_EQ(probe(link).LastRequestCode, c.code) << c.name;
    }
    // No wrapper in the table shows the user a message.
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The thermometer gets the same wrappers' letters without the 'o' or 'z' in front: "or" becomes
// "r", "zf" becomes "f", and SendNumberCommand(3) sends just "3".
TEST_F(CommandsTest, TheThermometerGetsTheCommandWithoutPrefix)
{
    identified(true);
    const struct { std::function<bool(Link&)> call; QByteArray body; } cases[] = {
        {[](Link& l) { return l.RequestIdentification(); }, "i"},
        {[](Link& l) { return l.RequestReading(); }, "r"},
        {[](Link& l) { return l.RequestThermoHash(); }, "#"},
        {[](Link& l) { return l.SendTextRequest("6152"); }, "6152"},
        {[](Link& l) { return l.RestoreFactorySettings(); }, "f"},
        {[](Link& l) { return l.SendNumberCommand(3); }, "3"},
    };
    for (const auto& c : cases) {
        probe(link).WriteReady = probe(link).ReadReady = true;
        probe(link).tim_TimeOut.setEnabled(false);
        EXPECT_TRUE(c.call(link));
        EXPECT_EQ(sent(), frame(c.body));
    }
}

// WriteSerialNumber refuses six or eight characters without a message, while seven ("T240001")
// goes out above. Blank coefficients are refused with one message each: err25 for A and err24 for
// B. Nothing reaches the port, and LastRequestCode stays "00".
TEST_F(CommandsTest, OwnChecksRefuseWithoutSending)
{
    identified();
    EXPECT_FALSE(link.WriteSerialNumber("T24000"));
    EXPECT_FALSE(link.WriteSerialNumber("T2400012"));
    EXPECT_TRUE(ui.messages().isEmpty()); // silently
    EXPECT_FALSE(link.WriteCoefficientA(1, "   "));
    EXPECT_FALSE(link.WriteCoefficientB(1, ""));
    EXPECT_EQ(ui.messages(), (QStringList{"err25", "err24"}));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(probe(link).LastRequestCode, "00");
}

// One temperature table request empties the table views exactly once, before any answer comes.
TEST_F(CommandsTest, TemperatureTableReadEmptiesItsViewsFirst)
{
    identified();
    link.RequestTemperatureTable();
    EXPECT_EQ(win.tableViewsCleared, 1);
}

// With 'c', BuildThermoCalibration makes the 23-character short form, which starts with 'c' and
// ends with the date. With 'd', it makes the 29-character long form, which ends with the date and
// then the six-character serial (23 + 6). A five-character serial gives WrongLength, and an
// infinite coefficient gives NotEncodable.
TEST(ThermoCalibration, ShortAndLongFormsAndTheirLengthChecks)
{
    using S = ThermoCalibrationBody::Status;
    const ThermoCalibrationBody shortForm = BuildThermoCalibration("Q00123", 'c', 1.0, 0.0, "150323");
    EXPECT_EQ(shortForm.status, S::Ok);
    EXPECT_EQ(shortForm.command.size(), 23);
    EXPECT_TRUE(shortForm.command.startsWith("c"));
    EXPECT_TRUE(shortForm.command.endsWith("150323"));

    const ThermoCalibrationBody longForm = BuildThermoCalibration("Q00123", 'd', 1.0, 0.0, "150323");
    EXPECT_EQ(longForm.status, S::Ok);
    EXPECT_EQ(longForm.command.size(), 29);
    EXPECT_TRUE(longForm.command.endsWith("150323Q00123"));

    const ThermoCalibrationBody shortSerial = BuildThermoCalibration("Q0012", 'd', 1.0, 0.0, "150323");
    EXPECT_EQ(shortSerial.status, S::WrongLength);
    EXPECT_EQ(shortSerial.parts.size(), 27);

    EXPECT_EQ(BuildThermoCalibration("Q00123", 'd', std::numeric_limits<double>::infinity(), 0.0, "150323").status,
              S::NotEncodable);
}

// The accepted write is 31 bytes: STX, the 29-character long form, then CR. After it WriteReady is
// down, so the flag is raised again before the two refusals.
TEST_F(CommandsTest, ThermoCalibrationWriteAndItsRefusals)
{
    identified(true);
    EXPECT_TRUE(link.WriteThermoCalibration("Q00123", 'd', 1.0, 0.0, QDate(2023, 3, 15)));
    const QByteArray out = sent();
    EXPECT_EQ(out.size(), 1 + 29 + 1);
    EXPECT_TRUE(out.startsWith("\x02" "c"));
    EXPECT_FALSE(probe(link).WriteReady);

    probe(link).WriteReady = true;
    probe(link).tim_TimeOut.setEnabled(false);
    // A short serial is refused with a kom22 message that carries the parts ending "150323Q0012".
    // A NaN coefficient is refused with kom23 naming the port. Neither request is sent.
    EXPECT_FALSE(link.WriteThermoCalibration("Q0012", 'd', 1.0, 0.0, QDate(2023, 3, 15)));
    EXPECT_FALSE(link.WriteThermoCalibration("Q00123", 'd', std::nan(""), 0.0, QDate(2023, 3, 15)));
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[0].startsWith("kom22"));
    EXPECT_TRUE(ui.messages()[0].endsWith("150323Q0012"));
    EXPECT_EQ(ui.messages()[1], "kom23COM3");
    EXPECT_TRUE(sent().isEmpty());
}

// HexIndex writes 0 to 15 as one hex digit (10 as "A", 15 as "F"), while BlockText writes the
// block number in decimal.
TEST(Encodings, RowsInHexBlocksInDecimal)
{
    EXPECT_EQ(HexIndex(0), "0");
    EXPECT_EQ(HexIndex(9), "9");
    EXPECT_EQ(HexIndex(10), "A");
    EXPECT_EQ(HexIndex(15), "F");
    EXPECT_EQ(BlockText(2), "2");
}

} // namespace
