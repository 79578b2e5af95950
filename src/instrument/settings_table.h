#pragma once
// The settings table's line rule: a temperature or time table line as the instrument sends it, which fills the
// table TT, the service rows and the front panels' preset lists alike.
#include "core/instrument_data.h"

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace table {

// Continuous operation, as the time fields and the preset lists show it.
inline const QString Continuous = QStringLiteral("cont");

// A temperature or time table line: the row on the wire (0-based), the value and its flags.
struct TableLine {
    int row = 0;
    QString value; // empty when the row holds no entry
    QChar flag1;
    QChar flag2; // null in the short form
    // The line offers a preset: a settings entry, or a service row in use.
    bool preset() const { return flag2.isNull() || flag1 == u'u'; }
};
// A table line as the parser gives it (trimmed); none when the row is no number of 0..15, a flag is missing or
// not one the table has, or the value is not a whole number (temperatures) or an "hh.mm" time or "99.60" (times).
// Times: "00.00" is no entry, "hh.mm" becomes "hh:mm", continuous operation "cont".
std::optional<TableLine> ParseTableLine(const QString& line, bool timeTable);

// Moves the rows of the entries the user may change (`entries`, 1-based, in order) so that their temperatures
// ascend and empty rows come last; each row moves whole, with its point values. The other rows, fixed entries
// among them, stay where they are, so no user entry can end up under a row the send does not write.
void SortUserEntries(SettingsTable& TT, const std::vector<int>& entries);

} // namespace table
