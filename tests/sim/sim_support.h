#pragma once
// Helpers of the simulator tests: a loopback line on virtual time, and the reply lines of a block reply.
#include "instrument_sim.h"
#include "platform/scheduler.h"
#include "platform/serial.h"
#include "pty_server.h"

#include <QEventLoop>
#include <QTimer>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

// The program's end of a loopback port, wired to a simulator; records what arrives and when.
struct SimLine {
    explicit SimLine(InstrumentKind kind) : sim(kind)
    {
        port.open();
        sim.attach(port);
        port.OnRxChar = [this](int) {
            const QByteArray bytes = port.readAll();
            got += bytes;
            arrivals.append({sched.monoNow(), bytes});
        };
    }
    void send(const QByteArray& body) { port.write('\x02' + body + '\r'); }
    // Sends one request and lets the line run; what came back.
    QByteArray ask(const QByteArray& body, std::int64_t ms = 3000)
    {
        got.clear();
        arrivals.clear();
        sent = sched.monoNow();
        send(body);
        sched.advance(ms);
        return got;
    }

    VirtualScheduler sched;
    SchedulerScope current{sched};
    LoopbackPort port; // declared before the simulator: it must outlive it
    InstrumentSim sim;
    QByteArray got;
    QList<QPair<std::int64_t, QByteArray>> arrivals;
    std::int64_t sent = 0;
};

// The lines of a block reply (STX at the front, CR LF after each line, ETX at the end), or of a
// thermometer line, without their framing.
inline QStringList replyLines(QByteArray reply)
{
    if (reply.startsWith('\x02'))
        reply.remove(0, 1);
    if (reply.endsWith('\x03'))
        reply.chop(1);
    QStringList lines = QString::fromLatin1(reply).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A simulated instrument served on a pseudo-terminal, on virtual time; check `opened` first.
struct ServedPty {
    explicit ServedPty(InstrumentKind kind, const QString& linkPath = {}) : sim(kind), server(sim)
    {
        server.setLinkPath(linkPath);
        opened = server.open();
    }
    VirtualScheduler sched;
    SchedulerScope current{sched};
    InstrumentSim sim;
    PtyServer server;
    bool opened = false;
};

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
