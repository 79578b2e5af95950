// The port settings in morva.ini [port], the port list and the port setup dialog.
#include "platform/port_dialog.h"
#include "platform/qt_serial.h"
#include "platform/serial_settings.h"

#include <QComboBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture with a fresh temporary folder per test that holds morva.ini. load() writes the given
// text and reads it into a new LoopbackPort, so any key the text lacks keeps the designed default.
struct SerialSettingsTest : ::testing::Test {
    QTemporaryDir tmp;
    QString ini() const { return tmp.path() + "/morva.ini"; }
    void write(const QByteArray& text)
    {
        QFile f(ini());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QString read() const
    {
        QFile f(ini());
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }
    // A fresh port for each load, so settings from an earlier case never carry over into the next.
    SerialSettings load(const QByteArray& text)
    {
        write(text);
        LoopbackPort port;
        LoadPortSettings(port, ini());
        return port.settings;
    }
};

TEST_F(SerialSettingsTest, MissingSectionOrKeysKeepTheDesignedSettings)
{
    // A file without a [port] section yields exactly the designed settings.
    EXPECT_EQ(load("[conf]\r\nzap=True\r\n"), SerialSettings{});
    SerialSettings s = load("[PORT]\r\nport=COM4\r\n");
    EXPECT_EQ(s.Port, "COM4"); // section and key names without regard to case
    // Only Port was read. Setting it back to COM1 restores the defaults, so COM1 is the designed
    // port.
    s.Port = "COM1";
    EXPECT_EQ(s, SerialSettings{});
}

TEST_F(SerialSettingsTest, ValueFormsAreReadWithoutRegardToCaseAndUnknownTextsFallBack)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const SerialSettings&)> holds;
    };
    // Unknown texts fall back per key: "2401" gives 9600, not the designed 2400; "3" stop bits
    // gives One; "9" data bits gives 8; "Bad" parity gives None. "RTS" is read as Custom flow.
    // "cUSTOM" gives BaudRate 0, the custom marker, and CustomBaudRate keeps 9600.
    const Case cases[] = {
        {"BaudRate", "19200", [](const SerialSettings& s) { return s.BaudRate == 19200; }},
        {"BaudRate", "256000", [](const SerialSettings& s) { return s.BaudRate == 256000; }},
        {"BaudRate", "2401", [](const SerialSettings& s) { return s.BaudRate == 9600; }},
        {"BaudRate", "cUSTOM", [](const SerialSettings& s) { return s.BaudRate == 0 && s.CustomBaudRate == 9600; }},
        {"StopBits", "1.5", [](const SerialSettings& s) { return s.Stop == StopBits::OnePointFive; }},
        {"StopBits", "2", [](const SerialSettings& s) { return s.Stop == StopBits::Two; }},
        {"StopBits", "3", [](const SerialSettings& s) { return s.Stop == StopBits::One; }},
        {"DataBits", "7", [](const SerialSettings& s) { return s.DataBits == 7; }},
        {"DataBits", "9", [](const SerialSettings& s) { return s.DataBits == 8; }},
        {"Parity", "mark", [](const SerialSettings& s) { return s.Par == Parity::Mark; }},
        {"Parity", "SPACE", [](const SerialSettings& s) { return s.Par == Parity::Space; }},
        {"Parity", "Bad", [](const SerialSettings& s) { return s.Par == Parity::None; }},
        {"FlowControl", "hardware", [](const SerialSettings& s) { return s.Flow == FlowControl::Hardware; }},
        {"FlowControl", "None", [](const SerialSettings& s) { return s.Flow == FlowControl::None; }},
        {"FlowControl", "RTS", [](const SerialSettings& s) { return s.Flow == FlowControl::Custom; }},
    };
    for (const Case& c : cases) {
        // Each case is a single-key [port] section, so each predicate tests one field against
        // otherwise default settings.
        const SerialSettings s = load(QByteArray("[port]\r\n") + c.key + "=" + c.value + "\r\n");
        EXPECT_TRUE(c.holds(s)) << c.key << "=" << c.value;
    }
    // With BaudRate 0 (Custom), effectiveBaud() takes CustomBaudRate: 31250 here.
    EXPECT_EQ(load("[port]\r\nBaudRate=Custom\r\nCustomBaudRate=31250\r\n").effectiveBaud(), 31250);
}

TEST_F(SerialSettingsTest, StoredInTheProgramsKeyFormsAndReadBack)
{
    // The [conf] section already in the file is kept as it was. [port] is appended after it with
    // CRLF line ends.
    write("[conf]\r\nzap=True\r\n");
    LoopbackPort port;
    // BaudRate 0 is stored as "Custom" with CustomBaudRate beside it. Keys go out in a fixed
    // order: Port, BaudRate, CustomBaudRate, StopBits, DataBits, Parity, FlowControl.
    port.settings = {"/dev/ttyUSB0", 0, 31250, 7, StopBits::OnePointFive, Parity::Even, FlowControl::Software};
    ASSERT_TRUE(StorePortSettings(port, ini()));
    EXPECT_EQ(read(), "[conf]\r\nzap=True\r\n[port]\r\nPort=/dev/ttyUSB0\r\nBaudRate=Custom\r\nCustomBaudRate=31250\r\n"
                      "StopBits=1.5\r\nDataBits=7\r\nParity=Even\r\nFlowControl=Software\r\n");
    LoopbackPort back;
    LoadPortSettings(back, ini());
    EXPECT_EQ(back.settings, port.settings);

    // CustomBaudRate goes out only with "Custom".
    QFile::remove(ini());
    // With the defaults, the baud is stored as its number (2400) and the flow as Custom.
    port.settings = SerialSettings{};
    ASSERT_TRUE(StorePortSettings(port, ini()));
    EXPECT_FALSE(read().contains("CustomBaudRate"));
    EXPECT_TRUE(read().contains("BaudRate=2400\r\n"));
    EXPECT_TRUE(read().contains("FlowControl=Custom\r\n"));
}

TEST(SerialPortNames, WindowsNamesMeanTheSystemsSerialPortsAndPathsStayAsTheyAre)
{
    // COMn maps to /dev/ttyS(n-1) without regard to case: COM12 gives /dev/ttyS11. COM0 has no
    // such device and stays as typed, like any path.
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"}, {"com3", "/dev/ttyS2"}, {"COM12", "/dev/ttyS11"},
        {"COM0", "COM0"},       {"/dev/pts/4", "/dev/pts/4"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& [name, device] : cases)
        EXPECT_EQ(DeviceForPortName(name), device) << name;
}

TEST(SerialPortNames, ListIsTheSystemsPortsThenTheExtraPaths)
{
    // The extra paths are colon-separated. Empty fields and names already listed are skipped, so
    // "/dev/pts/7::/dev/ttyS0:/tmp/x" adds only /dev/pts/7 and /tmp/x.
    EXPECT_EQ(PortListOf({"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/pts/7::/dev/ttyS0:/tmp/x"),
              (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/7", "/tmp/x"}));
    EXPECT_EQ(PortListOf({}, {}), QStringList{});
}

TEST(PortSetupDialogTest, ShowsTheSettingsAndGivesBackWhatIsChosenOrTyped)
{
    // A numeric baud shows as its text, and the custom spin box stays disabled until "Custom" is
    // picked.
    const SerialSettings start{"COM1", 2400, 9600, 8, StopBits::One, Parity::None, FlowControl::Custom};
    PortSetupDialog d(start, {"/dev/ttyS0", "/dev/ttyS1"});
    EXPECT_EQ(d.settings(), start);
    EXPECT_EQ(d.cobBaudRate->currentText(), "2400");
    EXPECT_FALSE(d.speCustomBaudRate->isEnabled());

    // The port combo takes a path that is not among the listed ports.
    d.cobPort->setCurrentText("/dev/pts/9"); // typed as a path
    // Picking "Custom" enables the spin box. settings() then reports BaudRate 0 with the spin
    // value as CustomBaudRate.
    d.cobBaudRate->setCurrentText("Custom");
    EXPECT_TRUE(d.speCustomBaudRate->isEnabled());
    d.speCustomBaudRate->setValue(31250);
    d.cobParity->setCurrentText("Odd");
    d.cobStopBits->setCurrentText("2");
    d.cobDataBits->setCurrentText("7");
    d.cobFlowControl->setCurrentText("Hardware");
    EXPECT_EQ(d.settings(),
              (SerialSettings{"/dev/pts/9", 0, 31250, 7, StopBits::Two, Parity::Odd, FlowControl::Hardware}));
}

} // namespace
