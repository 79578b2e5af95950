#pragma once
// The block front panel's decisions as plain functions: display texts, which rule a temperature-key press
// follows, and the clock text.
#include "instrument/settings_table.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace frontpanel {

inline const QString Blank = QStringLiteral("_ _ _ _");
inline const QString Unit = QStringLiteral(" °C");
inline const QString Error4 = QStringLiteral("Er 4");
inline const QString Error4Time = QStringLiteral("t4°C");
inline const QString TooHot = QStringLiteral("HigH");
inline const QString Stop = QStringLiteral("stop");
inline const QString End = QStringLiteral("End");
using table::Continuous;

// The temperature in whole degrees and the unit: "120 °C".
QString WholeDegrees(double t);
// The idle temperature display: whole degrees above 50.0 °C, blank otherwise; always when the key is held.
QString ActualTempDisplay(double t, bool always = false);

// What a temperature-key press does, by the displays and the list.
enum class TempDisplayClass {
    Nothing = 0, // no rule holds
    Blank = 1,   // idle and blank: recall the last started temperature
    Recall = 2,  // idle, the display is not the chosen item (or the time display is blank or "End"): recall
    Cycle = 3,   // idle, the display shows an item: move on to the next one
    Running = 4, // started or running and the display shows an item: nothing
};
// idle: the block's state is 0 or 3. The display's number is what stands before " °C", compared with the
// whole item, so that presets of one, two and three digits are told apart.
TempDisplayClass ClassifyTempDisplay(bool idle, const QString& tempDisplay, const QString& timeDisplay,
                                     const QStringList& items, int selected);

// The process clock as the time display shows it: "01.30" -> "01:30", "99.60" -> "cont".
QString ClockDisplay(const QString& clock);


} // namespace frontpanel
