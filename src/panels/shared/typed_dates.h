#pragma once
// Dates typed into the date pickers. A whole date typed year first ("2025-10-15", "2025-7-4", "20251015")
// lands as typed, wherever the cursor was and however the picker got the focus; keys that name no date
// ("2026-02-31", "2025-13") are refused with a message naming the field, and the picker keeps the date it
// had. A day or a month typed into its own section stays the picker's own editing.
#include "panels/shared/numeric_keys.h"

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace dates {

// What the keys typed so far, year first, say: separators "-", "." or "/", or none at all (yyyyMMdd).
struct TypedDate {
    QDate date;              // the whole date they name, when it exists
    bool done = false;       // the day has both its digits: no further key belongs to this date
    bool impossible = false; // no further key could make them a date
    bool dayBegun = false;   // they reached the day: a year or a year and month alone is not a whole date
};
TypedDate ReadTypedDate(const QString& keys);

} // namespace dates

// Takes the picker's typed keys as above for as long as it lives; a refusal is told as a refused paste is,
// naming the field.
void AcceptTypedDates(QDateEdit* picker, PasteRefusal tell);
// A date picker of the panels: the short date format, a calendar, NullDate until set, typed dates.
QDateEdit* MakeDatePicker(QWidget* parent, const QString& name, int x, int y, int width, PasteRefusal tell);
