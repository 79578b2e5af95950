#pragma once
// Number patterns for axis labels, in the style the program's label formats are written in:
// "0" a digit always shown, "#" a digit shown when it matters, "." the decimal point, "," thousands
// grouping; anything else is copied as it stands. "##00" shows 5 as "05", "0.0" shows 5 as "5.0".
#include <QString>

// Formats v by the pattern; halves round away from zero; an empty pattern gives the shortest general form.
QString FormatNumber(const QString& pattern, double v);
