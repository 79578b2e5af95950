#pragma once
// The rules of the link watchdog and the polling as plain functions.
#include <QString>
#include <QTime>

// The watchdog's interval once the type is known: 5 s for the thermometer and the first family,
// 10 s for the second; unchanged with no type known.
int WatchdogInterval(int current, bool th, bool rk, bool r7);

// The 5-second polling slot a clock time falls in: seconds rounded to the nearest multiple of 5,
// 58 and 59 rolling over into the next minute (and hour, and day).
struct PollSlotInfo {
    int second;  // 0, 5, ..., 55
    QTime time;  // the slot's time of day, with the milliseconds of the clock
};
PollSlotInfo PollSlotAt(const QTime& now);

// What a new slot asks the instrument for.
enum class PollRequest { None, Status, Reading, Identification };
PollRequest PollRequestFor(bool online, bool onlineB2, bool th, bool rk, bool r7);

// A line of the polling trace "zegarek.log": CR LF, the label ("Timer run: {"), the clock time, "}".
QString PollTraceEntry(const QString& label, const QTime& t);
