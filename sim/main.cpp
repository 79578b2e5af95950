// instrument-sim rk|r7|th [--chunk N] [--code NNNN] [--firmware NNNN] [--link PATH]: serves a simulated
// instrument on a pseudo-terminal and prints the terminal's path (or PATH, which names it across replugs),
// for trying the program against it by hand. Commands on the standard input make it misbehave ("help"
// lists them).
#include "instrument_sim.h"
#include "pty_server.h"
#include "sim_console.h"

#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

namespace {
// Prints the options and the console's command list to stderr. It returns 2 for a bad command
// line, which is distinct from the 1 returned when the terminal cannot be opened.
int usage()
{
    std::fprintf(stderr, "usage: instrument-sim rk|r7|th [--chunk N] [--code NNNN] [--firmware NNNN] [--link PATH]\n"
                         "  --chunk N        reply bytes per burst (default 8)\n"
                         "  --code NNNN      the thermometer's access code (default 6152)\n"
                         "  --firmware NNNN  a block's firmware as its service data shows it (default 2181;\n"
                         "                   below 2181 it keeps no standard identifiers)\n"
                         "  --link PATH      a fixed path for the terminal, kept across hang-ups and replugs\n"
                         "commands on the standard input:\n%s\n",
                 qPrintable(SimCommandHelp()));
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    // The first argument picks the instrument, and any word other than the three leads to usage.
    InstrumentKind kind;
    if (args[0] == "rk")
        kind = InstrumentKind::FirstFamily;
    else if (args[0] == "r7")
        kind = InstrumentKind::SecondFamily;
    else if (args[0] == "th")
        kind = InstrumentKind::Thermometer;
    else
        return usage();
    int chunk = 8;
    QString code, link, firmware;
    // Each option takes the next argument as its value. An unknown option, or one missing its
    // value, leaves ok false and ends in usage, and so does a --chunk that is not a number or is
    // below 1.
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        if (args[i] == "--chunk" && i + 1 < args.size())
            chunk = args[++i].toInt(&ok);
        else if (args[i] == "--code" && i + 1 < args.size()) {
            code = args[++i];
            ok = !code.isEmpty();
        } else if (args[i] == "--firmware" && i + 1 < args.size()) {
            firmware = args[++i];
            // The firmware needs at least two characters and a positive value: both "7" and "00"
            // are refused.
            ok = firmware.size() >= 2 && firmware.toUInt() > 0;
        } else if (args[i] == "--link" && i + 1 < args.size()) {
            link = args[++i];
            ok = !link.isEmpty();
        }
        if (!ok || chunk < 1)
            return usage();
    }

    // The scheduler is made current before the simulator exists, because reply pacing and the
    // console's replug both go through Scheduler::current().
    QtScheduler scheduler;
    Scheduler::setCurrent(&scheduler);
    InstrumentSim sim(kind);
    sim.setChunkSize(chunk);
    if (!code.isEmpty())
        sim.model().thermo.accessCode = code;
    if (!firmware.isEmpty())
        sim.model().firmware = firmware;
    PtyServer server(sim);
    server.setLinkPath(link);
    if (!server.open()) {
        std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    // Flushing at once lets a script that reads stdout through a pipe get the path before any
    // command is typed.
    std::printf("%s\n", qPrintable(link.isEmpty() ? server.slavePath() : link));
    std::fflush(stdout);

    // Commands a line at a time; the end of the input leaves the instrument serving.
    SimConsole console(sim, server);
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // End of input or a read error only disables the notifier; the instrument keeps serving
        // until quit or until the process is stopped.
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        // Bytes are collected across reads, so a command split between two reads runs once its
        // newline arrives; a last line without a newline never runs.
        pending += QByteArray(buf, int(n));
        for (qsizetype nl = pending.indexOf('\n'); nl >= 0; nl = pending.indexOf('\n')) {
            const QString line = QString::fromLocal8Bit(pending.left(nl));
            pending.remove(0, nl + 1);
            if (line.trimmed().isEmpty())
                continue;
            QString report;
            const bool goOn = console.execute(line, report);
            std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(report));
            // Only quit returns false, and its report is printed before the loop ends.
            if (!goOn)
                app.quit();
        }
    });

    const int rc = app.exec();
    // Closing removes the fixed link path if it still names this terminal.
    server.close();
    Scheduler::setCurrent(nullptr);
    return rc;
}
