// The Qt serial port on a real pseudo-terminal, served by the instrument simulator.
#include "instrument_sim.h"
#include "platform/qt_serial.h"
#include "platform/scheduler.h"
#include "pty_server.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the Qt loop (for the terminal's I/O) and virtual time (for the simulator's pacing) until done;
// each round waits at most a few milliseconds for the kernel to pass the bytes on.
template <typename Done>
bool pumpUntil(VirtualScheduler& sched, Done done)
{
    for (int round = 0; round < 300 && !done(); ++round) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        sched.advance(10);
    }
    return done();
}

TEST(SerialPty, QtPortTalksToTheSimulatorAndClosesWhenTheDeviceGoes)
{
    VirtualScheduler sched;
    SchedulerScope scope(sched);
    InstrumentSim sim(InstrumentKind::FirstFamily);
    PtyServer server(sim);
    ASSERT_TRUE(server.open()) << server.errorText().toStdString();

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
    ASSERT_TRUE(pumpUntil(sched, [&] { return got.endsWith('\x03'); })) << got.toStdString();
    EXPECT_EQ(got, QByteArray("\x02rrk\r\n\x03"));

    // The far side vanishes: the port closes itself instead of raising errors for ever.
    server.close();
    ASSERT_TRUE(pumpUntil(sched, [&] { return !port.isOpen(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(lost, 1); // the link hears of it and tries the port again later
    EXPECT_FALSE(port.write("\x02i\r"));
}

TEST(SerialPty, ALineSettingTheDeviceRefusesIsReportedWhenThePortOpens)
{
    VirtualScheduler sched;
    SchedulerScope scope(sched);
    InstrumentSim sim(InstrumentKind::FirstFamily);
    PtyServer server(sim);
    ASSERT_TRUE(server.open()) << server.errorText().toStdString();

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
