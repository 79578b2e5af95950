/*
 * Plain calculations behind the process charts, with no chart state. They cover rounding, axis
 * margins and tops, the heat-up length in samples, the bottom label step, the left axis's number
 * format and increment, and the time labels. Block labels count elapsed time from the sample index
 * at 5 s a sample, while thermometer labels read the clock from the point's own label.
 */
#include "panels/process/chart_rules.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace chart_rules {

double RoundHalfEven(double v)
{
    // Depends on the floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4 only while the mode
    // is round-to-nearest.
    return std::nearbyint(v); // the default rounding mode rounds halves to even
}

Range WithMargins(double lo, double hi)
{
    // For example, 20..120 gives 10..130; if lo is above hi, the margins shrink the range instead.
    const double m = (hi - lo) / 10;
    return {lo - m, hi + m};
}

std::optional<int> Minutes(const QString& hhmm)
{
    bool okH = false, okM = false;
    // The separator character is not checked, so "12:34" and "12.34" both give 754.
    const int h = hhmm.mid(0, 2).toInt(&okH);
    const int m = hhmm.mid(3, 2).toInt(&okM);
    if (!okH || !okM)
        return std::nullopt;
    return h * 60 + m;
}

bool Continuous(const QString& time)
{
    const QString t = time.trimmed();
    // "99:60" is the instrument's clock text for continuous running.
    return t == QLatin1String("cont") || t == QLatin1String("99:60");
}

std::optional<double> SetTemperature(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A preset holds whole degrees of at most three digits: anything beyond is no set temperature.
    if (!ok || !std::isfinite(v) || std::fabs(v) >= 1000)
        return std::nullopt;
    return v;
}

double HeatUpSpan(double setTemp, int minutes, bool mains230V)
{
    // For example, 150 degrees for 30 minutes on 230 V gives a heat-up of 25, so 55 rounds up to
    // 60 minutes, or 720 samples. On other mains the heat-up is 40, giving 70 minutes, or 840
    // samples.
    const double heatUp = RoundHalfEven(mains230V ? setTemp / 10 + 10 : setTemp / 5 + 10);
    const double d = std::ceil((minutes + heatUp) / 10) * 10;
    return d * 12;
}

double LeftAxisTop(double setTemp)
{
    // For example, 152 gives 155 + 5 = 160, and 150 gives 150 + 5 = 155.
    return std::ceil(setTemp / 5) * 5 + 5;
}

int BottomLabelStep(double span)
{
    // (span below, step)
    static const std::pair<double, int> steps[] = {{12, 2},   {24, 6},   {60, 12},  {120, 24},
                                                   {360, 60}, {720, 120}, {1440, 360}};
    // The first threshold the span is strictly below wins. A span of 700 gives 120, 720 gives 360,
    // and 1440 or more gives 720.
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
    // Scales a tenth of the range into 1..10 and counts the zeros. For 0..250, d = 25 becomes 2.5
    // with m = 10, which rounds to 2, giving format "##00" and increment 20. For 0..3, d = 0.3
    // becomes 3 with q = 10, which gives step 5, format "##0.0" and increment 0.5.
    double d = (max - min) / 10;
    if (!(d > 0) || !std::isfinite(d))
        return std::nullopt;
    long long m = 1, q = 1;
    if (d > 10) {
        // The cap is checked before multiplying, so m or q stops at 1000000.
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
    // A rounded 3 to 10 all give step 5.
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
    const QStringList parts = label.split(u':');
    // Hours are not range-checked, so "168:00:00" parses.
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
    // Negative counts wrap back from midnight: -5 gives "23:59:55".
    const long long s = ((seconds % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg(s / 60 % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

QString ElapsedText(long long seconds)
{
    // Negative counts read as 0, and 604800 gives "168:00:00".
    const long long s = std::max(0LL, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg(s / 60 % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

std::optional<BlockLabelCandidates> BlockCandidates(int originSeconds, int step)
{
    if (step <= 0)
        return std::nullopt;
    // The origin's clock seconds become a sample index at 5 s a sample: 62 s gives 12.
    return BlockLabelCandidates{int(std::llround(originSeconds / 5.0)), step};
}

QString BlockLabel(const QString& pointLabel, int index, int originSeconds, int step)
{
    // The index decides first: only every step-th sample from the origin's carries a label.
    const std::optional<BlockLabelCandidates> c = BlockCandidates(originSeconds, step);
    if (!c)
        return {};
    // For example, with origin 60 s and step 12, index 36 gives since = 24 and 120 s, shown as
    // "02:00". With step 60, index 72 gives 300 s, shown as "00:05".
    const long long since = (long long)index - c->first;
    if (since < 0 || since % step != 0)
        return {};
    if (!LabelSeconds(pointLabel))
        return {};
    // The time comes from the sample's index, 5 s a sample: a week-long run reads 168:00, not 00:00.
    const QString text = ElapsedText(since * 5);
    if (step > 24)
        return text.left(text.size() - 3);
    return text.right(5);
}

QString ThermoLabel(const QString& pointLabel, int index, std::optional<int> originSeconds,
                    std::optional<double> startMark, int step)
{
    const std::optional<int> t = LabelSeconds(pointLabel);
    if (!t || step <= 0)
        return {};
    int elapsed = *t;
    if (originSeconds) {
        // Before the start marker no label stands; past midnight the day goes on only from the marker on.
        if (startMark && index < *startMark)
            return {};
        // For example, with origin 86300 and label 100 s, the elapsed time is 200 s, not negative.
        elapsed = ((*t - *originSeconds) % 86400 + 86400) % 86400;
    }
    const long long k = std::llround(elapsed / 5.0);
    // For step above 1 this keeps every step-th sample from zero. For example, with step 12, 60 s
    // labels and 65 s does not. Step 1 labels every point.
    if ((k + 1) % step != 1 % step)
        return {};
    const QString text = ClockText(elapsed);
    return step > 11 ? text.left(5) : text;
}

double EndMark(double startMark, int points)
{
    // For example, start 10 with 135 points gives 125/12 ≈ 10.4, which rounds to 10, so the end is
    // 130. A half, as with start 0 and 30 points, rounds to even and gives 24.
    return startMark + 12 * RoundHalfEven((points - startMark) / 12);
}

} // namespace chart_rules
