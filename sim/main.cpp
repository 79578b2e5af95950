// instrument-sim rk|r7|th [--chunk N] [--code NNNN]: serves a simulated instrument on a pseudo-terminal and prints
// the terminal's path, for trying the program against it by hand.
#include "instrument_sim.h"
#include "pty_server.h"

#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: instrument-sim rk|r7|th [--chunk N] [--code NNNN]\n"
                         "  --chunk N    reply bytes per burst (default 8)\n"
                         "  --code NNNN  the thermometer's access code (default 6152)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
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
    QString code;
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        if (args[i] == "--chunk" && i + 1 < args.size())
            chunk = args[++i].toInt(&ok);
        else if (args[i] == "--code" && i + 1 < args.size()) {
            code = args[++i];
            ok = !code.isEmpty();
        }
        if (!ok || chunk < 1)
            return usage();
    }

    QtScheduler scheduler;
    Scheduler::setCurrent(&scheduler);
    InstrumentSim sim(kind);
    sim.setChunkSize(chunk);
    if (!code.isEmpty())
        sim.model().thermo.accessCode = code;
    PtyServer server(sim);
    if (!server.open()) {
        std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.slavePath()));
    std::fflush(stdout);
    const int rc = app.exec();
    Scheduler::setCurrent(nullptr);
    return rc;
}
