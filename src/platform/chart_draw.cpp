// The chart's drawing: where the plot, labels and ticks go, then the axes and series painted in it.
#include "platform/chart.h"
#include "platform/chart_format.h"
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kTick = 4;            // length of a labelled tick
constexpr int kMinorTick = 2;
constexpr int kLabelGap = 6;        // least free space between two labels
constexpr int kMinorSpacing = 3;    // minor ticks closer than this are left out


// The next label spacing of the 1, 2, 5, 10 series at or above v.
double niceStep(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= v * (1 - 1e-12))
            return m * p;
    return 10 * p;
}

// Labelled values of an axis: multiples of the increment within the range, spread out until they fit.
std::vector<double> valueTicks(const AxisMap& m, double increment, double minSpacing, double& usedIncrement)
{
    std::vector<double> out;
    const double lo = m.minimum, hi = m.maximum;
    usedIncrement = 0;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return out;
    if (!(lo < hi)) {
        out.push_back(lo);
        return out;
    }
    const double pixels = std::abs(m.to - m.from);
    if (pixels < 1)
        return out;
    const double perValue = pixels / (hi - lo);
    double inc = increment > 0 && std::isfinite(increment) ? increment : niceStep(minSpacing / perValue);
    // Spread the labels: x2, x2.5, x2 keeps a 1-2-5 series when the increment was one.
    static const double grow[] = {2, 2.5, 2};
    for (int k = 0; inc * perValue < minSpacing && k < 200; ++k)
        inc *= grow[k % 3];
    usedIncrement = inc;
    const double first = std::ceil(lo / inc - 1e-9);
    const double last = std::floor(hi / inc + 1e-9);
    if (!(last - first < 10000))
        return out;
    for (double k = first; k <= last; ++k) {
        double v = k * inc;
        if (std::abs(v) < inc * 1e-9)
            v = 0;
        out.push_back(v);
    }
    return out;
}

} // namespace

struct Chart::Layout {
    QRect plot;
    AxisMap bx, ly;
    using Label = ChartAxis::ShownLabel;
    std::vector<Label> bLabels, lLabels; // labelled ticks
    std::vector<int> bMinor, lMinor;
};

namespace {

// Minor ticks between labelled pixels a and b.
void minorTicks(std::vector<int>& out, double a, double b, int count)
{
    if (count <= 0 || std::abs(b - a) / (count + 1) < kMinorSpacing)
        return;
    for (int k = 1; k <= count; ++k)
        out.push_back(int(std::floor(a + (b - a) * k / (count + 1) + 0.5)));
}

// The series whose point labels a horizontal axis shows: the first visible one that has labels; nullptr for
// value labels.
const ChartSeries* labelSeries(const Chart& chart, const ChartAxis& axis)
{
    if (!axis.horizontal())
        return nullptr;
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const ChartSeries* s = chart.Series(i);
        if (s->Visible() && s->hasLabels())
            return s;
    }
    return nullptr;
}

} // namespace

Chart::Layout Chart::layout(const QRect& rect, const QFontMetrics& fm)
{
    Layout l;
    const int lineH = fm.height();
    const int top = rect.top() + lineH / 2 + 4;
    const int right = rect.right() - fm.horizontalAdvance(QStringLiteral("00:00:00")) / 2 - 4;
    const int bottom = rect.bottom() - 4 - (bottom_.Title().isEmpty() ? 0 : lineH + 2) - lineH - kTick - 2;

    auto ask = [&](const ChartAxis& axis, const ChartSeries* s, int index, double value, QString text) {
        if (!OnGetAxisLabel)
            return text;
        AxisLabel label{axis, s, index, value, std::move(text)};
        OnGetAxisLabel(*this, label);
        return label.text;
    };

    // Left axis first: its labels' width sets the plot's left edge.
    l.ly = AxisMap{left_.Minimum(), left_.Maximum(), bottom, top};
    double inc = 0;
    const std::vector<double> lv = valueTicks(l.ly, left_.Increment(), lineH + 2, inc);
    int labelW = 0, lastTop = std::numeric_limits<int>::max();
    for (const double v : lv) {
        const int px = l.ly.pixel(v);
        QString text = ask(left_, nullptr, -1, v, FormatNumber(left_.ValueFormat(), v));
        if (text.isEmpty() || px + lineH / 2 > lastTop)
            continue; // empty or overlapping the label below it
        lastTop = px - lineH / 2;
        labelW = std::max(labelW, fm.horizontalAdvance(text));
        l.lLabels.push_back({px, std::move(text)});
    }
    for (size_t k = 1; k < lv.size(); ++k)
        minorTicks(l.lMinor, l.ly.toPixel(lv[k - 1]), l.ly.toPixel(lv[k]), left_.MinorTickCount());
    const int left = rect.left() + 4 + (left_.Title().isEmpty() ? 0 : lineH + 4) + labelW + 2 + kTick;
    l.plot = QRect(QPoint(left, top), QPoint(std::max(left, right), std::max(top, bottom)));
    l.bx = AxisMap{bottom_.Minimum(), bottom_.Maximum(), l.plot.left(), l.plot.right()};
    l.ly.from = l.plot.bottom();

    // Bottom axis: the labels of a series' points in view, or values; a label that would overlap the one
    // before it is dropped.
    double freeFrom = -std::numeric_limits<double>::infinity(); // first pixel a new label may use
    double lastHalf = 0; // half the width of the last label placed: the next one is of its form
    auto place = [&](double px, QString text) {
        if (text.isEmpty())
            return;
        const int w = fm.horizontalAdvance(text);
        if (px - w / 2.0 < freeFrom)
            return;
        freeFrom = px + w / 2.0 + kLabelGap;
        lastHalf = w / 2.0;
        l.bLabels.push_back({int(std::floor(px + 0.5)), std::move(text)});
    };
    if (const ChartSeries* s = labelSeries(*this, bottom_); s && !s->isEmpty()) {
        const auto& xs = s->xs();
        const double lo = std::min(l.bx.minimum, l.bx.maximum), hi = std::max(l.bx.minimum, l.bx.maximum);
        LabelCandidates cand;
        if (OnLabelCandidates)
            cand = OnLabelCandidates(*this, bottom_, *s);
        const long long step = std::max(1, cand.step);
        const long long count = (long long)xs.size();
        // The first candidate at or after index i.
        const auto candidateFrom = [&](long long i) {
            if (i <= cand.first)
                return cand.first;
            return cand.first + (i - cand.first + step - 1) / step * step;
        };
        long long i = 0, end = count;
        if (s->monotonic()) {
            i = (long long)(std::lower_bound(xs.begin(), xs.end(), lo) - xs.begin());
            end = (long long)(std::upper_bound(xs.begin(), xs.end(), hi) - xs.begin());
        }
        for (i = candidateFrom(i); i >= 0 && i < end; i = candidateFrom(i + 1)) {
            const double x = xs[size_t(i)];
            if (!(x >= lo && x <= hi))
                continue;
            const double px = l.bx.toPixel(x);
            if (px - lastHalf < freeFrom) {
                // A label here, as wide as the last one, would overlap it: skip the candidates without asking.
                if (s->monotonic()) {
                    const double v = l.bx.toValue(freeFrom + lastHalf);
                    const long long next =
                        (long long)(std::lower_bound(xs.begin() + i, xs.begin() + end, v) - xs.begin());
                    i = std::max(i, next - 1);
                }
                continue;
            }
            place(px, ask(bottom_, s, int(i), x, s->Label(int(i))));
        }
        for (size_t k = 1; k < l.bLabels.size(); ++k)
            minorTicks(l.bMinor, l.bLabels[k - 1].pixel, l.bLabels[k].pixel, bottom_.MinorTickCount());
    } else {
        const QString wide = FormatNumber(bottom_.ValueFormat(), l.bx.maximum);
        const QString wide2 = FormatNumber(bottom_.ValueFormat(), l.bx.minimum);
        const double spacing = std::max(fm.horizontalAdvance(wide), fm.horizontalAdvance(wide2)) + kLabelGap;
        const std::vector<double> bv = valueTicks(l.bx, bottom_.Increment(), spacing, inc);
        for (const double v : bv)
            place(l.bx.toPixel(v), ask(bottom_, nullptr, -1, v, FormatNumber(bottom_.ValueFormat(), v)));
        for (size_t k = 1; k < bv.size(); ++k)
            minorTicks(l.bMinor, l.bx.toPixel(bv[k - 1]), l.bx.toPixel(bv[k]), bottom_.MinorTickCount());
    }
    return l;
}

void Chart::drawAxes(QPainter& p, const Layout& l, const QFontMetrics& fm)
{
    const QRect& r = l.plot;
    const int lineH = fm.height();
    QPen grid(QColor(200, 200, 200), 0, Qt::DotLine);
    QPen axis(Qt::black, 0);

    p.setPen(grid);
    for (const auto& lab : l.lLabels)
        p.drawLine(r.left(), lab.pixel, r.right(), lab.pixel);
    for (const auto& lab : l.bLabels)
        p.drawLine(lab.pixel, r.top(), lab.pixel, r.bottom());

    p.setPen(axis);
    p.drawRect(r);
    for (const auto& lab : l.lLabels) {
        p.drawLine(r.left() - kTick, lab.pixel, r.left(), lab.pixel);
        const QRect box(0, lab.pixel - lineH / 2, r.left() - kTick - 2, lineH);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, lab.text);
    }
    for (const int px : l.lMinor)
        p.drawLine(r.left() - kMinorTick, px, r.left(), px);
    for (const auto& lab : l.bLabels) {
        p.drawLine(lab.pixel, r.bottom(), lab.pixel, r.bottom() + kTick);
        const int w = fm.horizontalAdvance(lab.text);
        p.drawText(QRect(lab.pixel - w / 2 - 1, r.bottom() + kTick + 2, w + 2, lineH), Qt::AlignCenter, lab.text);
    }
    for (const int px : l.bMinor)
        p.drawLine(px, r.bottom(), px, r.bottom() + kMinorTick);

    if (!bottom_.Title().isEmpty())
        p.drawText(QRect(r.left(), r.bottom() + kTick + 2 + lineH + 2, r.width(), lineH), Qt::AlignCenter,
                   bottom_.Title());
    if (!left_.Title().isEmpty()) {
        p.save();
        p.translate(4, r.center().y());
        p.rotate(-90);
        p.drawText(QRect(-r.height() / 2, 0, r.height(), lineH), Qt::AlignCenter, left_.Title());
        p.restore();
    }
}

namespace {

bool finitePoint(const std::vector<double>& xs, const std::vector<double>& ys, size_t i)
{
    return std::isfinite(xs[i]) && std::isfinite(ys[i]);
}

} // namespace

void Chart::drawSeries(QPainter& p, const ChartSeries& s, const AxisMap& bx, const AxisMap& ly) const
{
    const auto& xs = s.xs();
    const auto& ys = s.ys();
    const size_t n = xs.size();
    if (n == 0 || !s.Visible())
        return;
    // Whole pixels in both drawings, so that a pixel column's points share one x.
    QPen pen(s.Color(), s.PenWidth() <= 1 ? 0 : s.PenWidth());
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);

    std::vector<QPoint> pts;
    auto push = [&](QPoint q) {
        if (pts.empty() || pts.back() != q)
            pts.push_back(q);
    };
    auto point = [&](size_t i) { return QPoint(bx.pixel(xs[i]), ly.pixel(ys[i])); };

    if (!s.monotonic() || n < 2) {
        // x goes back somewhere: every point, in order.
        pts.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (finitePoint(xs, ys, i))
                push(point(i));
    } else {
        const int left = std::min(bx.from, bx.to), right = std::max(bx.from, bx.to);
        auto col = [&](size_t i) { return bx.pixel(xs[i]); };
        // Points whose column is in the plot: [i0, i1).
        size_t i0 = size_t(std::partition_point(xs.begin(), xs.end(), [&](double x) { return bx.pixel(x) < left; }) -
                           xs.begin());
        size_t i1 = size_t(std::partition_point(xs.begin() + i0, xs.end(),
                                                [&](double x) { return bx.pixel(x) <= right; }) - xs.begin());
        // The nearest drawable neighbours outside carry the line to the plot's edges.
        ptrdiff_t before = ptrdiff_t(i0) - 1;
        while (before >= 0 && !finitePoint(xs, ys, size_t(before)))
            --before;
        size_t after = i1;
        while (after < n && !finitePoint(xs, ys, after))
            ++after;
        const size_t columns = size_t(right - left + 1);
        const bool byColumns = s.drawing() == ChartSeries::Drawing::Columns ||
                               (s.drawing() == ChartSeries::Drawing::Automatic && i1 - i0 > 2 * columns);
        pts.reserve(byColumns ? 4 * columns + 2 : i1 - i0 + 2);
        if (before >= 0)
            push(point(size_t(before)));
        if (!byColumns) {
            for (size_t i = i0; i < i1; ++i)
                if (finitePoint(xs, ys, i))
                    push(point(i));
        } else {
            size_t j = i0, width = 0;
            while (j < i1) {
                const int c = col(j);
                // End of this column: the first point of another column. Searched around a guess (as many
                // points as the last column held), so that the probes stay near each other in memory.
                auto inColumn = [&](double x) { return bx.pixel(x) == c; };
                size_t e = std::clamp(j + width, j + 1, i1);
                if (col(e - 1) == c) {
                    size_t lo = e, hi = e, step = 1; // the end lies in [lo, hi]
                    while (hi < i1 && col(hi) == c) {
                        lo = hi + 1;
                        hi = std::min(i1, hi + step);
                        step *= 2;
                    }
                    e = size_t(std::partition_point(xs.begin() + lo, xs.begin() + hi, inColumn) - xs.begin());
                } else {
                    size_t lo = e - 1, hi = e - 1, step = 1; // col(hi) != c; the end lies in (lo, hi]
                    while (lo > j && col(lo) != c) {
                        hi = lo;
                        lo = lo - std::min(step, lo - j);
                        step *= 2;
                    }
                    e = size_t(std::partition_point(xs.begin() + lo, xs.begin() + hi, inColumn) - xs.begin());
                }
                width = e - j;
                size_t f = j, k = e;
                while (f < e && !std::isfinite(ys[f]))
                    ++f;
                while (k > f && !std::isfinite(ys[k - 1]))
                    --k;
                double vlo, vhi;
                if (f < e && s.rangeY(int(f), int(k), vlo, vhi)) {
                    const int yFirst = ly.pixel(ys[f]), yLast = ly.pixel(ys[k - 1]);
                    const int yLow = ly.pixel(vlo), yHigh = ly.pixel(vhi);
                    push({c, yFirst});
                    // Through both extremes, ending at the one nearer the column's last point.
                    if (std::abs(yLast - yHigh) <= std::abs(yLast - yLow)) {
                        push({c, yLow});
                        push({c, yHigh});
                    } else {
                        push({c, yHigh});
                        push({c, yLow});
                    }
                    push({c, yLast});
                }
                j = e;
            }
        }
        if (after < n)
            push(point(after));
    }
    // Separate segments, each with both ends: a polyline leaves out the end pixel of a segment depending on
    // its direction, so the same union of segments could differ by a pixel at a peak between two drawings.
    if (pts.size() == 1) {
        p.drawPoint(pts.front());
    } else if (pts.size() > 1) {
        std::vector<QLine> lines;
        lines.reserve(pts.size() - 1);
        for (size_t i = 1; i < pts.size(); ++i)
            lines.emplace_back(pts[i - 1], pts[i]);
        p.drawLines(lines.data(), int(lines.size()));
    }
}

void Chart::Draw(QPainter& p, const QRect& rect, bool exporting)
{
    ++drawing_;
    p.save();
    p.setFont(font());
    const QFontMetrics fm(font(), p.device());
    Layout l = layout(rect, fm);
    if (!exporting) {
        plot_ = l.plot;
        bottom_.screen_ = l.bx;
        left_.screen_ = l.ly;
        bottom_.shown_ = l.bLabels;
        left_.shown_ = l.lLabels;
    }
    p.fillRect(rect, Qt::white);
    drawAxes(p, l, fm);
    p.save();
    // Up to and onto the frame (drawn from the plot's left and top to one past its right and bottom): a point
    // at an end of an axis lies on it, and the curve's first sample stands at the bottom axis's minimum.
    p.setClipRect(l.plot.adjusted(0, 0, 1, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const auto& s : series_)
        drawSeries(p, *s, l.bx, l.ly);
    p.restore();
    ++drawCount_;
    if (OnAfterDraw && drawing_ == 1) {
        ChartCanvas canvas{p, l.plot, l.bx, l.ly, exporting};
        p.save();
        OnAfterDraw(*this, canvas);
        p.restore();
    }
    p.restore();
    --drawing_;
}
