#pragma once
// The rules of the receive path as plain functions over the received bytes.
#include <QByteArray>
#include <QString>

// The receive buffer never holds more than this, whatever the instrument: the longest reply is well
// under 1 KB, so more is noise, and the oldest of it goes.
inline constexpr qsizetype MaxReceiveBuffer = 4096;
// Drops the oldest bytes beyond the bound.
void BoundReceiveBuffer(QByteArray& buffer);

// Length of the reply line at the front of the buffer: up to and including the first CR, then up to five
// more characters as long as each is a blank or a control character (a heating block's LF, the ETX after a
// reply's last line). 0 when there is no CR.
qsizetype ReplyLineLength(const QByteArray& buffer);

// The position of the ETX that ends the reply now in the buffer, -1 when none is there yet. Thermometer
// style: the thermometer sends no ETX, so one is put in just before the first CR (and the buffer changes).
qsizetype FindReplyEnd(QByteArray& buffer, bool thermometerStyle);

// The reply so far is a write's short answer ("ok", "er", "nd"), which does not open the read gate.
bool IsShortWriteAnswer(const QByteArray& reply);

// The line is the last of its reply: it carries the ETX.
bool IsLastLine(const QByteArray& line);

// The text the parser gets: the line without the "r" STX "r", STX "r" and "r" STX sequences.
QByteArray ParserText(const QByteArray& line);

// One of the identification words "th", "rk", "r7" stands anywhere in the text.
bool HasIdentificationWord(const QByteArray& text);

// The refusal note for a line the dispatcher could not apply.
QString RefusalNote(const QString& bufferText, const QString& code, const QString& value, bool lastLine);
// Writes the note as "!error" + n + ".log" in dir with the first n from `start` (0..99998, wrapping) whose
// file does not exist yet; false when none could be written.
bool WriteRefusalNote(const QString& dir, const QString& note, int start);
