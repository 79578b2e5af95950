// The Qt serial port on a real pseudo-terminal, served by the instrument simulator.
#include "platform/qt_serial.h"
#include "sim/sim_support.h"
#include <gtest/gtest.h>

namespace {

TEST(SerialPty, QtPortTalksToTheSimulatorAndClosesWhenTheDeviceGoes)
{
    ServedPty pty(InstrumentKind::FirstFamily);
    ASSERT_TRUE(pty.opened) << pty.server.errorText().toStdString();
    PtyServer& server = pty.server;

    QtSerialPort port;
    port.settings.Port = server.slavePath(); // designed settings: DTR and RTS on, which a terminal refuses
    int opened = 0, closed = 0, lost = 0;
    port.AfterOpen = [&] { ++opened; };
    port.AfterClose = [&] { ++closed; };
    port.OnLost = [&] { ++lost; };
    QByteArray got;
    port.OnRxChar = [&](int) { got += port.readAll(); };

    ASSERT_TRUE(port.open()) << port.errorText().toStdString();
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(port.write("\x02i\r"));
    ASSERT_TRUE(pumpUntil(pty.sched, [&] { return got.endsWith('\x03'); })) << got.toStdString();
    EXPECT_EQ(got, QByteArray("\x02rrk\r\n\x03"));

    // The far side vanishes: the port closes itself instead of raising errors for ever.
    server.close();
    ASSERT_TRUE(pumpUntil(pty.sched, [&] { return !port.isOpen(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(lost, 1); // the link hears of it and tries the port again later
    EXPECT_FALSE(port.write("\x02i\r"));
}

TEST(SerialPty, ALineSettingTheDeviceRefusesIsReportedWhenThePortOpens)
{
    ServedPty pty(InstrumentKind::FirstFamily);
    ASSERT_TRUE(pty.opened) << pty.server.errorText().toStdString();
    PtyServer& server = pty.server;

    QtSerialPort port;
    port.settings.Port = server.slavePath();
    port.settings.Stop = StopBits::OnePointFive;
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.openError(), OpenError::Settings);
    EXPECT_EQ(port.errorText(), RefusedSettingText("stop bits", "1.5"));

    // The modem lines alone may be missing: a terminal has no DTR or RTS, whatever the flow control.
    port.settings.Stop = StopBits::One;
    for (FlowControl flow : {FlowControl::Custom, FlowControl::None}) {
        port.settings.Flow = flow;
        EXPECT_TRUE(port.open()) << port.errorText().toStdString();
        EXPECT_EQ(port.openError(), OpenError::None);
        EXPECT_EQ(port.openedWith(), port.settings);
        port.close();
    }
}

TEST(SerialPty, PortThatDoesNotExistFailsToOpenWithAReason)
{
    QtSerialPort port;
    port.settings.Port = "/dev/tevralux-no-such-port";
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.errorText().isEmpty());
    EXPECT_EQ(port.openError(), OpenError::NotFound);
}

} // namespace
