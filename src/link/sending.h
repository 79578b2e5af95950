#pragma once
// The rules of SendRequest as plain functions: which way a request goes, the frame, the gate it closes.
#include <QDate>
#include <QString>

enum class LinkKind { None, HeatingBlock, Thermometer };

// Where a request goes now.
enum class Route {
    SendNow,
    QueueWrite,
    QueueRead,
    QueueIdentification, // no type known and an answer awaited: the identification waits in the read queue
};

struct GateInput {
    LinkKind kind = LinkKind::None;
    QString prefix;
    bool writeReady = true;
    bool readReady = true;
    bool watchdogRunning = false;
    QString lastRequestCode;
    bool writesQueued = false;
};
Route DecideRoute(const GateInput& in);

// The frame on the wire: STX, the prefix (heating blocks only), command, arguments, CR; with no type
// known always the identification.
QString BuildFrame(LinkKind kind, const QString& prefix, const QString& command, const QString& arg1,
                   const QString& arg2);

enum class ClosedGate { None, Write, Read };
// A write ("z") closes the write gate, a read ("o") the read gate; the prefix decides, or else the first
// character of the frame above blank.
ClosedGate GateClosedBy(const QString& prefix, const QString& frame);

// The test-point read is on its way: point lines are test points.
bool IsTestPointRead(const QString& frame);

// The frame as the traffic log writes it: one whose whole text is `secret` (the thermometer's access code)
// shows a mask in its place.
QString LoggedFrame(const QString& frame, const QString& secret);

// Day, month and year of the century, two digits each.
QString DateToDdmmyy(const QDate& date);
