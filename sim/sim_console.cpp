/*
 * Turns typed lines into actions on the simulator and the pseudo-terminal server. One table of
 * words gives ParseSimCommand() its vocabulary and SimCommandHelp() its lines, both in table
 * order. execute() parses a line, then injects a fault, toggles the link, changes the model or
 * closes and reopens the server, and writes a one-line report. It returns false only for quit.
 * Most faults take the next matching request once, while damage stays until mend clears every
 * pending fault.
 */
#include "sim_console.h"

#include "instrument_sim.h"
#include "platform/scheduler.h"
#include "pty_server.h"

#include <QStringList>
#include <cstdio>

namespace {
struct Word {
    const char* word;
    SimCommand::Kind kind;
    const char* help;
};
// The help list follows this order; a new command needs both a row here and a case in execute().
const Word words[] = {
    {"help", SimCommand::Kind::Help, "this list"},
    {"silent", SimCommand::Kind::Silent, "stop answering (a cut cable) until talk"},
    {"talk", SimCommand::Kind::Talk, "answer again"},
    {"garbage", SimCommand::Kind::Garbage, "line noise instead of the next answer"},
    {"split", SimCommand::Kind::Split, "the next answer stops half-way for a second"},
    {"merge", SimCommand::Kind::Merge, "the next answer comes with the one after it"},
    {"wrong", SimCommand::Kind::Wrong, "the next answer is the answer to the request before"},
    {"nd", SimCommand::Kind::RefuseNd, "the next write is answered nd and not carried out"},
    {"er", SimCommand::Kind::RefuseEr, "the next write is answered er and not carried out"},
    {"drop", SimCommand::Kind::Drop, "the next request is carried out, its answer lost"},
    {"late", SimCommand::Kind::Late, "the next answer comes 12 seconds late"},
    {"damage", SimCommand::Kind::Damage, "a damaged line in every temperature table read, until mend"},
    {"mend", SimCommand::Kind::Mend, "the temperature table reads come whole again"},
    {"hangup", SimCommand::Kind::Hangup, "unplug: the terminal closes, the fixed path goes"},
    {"plug", SimCommand::Kind::Plug, "plug in again behind the same fixed path"},
    {"replug", SimCommand::Kind::Replug, "unplug, and plug in again two seconds later"},
    {"start", SimCommand::Kind::Start, "start <block> <temperature code> <time code>: as the instrument's keys"},
    {"short", SimCommand::Kind::Short, "answer the table reads in the user form: the rows in use, value and s/m"},
    {"long", SimCommand::Kind::Long, "answer the table reads in the service form: every row, u/n and s/m"},
    {"quit", SimCommand::Kind::Quit, "end the simulator"},
};
} // namespace

SimCommand ParseSimCommand(const QString& line)
{
    // The line is lower-cased and split on spaces, so "  Start 1 2 3 " parses like "start 1 2 3";
    // tabs do not separate words.
    QStringList parts = line.trimmed().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString w = parts.takeFirst();
    // A line that puts extra words after any command other than start is rejected as a whole; the
    // extra words are not dropped.
    for (const Word& x : words)
        if (w == QLatin1String(x.word)) {
            // Only "start" takes words after its own.
            if (x.kind != SimCommand::Kind::Start && !parts.isEmpty())
                return {};
            return {x.kind, parts};
        }
    return {};
}

QString SimCommandHelp()
{
    QStringList lines;
    // The -8 width left-aligns each word in an eight-character column, so the help texts line up.
    for (const Word& x : words)
        lines << QStringLiteral("  %1  %2").arg(QLatin1String(x.word), -8).arg(QLatin1String(x.help));
    return lines.join('\n');
}

SimConsole::SimConsole(InstrumentSim& sim, PtyServer& server) : sim_(sim), server_(server) {}

// This always returns true: a failed plug is reported but does not end the simulator.
bool SimConsole::plug(QString& report)
{
    if (server_.isOpen()) {
        report = "already plugged in on " + server_.slavePath();
        return true;
    }
    if (!server_.open()) {
        report = "cannot plug in: " + server_.errorText();
        return true;
    }
    report = "plugged in on " + server_.slavePath() +
             (server_.linkPath().isEmpty() ? QString() : " behind " + server_.linkPath());
    return true;
}

bool SimConsole::execute(const QString& line, QString& report)
{
    // Every fault command injects its fault and reports through here, so each of them keeps the
    // simulator running.
    const auto fault = [&](SimFault f, const char* what) {
        sim_.injectFault(std::move(f));
        report = QString::fromLatin1(what);
        return true;
    };
    const SimCommand command = ParseSimCommand(line);
    switch (command.kind) {
    case SimCommand::Kind::Help: report = SimCommandHelp(); return true;
    case SimCommand::Kind::Silent:
        sim_.loseLink();
        report = "silent until talk";
        return true;
    case SimCommand::Kind::Talk:
        sim_.restoreLink();
        report = "answering again";
        return true;
    case SimCommand::Kind::Garbage: return fault(SimFault::garbage(), "the next answer is noise");
    case SimCommand::Kind::Split:
        // The answer is cut after 5 bytes and the rest follows 1000 ms later.
        return fault(SimFault::splitAt(5, 1000), "the next answer stops after 5 bytes for a second");
    case SimCommand::Kind::Merge:
        return fault(SimFault::mergeWithNext(), "the next answer waits for the one after it");
    case SimCommand::Kind::Wrong: return fault(SimFault::wrongReply(), "the next answer answers the request before");
    case SimCommand::Kind::RefuseNd:
    case SimCommand::Kind::RefuseEr: {
        if (sim_.model().kind() == InstrumentKind::Thermometer) {
            report = "the thermometer refuses writes by itself: send them without the access code";
            return true;
        }
        // Both refusals share this case, so the line is parsed again to tell them apart.
        const bool nd = ParseSimCommand(line).kind == SimCommand::Kind::RefuseNd;
        // Only request bodies starting with "z" take this fault; other requests pass untouched,
        // and the fault stays pending.
        return fault(nd ? SimFault::answerNd("z") : SimFault::answerEr("z"),
                     nd ? "the next write is answered nd" : "the next write is answered er");
    }
    case SimCommand::Kind::Drop: return fault(SimFault::dropAnswer(), "the next answer is lost");
    case SimCommand::Kind::Late: return fault(SimFault::late(12000), "the next answer comes 12 seconds late");
    case SimCommand::Kind::Damage: {
        // value(0) gives an empty string when there are no temperature lines, and that case is
        // reported instead of injecting a fault with an empty line.
        const QByteArray line = sim_.model().temperatureLines().value(0).toLatin1();
        if (sim_.model().kind() == InstrumentKind::Thermometer || line.isEmpty()) {
            report = "the thermometer has no temperature table";
            return true;
        }
        // The fault matches "ot" requests and is made with always(), so every such read alters its
        // first table line until mend.
        return fault(SimFault::alter("ot", line, DamagedTableLine(line)).always(),
                     "every temperature table read carries a damaged line until mend");
    }
    case SimCommand::Kind::Mend:
        // Every pending fault is cleared, the one-shot ones included, not only the damage.
        sim_.clearFaults();
        report = "no faults any more";
        return true;
    case SimCommand::Kind::Hangup:
        server_.close();
        report = "unplugged";
        return true;
    case SimCommand::Kind::Plug: return plug(report);
    case SimCommand::Kind::Replug:
        server_.close();
        report = "unplugged; back in two seconds";
        // The callback calls plug() on this console, so the console must outlive the two seconds.
        // A plug typed in the meantime does not cancel it; the callback then reports that the
        // server is already plugged in.
        Scheduler::current().schedule(2000, [this] {
            QString r;
            plug(r);
            std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(r));
        });
        return true;
    case SimCommand::Kind::Start: {
        bool ok[3] = {};
        const QStringList& a = command.args;
        // value() gives an empty string for a missing argument, and toInt() on it fails, so too
        // few arguments fail just like non-numbers; exactly three are needed.
        const int block = a.value(0).toInt(&ok[0]), temp = a.value(1).toInt(&ok[1]), time = a.value(2).toInt(&ok[2]);
        if (a.size() != 3 || !ok[0] || !ok[1] || !ok[2]) {
            report = "usage: start <block> <temperature code> <time code>";
            return true;
        }
        // An empty string from startFromKeys() means the start was accepted; any other text
        // becomes the report.
        const QString why = sim_.model().startFromKeys(block, temp, time);
        report = why.isEmpty() ? QStringLiteral("block %1 started: set temperature %2 °C, time row %3")
                                     .arg(block)
                                     .arg(sim_.model().setTemperature(block))
                                     .arg(time)
                               : why;
        return true;
    }
    case SimCommand::Kind::Short:
    case SimCommand::Kind::Long: {
        if (sim_.model().kind() == InstrumentKind::Thermometer) {
            report = "the thermometer has no tables";
            return true;
        }
        const bool user = command.kind == SimCommand::Kind::Short;
        // Only the table form changes; faults and the link are left as they are.
        sim_.model().tableForm = user ? InstrumentModel::TableForm::Short : InstrumentModel::TableForm::Long;
        report = user ? "table reads answered in the user form" : "table reads answered in the service form";
        return true;
    }
    case SimCommand::Kind::Quit: report = "bye"; return false;
    case SimCommand::Kind::Unknown: break;
    }
    // This is reached for a line parsed as Unknown, and the trimmed line is echoed in the report.
    report = "unknown command \"" + line.trimmed() + "\"; help lists them";
    return true;
}
