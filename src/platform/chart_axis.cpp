// The chart's axes: their range (fixed or following the data), labels' settings and pixel mapping.
#include "platform/chart.h"
#include <algorithm>
#include <cmath>

// ---- axis map

double AxisMap::toValue(double pixel) const
{
    // A zero pixel span would make scale() zero and divide by it, so the minimum is returned then,
    // as it is for an unusable range.
    if (!usable() || from == to)
        return minimum;
    return minimum + (pixel - from) / scale();
}

// ---- axis

ChartAxis::ChartAxis(Chart* chart, Position position) : chart_(chart), position_(position) {}

bool ChartAxis::dataRange(double& lo, double& hi) const
{
    bool any = false;
    // A free-standing axis has no data, so its Minimum and Maximum are always min_ and max_.
    if (!chart_)
        return false;
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        const ChartSeries* s = chart_->Series(i);
        // Empty series report 0 as their range and would otherwise pull it towards 0.
        if (!s->Visible() || s->isEmpty())
            continue;
        const double a = horizontal() ? s->MinX() : s->MinY();
        const double b = horizontal() ? s->MaxX() : s->MaxY();
        if (!std::isfinite(a) || !std::isfinite(b))
            continue;
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    return any;
}

double ChartAxis::Minimum() const
{
    double lo, hi;
    if (!automatic_ || !dataRange(lo, hi))
        return min_;
    // A flat range is widened by 5% of its size, or by 1 at zero: data all at 20 shows 19..21, all
    // at -20 shows -21..-19, and all at 0 shows -1..1.
    return lo < hi ? lo : lo - (lo != 0 ? std::abs(lo) * 0.05 : 1);
}

double ChartAxis::Maximum() const
{
    double lo, hi;
    if (!automatic_ || !dataRange(lo, hi))
        return max_;
    return lo < hi ? hi : hi + (hi != 0 ? std::abs(hi) * 0.05 : 1);
}

void ChartAxis::freeze()
{
    if (!automatic_)
        return;
    // Read while automatic_ is still true, so the data range shown is what is kept.
    min_ = Minimum();
    max_ = Maximum();
    automatic_ = false;
}

void ChartAxis::setMinimum(double v)
{
    freeze();
    // Automatic is switched off even when the value is refused. The negation also refuses NaN, and
    // a minimum equal to the maximum is accepted.
    if (!(v <= max_) || v == min_)
        return; // refused, or nothing to change
    min_ = v;
    changed();
}

void ChartAxis::setMaximum(double v)
{
    freeze();
    if (!(v >= min_) || v == max_)
        return;
    max_ = v;
    changed();
}

void ChartAxis::setRange(double minimum, double maximum)
{
    // Checked before freeze, so a refused range leaves Automatic as it was, unlike setMinimum and
    // setMaximum.
    if (!(minimum <= maximum))
        return;
    freeze();
    if (minimum == min_ && maximum == max_)
        return;
    min_ = minimum;
    max_ = maximum;
    changed();
}

void ChartAxis::setAutomatic(bool on)
{
    if (on == automatic_)
        return;
    // Switching on keeps min_ and max_, which are still used while no visible series has finite
    // data.
    if (on)
        automatic_ = true;
    else
        freeze();
    changed();
}

void ChartAxis::setMinorTickCount(int n)
{
    if (chart_internal::setField(minorTicks_, std::max(n, 0)))
        changed();
}

void ChartAxis::Assign(const ChartAxis& other)
{
    if (&other == this)
        return;
    // Read through Minimum and Maximum, so an automatic source passes on the range it currently
    // shows.
    min_ = other.Minimum();
    max_ = other.Maximum();
    automatic_ = other.automatic_;
    increment_ = other.increment_;
    format_ = other.format_;
    title_ = other.title_;
    minorTicks_ = other.minorTicks_;
    changed();
}

double ChartAxis::toPixel(double v) const { return screen_.toPixel(v); }
double ChartAxis::toValue(double pixel) const { return screen_.toValue(pixel); }

void ChartAxis::changed()
{
    if (chart_)
        chart_->changed();
}
