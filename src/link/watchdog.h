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

// Seconds of the day of a slot's time: which slot, whatever its milliseconds.
int SlotOfDay(const QTime& slotTime);
// One status request per slot: a new slot's poll asks for it unless it has been asked in this slot already
// (by a poll or a read's status request) or an earlier slot's poll still waits in the read queue.
bool PollAsksStatus(int slot, int statusAskedSlot, bool pollQueued);

// The identification's reads that an unrecognised line ended, in a row: from two on, the next such line
// backs off (the link stays up and the identification waits).
bool BacksOff(int identificationReadFailures);
// How long the identification waits after the nth back-off (0 the first): 10, 20 and 40 s, then 60 s.
int BackOffDelayMs(int backOffs);
