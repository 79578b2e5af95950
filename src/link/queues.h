#pragma once
// The rules of the queue pumps as plain functions.
#include <QString>

// A pump may hand a queued request back to SendRequest only while no answer is awaited.
bool SendCondition(bool writeReady, bool readReady, bool watchdogRunning, const QString& lastRequestCode);

// A queued line: its first character is the prefix, the rest (trimmed) the text.
struct QueuedRequest {
    QString prefix;
    QString text;
};
QueuedRequest SplitQueuedLine(const QString& line);
