// The simulator served on a pseudo-terminal, talked to through the slave side as the program would.
#include "platform/qt_serial.h"
#include "pty_server.h"
#include "sim_console.h"
#include "sim_support.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

// True only when poll reports the descriptor readable within timeoutMs; a timeout or a poll
// failure gives false.
bool readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

} // namespace

TEST(SimPty, AnswersTheIdentificationThroughTheSlaveSide)
{
    // ServedPty holds the simulator, its server and a virtual scheduler; opened tells whether the
    // pseudo-terminal came up.
    ServedPty pty(InstrumentKind::SecondFamily);
    ASSERT_TRUE(pty.opened) << pty.server.errorText().toStdString();
    PtyServer& server = pty.server;
    InstrumentSim& sim = pty.sim;
    VirtualScheduler& sched = pty.sched;
    ASSERT_TRUE(server.slavePath().startsWith("/dev/"));

    // The slave side opened as a serial device would be: O_NOCTTY keeps it from becoming this
    // process's controlling terminal, O_NONBLOCK keeps reads from waiting when nothing has
    // arrived.
    const int fd = ::open(server.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // A bare identification request: STX, "i", CR.
    ASSERT_EQ(::write(fd, "\x02i\r", 3), 3);

    // The request reaches the server through its read notifier.
    ASSERT_TRUE(readable(server.masterFd(), 2000));
    // Up to 50 rounds of event processing, each followed by a 20 ms wait, until the simulator has
    // recorded the request.
    for (int i = 0; i < 50 && sim.requests().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        readable(server.masterFd(), 20);
    }
    ASSERT_EQ(sim.requests(), QList<QByteArray>{"i"}); // the CR came through untranslated

    // The reply is paced on the scheduler, not the wall clock, so nothing arrives until virtual
    // time moves on.
    sched.advance(1000); // the paced reply goes out on virtual time
    QByteArray got;
    char buf[64];
    // Reads until the ETX arrives, stopping early when 2 s pass with nothing to read or a read
    // fails.
    while (!got.endsWith('\x03') && readable(fd, 2000)) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got += QByteArray(buf, int(n));
    }
    ::close(fd);
    EXPECT_EQ(got, QByteArray("\x02rr7\r\n\x03")); // raw: LF not turned into CR LF
}

TEST(SimConsole, CommandsByHand)
{
    struct Row {
        const char* line;
        SimCommand::Kind kind;
    };
    // Words are matched after trimming and regardless of case (" Talk ", "ER"), and "unplug now"
    // is no command.
    const Row rows[] = {{"silent", SimCommand::Kind::Silent}, {" Talk ", SimCommand::Kind::Talk},
                        {"garbage", SimCommand::Kind::Garbage}, {"hangup", SimCommand::Kind::Hangup},
                        {"plug", SimCommand::Kind::Plug},       {"replug", SimCommand::Kind::Replug},
                        {"quit", SimCommand::Kind::Quit},       {"unplug now", SimCommand::Kind::Unknown},
                        {"ER", SimCommand::Kind::RefuseEr},     {"drop", SimCommand::Kind::Drop},
                        {"short", SimCommand::Kind::Short},     {"long", SimCommand::Kind::Long},
                        {"late", SimCommand::Kind::Late},       {"damage", SimCommand::Kind::Damage},
                        {"mend", SimCommand::Kind::Mend}};
    for (const Row& r : rows)
        EXPECT_EQ(ParseSimCommand(r.line).kind, r.kind) << r.line;

    VirtualScheduler sched;
    SchedulerScope current(sched);
    InstrumentSim sim(InstrumentKind::FirstFamily);
    PtyServer server(sim);
    SimConsole console(sim, server);
    QString report;
    // "silent" makes the simulator lose the link and "talk" restores it.
    EXPECT_TRUE(console.execute("silent", report));
    EXPECT_TRUE(sim.linkLost());
    EXPECT_TRUE(console.execute("talk", report));
    EXPECT_FALSE(sim.linkLost());
    // Faults queue up: "garbage", "nd" and "drop" make three pending, "late" a fourth, and "mend"
    // clears them all.
    EXPECT_TRUE(console.execute("garbage", report));
    EXPECT_EQ(sim.pendingFaults(), 1);
    EXPECT_TRUE(console.execute("nd", report));
    EXPECT_TRUE(console.execute("drop", report));
    EXPECT_EQ(sim.pendingFaults(), 3);
    // The table reads answered in the user form, then in the service form again.
    EXPECT_TRUE(console.execute("short", report));
    EXPECT_EQ(sim.model().tableForm, InstrumentModel::TableForm::Short);
    EXPECT_TRUE(console.execute("long", report));
    EXPECT_EQ(sim.model().tableForm, InstrumentModel::TableForm::Long);
    EXPECT_TRUE(console.execute("help", report));
    EXPECT_TRUE(report.contains("short")) << report.toStdString();
    EXPECT_TRUE(console.execute("late", report));
    EXPECT_EQ(sim.pendingFaults(), 4);
    EXPECT_TRUE(console.execute("mend", report));
    EXPECT_EQ(sim.pendingFaults(), 0);
    // "damage" holds for every table read until "mend".
    EXPECT_TRUE(console.execute("damage", report));
    for (int read = 0; read < 2; ++read) {
        QByteArray answer;
        // The sink collects what the simulator sends; the reply goes out only once virtual time
        // advances.
        sim.setSink([&](const QByteArray& bytes) { answer += bytes; });
        sim.receive("\x02ot\r");
        sched.advance(2000);
        EXPECT_TRUE(answer.contains(DamagedTableLine(sim.model().temperatureLines().value(0).toLatin1()))) << read;
    }
    EXPECT_EQ(sim.pendingFaults(), 1);
    // An unknown word still returns true and its report points to "help".
    EXPECT_TRUE(console.execute("what", report));
    EXPECT_TRUE(report.contains("help"));
    // Only "quit" makes execute return false.
    EXPECT_FALSE(console.execute("quit", report));
}

TEST(SimConsole, StartRunsAProcessAsTheInstrumentsOwnKeys)
{
    VirtualScheduler sched;
    SchedulerScope current(sched);
    InstrumentSim sim(InstrumentKind::FirstFamily);
    PtyServer server(sim);
    SimConsole console(sim, server);
    QString report;
    // "start" takes block, temperature code and time code as separate arguments.
    EXPECT_EQ(ParseSimCommand("start 1 3 2").kind, SimCommand::Kind::Start);
    EXPECT_EQ(ParseSimCommand("start 1 3 2").args, (QStringList{"1", "3", "2"}));
    EXPECT_TRUE(console.execute("help", report));
    EXPECT_TRUE(report.contains("start <block> <temperature code> <time code>"));
    // Refused: no second block on the first family, a row out of the table, a row not in use, no numbers.
    for (const char* bad : {"start 2 3 2", "start 1 16 2", "start 1 9 2", "start 1 x 2", "start 1 3"}) {
        // Each refused start still returns true from execute and leaves block 1 in state 0.
        EXPECT_TRUE(console.execute(bad, report));
        EXPECT_EQ(sim.model().blocks[0].state, 0) << bad << ": " << report.toStdString();
    }
    // A valid start leaves block 1 heating (state 1) with the given codes.
    EXPECT_TRUE(console.execute("start 1 3 2", report));
    EXPECT_EQ(sim.model().blocks[0].state, 1) << report.toStdString();
    EXPECT_EQ(sim.model().blocks[0].tempCode, 3);
    EXPECT_EQ(sim.model().blocks[0].timeCode, 2);
    EXPECT_TRUE(report.contains("95")) << report.toStdString();
}

TEST(SimConsole, AReplugBehindTheFixedPathIsFoundAgainUnderTheSameName)
{
    QTemporaryDir dir;
    const QString link = dir.path() + "/instrument";
    // The pseudo-terminal is served behind a fixed symbolic link that points at the current slave
    // path.
    ServedPty pty(InstrumentKind::FirstFamily, link);
    ASSERT_TRUE(pty.opened) << pty.server.errorText().toStdString();
    PtyServer& server = pty.server;
    InstrumentSim& sim = pty.sim;
    VirtualScheduler& sched = pty.sched;
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), server.slavePath());

    QtSerialPort port;
    port.settings.Port = link;
    int lost = 0;
    // OnLost counts losses of the open port; OnRxChar gathers what arrives.
    port.OnLost = [&] { ++lost; };
    QByteArray got;
    port.OnRxChar = [&](int) { got += port.readAll(); };
    ASSERT_TRUE(port.open()) << port.errorText().toStdString();

    SimConsole console(sim, server);
    QString report;
    // "hangup" removes the link; the open port must notice the loss once, and opening by the same
    // name then fails with NotFound.
    console.execute("hangup", report);
    EXPECT_FALSE(QFileInfo::exists(link)) << "an unplugged device leaves no path behind";
    ASSERT_TRUE(pumpUntil(sched, [&] { return lost == 1; }));
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.openError(), OpenError::NotFound);

    // "plug" restores the link under the same name, given in the report, and the port opens and is
    // answered through it.
    console.execute("plug", report);
    EXPECT_TRUE(report.contains(link));
    ASSERT_TRUE(port.open()) << port.errorText().toStdString();
    ASSERT_TRUE(port.write("\x02i\r"));
    ASSERT_TRUE(pumpUntil(sched, [&] { return got.endsWith('\x03'); }));
    EXPECT_EQ(got, QByteArray("\x02rrk\r\n\x03"));
}
