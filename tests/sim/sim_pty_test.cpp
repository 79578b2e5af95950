// The simulator served on a pseudo-terminal, talked to through the slave side as the program would.
#include "pty_server.h"
#include "sim_support.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

bool readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

} // namespace

TEST(SimPty, AnswersTheIdentificationThroughTheSlaveSide)
{
    VirtualScheduler sched;
    SchedulerScope current(sched);
    InstrumentSim sim(InstrumentKind::SecondFamily);
    PtyServer server(sim);
    ASSERT_TRUE(server.open()) << server.errorText().toStdString();
    ASSERT_TRUE(server.slavePath().startsWith("/dev/"));

    const int fd = ::open(server.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "\x02i\r", 3), 3);

    // The request reaches the server through its read notifier.
    ASSERT_TRUE(readable(server.masterFd(), 2000));
    for (int i = 0; i < 50 && sim.requests().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        readable(server.masterFd(), 20);
    }
    ASSERT_EQ(sim.requests(), QList<QByteArray>{"i"}); // the CR came through untranslated

    sched.advance(1000); // the paced reply goes out on virtual time
    QByteArray got;
    char buf[64];
    while (!got.endsWith('\x03') && readable(fd, 2000)) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got += QByteArray(buf, int(n));
    }
    ::close(fd);
    EXPECT_EQ(got, QByteArray("\x02rr7\r\n\x03")); // raw: LF not turned into CR LF
}
