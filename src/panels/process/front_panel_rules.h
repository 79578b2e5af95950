#pragma once
// The block front panel's decisions as plain functions: display texts, which rule a temperature-key press
// follows, the clock text, and the table lines that fill the preset lists.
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
inline const QString Continuous = QStringLiteral("cont");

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

// A temperature or time table line: the row on the wire (0-based), the value and its flags.
struct TableLine {
    int row = 0;
    QString value; // empty when the row holds no entry
    QChar flag1;
    QChar flag2; // null in the short form
    // The line offers a preset: a settings entry, or a service row in use.
    bool preset() const { return flag2.isNull() || flag1 == u'u'; }
};
// A table line as the parser gives it (trimmed); none when the row is no number of 0..15, there is no flag,
// or the value is not a whole number (temperatures) or "hh.mm" (times).
// Times: "00.00" is no entry, "hh.mm" becomes "hh:mm", continuous operation "cont".
std::optional<TableLine> ParseTableLine(const QString& line, bool timeTable);

} // namespace frontpanel
