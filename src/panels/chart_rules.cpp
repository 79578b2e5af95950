/*
 * Stateless helpers for the process charts: rounding, axis ranges, steps and formats, reading
 * hh:mm and h:m:s texts, and choosing which points carry a time label. Each function works only on
 * its arguments, and the parsers return nullopt for text they cannot read.
 */
#include "panels/chart_rules.h"

#include <QStringList>
#include <cmath>
#include <utility>

namespace chart_rules {

double RoundHalfEven(double v)
{
    // Example: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v); // the default rounding mode rounds halves to even
}

// Example: 20 and 120 give a margin of 10 and a range of 10 to 130.
Range WithMargins(double lo, double hi)
{
    const double m = (hi - lo) / 10;
    return {lo - m, hi + m};
}

// The digits are read at fixed positions 0–1 and 3–4, and the separator is not checked. Example:
// "02:30" gives 150, while "1:30" fails because "1:" is not a number.
std::optional<int> Minutes(const QString& hhmm)
{
    bool okH = false, okM = false;
    const int h = hhmm.mid(0, 2).toInt(&okH);
    const int m = hhmm.mid(3, 2).toInt(&okM);
    if (!okH || !okM)
        return std::nullopt;
    return h * 60 + m;
}

bool Continuous(const QString& time)
{
    const QString t = time.trimmed();
    return t == QLatin1String("cont") || t == QLatin1String("99:60");
}

std::optional<double> SetTemperature(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double HeatUpSpan(double setTemp, int minutes, bool mains230V)
{
    // Example: 150 degrees at 230 V gives 150/10+10=25, and 60 minutes give (85/10) rounded up to
    // 9, times 10 is 90, times 12 is 1080. The other supply gives 150/5+10=40, so 100 and then
    // 1200.
    const double heatUp = RoundHalfEven(mains230V ? setTemp / 10 + 10 : setTemp / 5 + 10);
    const double d = std::ceil((minutes + heatUp) / 10) * 10;
    return d * 12;
}

double LeftAxisTop(double setTemp)
{
    // Example: 150 gives 155 and 152 gives 160.
    return std::ceil(setTemp / 5) * 5 + 5;
}

int BottomLabelStep(double span)
{
    // (span below, step)
    static const std::pair<double, int> steps[] = {{12, 2},   {24, 6},   {60, 12},  {120, 24},
                                                   {360, 60}, {720, 120}, {1440, 360}};
    // Returns the step of the first threshold above the span. Example: a span of 100 gives 24;
    // 1440 and above give 720.
    for (const auto& [below, step] : steps)
        if (span < below)
            return step;
    return 720;
}

int MinorTicks(int step)
{
    return step == 2 || step == 60 || step == 120 ? 4 : 5;
}

std::optional<AxisFormat> LeftAxisFormat(double min, double max)
{
    // Example: 0 to 1000 gives d=100, scaled to 10 with m=10, step 5, format "##00" and increment
    // 50. Example: 0 to 2 gives d=0.2, scaled to 2 with q=10, step 2, format "##0.0" and increment
    // 0.2. An empty or reversed range gives nullopt.
    double d = (max - min) / 10;
    if (!(d > 0) || !std::isfinite(d))
        return std::nullopt;
    long long m = 1, q = 1;
    if (d > 10) {
        while (d > 10 && m <= 100000) {
            d /= 10;
            m *= 10;
        }
    } else {
        while (d < 1 && q <= 100000) {
            d *= 10;
            q *= 10;
        }
    }
    const double r = RoundHalfEven(d);
    const int step = r <= 1 ? 1 : r == 2 ? 2 : 5;
    QString format = QStringLiteral("##0");
    if (m > 1)
        format += QString(QString::number(m).size() - 1, u'0');
    else if (q > 1)
        format += u'.' + QString(QString::number(q).size() - 1, u'0');
    return AxisFormat{format, double(step) * double(m) / double(q)};
}

std::optional<int> LabelSeconds(const QString& label)
{
    // Needs exactly three numeric parts. Example: "01:02:03" gives 3723.
    const QStringList parts = label.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3] = {};
    const int h = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), s = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return h * 3600 + m * 60 + s;
}

QString ClockText(long long seconds)
{
    // Wraps any count, negative ones too, into one day. Example: -5 gives "23:59:55".
    const long long s = ((seconds % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg(s / 60 % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

QString BlockLabel(const QString& pointLabel, int index, int originSeconds, int step)
{
    const std::optional<int> t = LabelSeconds(pointLabel);
    if (!t || step <= 0)
        return {};
    // n is the origin counted in 5-second points. A point gets a label when its index, counted
    // from n, is 1 modulo step. Example: with step 6 and origin 0, indices 0, 6 and 12 are
    // labelled. Steps above 24 show hh:mm, the rest mm:ss.
    const long long n = std::llround(originSeconds / 5.0);
    if ((index + 1 - n) % step != 1 % step)
        return {};
    const QString text = ClockText(*t - originSeconds);
    return step > 24 ? text.left(5) : text.mid(3, 5);
}

QString ThermoLabel(const QString& pointLabel, int originSeconds, int step)
{
    const std::optional<int> t = LabelSeconds(pointLabel);
    if (!t || step <= 0)
        return {};
    const int elapsed = ((*t - originSeconds) % 86400 + 86400) % 86400; // past midnight the day goes on
    // k counts 5-second points. Steps above 11 show hh:mm, the rest hh:mm:ss.
    const long long k = std::llround(elapsed / 5.0);
    if ((k + 1) % step != 1 % step)
        return {};
    const QString text = ClockText(elapsed);
    return step > 11 ? text.left(5) : text;
}

double EndMark(double startMark, int points)
{
    // Moves from startMark by the whole multiple of 12 nearest to the points left. Example: start
    // 5 with 50 points gives 45/12=3.75, rounded to 4, so 53.
    return startMark + 12 * RoundHalfEven((points - startMark) / 12);
}

} // namespace chart_rules
