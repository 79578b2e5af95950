/*
 * Text rules for the front panel's displays: temperatures as whole degrees with their unit, the
 * clock with a colon in place, and the classification of what the temperature display shows
 * against the selected preset.
 */
#include "panels/process/front_panel_rules.h"
#include "link/linetext.h"
#include "platform/formats.h"

#include <QRegularExpression>

namespace frontpanel {

// Any decimal comma from the formatter becomes a point.
QString WholeDegrees(double t) { return fmt::floatToStrF(t, 0).replace(',', '.') + Unit; }

// At 50 degrees or below, the display is blank unless always is set.
QString ActualTempDisplay(double t, bool always) { return always || t > 50.0 ? WholeDegrees(t) : Blank; }

namespace {
// The number the temperature display shows, without its unit.
QString ShownNumber(const QString& display)
{
    QString d = display.trimmed();
    if (d.endsWith(Unit.trimmed()))
        d.chop(Unit.trimmed().size());
    return d.trimmed();
}
} // namespace

TempDisplayClass ClassifyTempDisplay(bool idle, const QString& tempDisplay, const QString& timeDisplay,
                                     const QStringList& items, int selected)
{
    const bool chosen = selected >= 0 && selected < items.size();
    const QString shown = ShownNumber(tempDisplay);
    const QString time = timeDisplay.trimmed();
    // The order matters. On an idle display, a mismatch with the selected preset, or a blank or
    // End time, gives Recall before Cycle is tried. A selection out of range always ends in
    // Nothing.
    if (idle && tempDisplay.trimmed() == Blank)
        return TempDisplayClass::Blank;
    if (idle && chosen && (items[selected] != shown || time == Blank || time == End))
        return TempDisplayClass::Recall;
    if (idle && chosen && items.contains(shown))
        return TempDisplayClass::Cycle;
    if (!idle && chosen && items.contains(shown))
        return TempDisplayClass::Running;
    return TempDisplayClass::Nothing;
}

QString ClockDisplay(const QString& clock)
{
    QString t = linetext::trimmed(clock);
    // The third character becomes a colon, so "99.60" turns into "99:60" and then the continuous
    // text.
    if (t.size() >= 3)
        t[2] = u':';
    return t == QLatin1String("99:60") ? Continuous : t;
}

} // namespace frontpanel
