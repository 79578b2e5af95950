#pragma once
// What an edit may hold so that the value sent or saved is the value shown: the widths the instrument's
// requests carry, tenths for measured values, the characters the configured code page can carry.
#include <QString>

namespace fieldrules {

// Widths on the wire.
constexpr int StandardIdWidth = 6;   // a standard's identifier
constexpr int BlockSerialWidth = 7;  // a block instrument's serial number (no other length is sent)
constexpr int ThermoSerialWidth = 6; // the thermometer's serial number in the long write
constexpr int CoefficientWidth = 8;  // a block's coefficient A or B, sent as typed
// A note of a certificate or of the thermometer settings.
constexpr int NoteLimit = 254;

// Longer than the width.
inline bool TooWide(const QString& text, int width) { return text.size() > width; }
// More than one digit after the decimal point.
bool MoreThanTenths(const QString& text);
// Whether text fits a numeric edit's keys: digits, at most one ".", a "-" only in front, at most `width`
// characters (none: any width), at most one digit after "." when `tenths`.
bool FitsNumericEdit(const QString& text, int width, bool tenths);
// The characters of text the configured code page cannot carry, each once; empty when all can.
QString Uncarried(const QString& text);

} // namespace fieldrules
