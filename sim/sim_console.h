#pragma once
// Faults tried by hand: instrument-sim reads one command a line from its standard input and makes the
// served instrument misbehave, hang up or come back.
#include <QString>
#include <QStringList>

class InstrumentSim;
class PtyServer;

struct SimCommand {
    enum class Kind {
        Help,
        Silent,   // stops answering, as a cut cable does, until "talk"
        Talk,     // answers again
        Garbage,  // line noise instead of the next answer
        Split,    // the next answer stops half-way for a second
        Merge,    // the next answer comes together with the one after it
        Wrong,    // the next answer is the answer to another request
        RefuseNd, // the next write is answered "nd" and not carried out
        RefuseEr, // the next write is answered "er" and not carried out
        Drop,     // the next request is carried out, its answer lost
        Late,     // the next answer comes 12 seconds late, after the program gave up on it
        Damage,   // every temperature table read carries a line with a flag no program knows, until "mend"
        Mend,     // the damage is gone
        Hangup,   // the device goes away: the terminal closes and its fixed path is removed
        Plug,     // the device comes back on a new terminal behind the same fixed path
        Replug,   // hang-up, then back two seconds later
        Start,    // "start <block> <temperature code> <time code>": a process started with the instrument's keys
        Short,    // the table reads answered in the user form (settings entries only)
        Long,     // the table reads answered in the service form, every row
        Quit,
        Unknown,
    };
    Kind kind = Kind::Unknown;
    QStringList args; // the words after the command's own
};

SimCommand ParseSimCommand(const QString& line);
// One line per command, for "help".
QString SimCommandHelp();

// Carries out the commands on a served simulator; what it did goes to `report` (stderr in the program).
class SimConsole {
public:
    SimConsole(InstrumentSim& sim, PtyServer& server);
    // Carries out one line; false when it asks to quit.
    bool execute(const QString& line, QString& report);

private:
    bool plug(QString& report);

    InstrumentSim& sim_;
    PtyServer& server_;
};
