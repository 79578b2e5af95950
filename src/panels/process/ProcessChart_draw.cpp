#include "panels/process/ProcessChart.h"

#include "core/utils.h"
#include "panels/process/chart_rules.h"
#include "panels/process/process_chart_internal.h"

// The drawing rules: after every drawing and every new sample, the axes per view mode, the tolerance,
// start and end lines, and the axis labels.

using namespace chart_rules;
using namespace process_chart;

namespace {

// Sets a two-point line, leaving it alone when it already holds those points (a drawing rule that changed
// its own chart at every drawing would keep asking for one more).
void drawLine(ChartSeries* s, std::optional<std::pair<QPointF, QPointF>> points)
{
    if (!points) {
        if (!s->isEmpty())
            s->Clear();
        return;
    }
    const auto [a, b] = *points;
    if (s->Count() == 2 && s->X(0) == a.x() && s->Y(0) == a.y() && s->X(1) == b.x() && s->Y(1) == b.y())
        return;
    s->Clear();
    s->Add(a.x(), a.y());
    s->Add(b.x(), b.y());
}

std::optional<std::pair<QPointF, QPointF>> horizontal(const ProcessChart::Mark& v, const ChartAxis& bottom)
{
    if (!v)
        return std::nullopt;
    return std::pair{QPointF(bottom.Minimum(), *v), QPointF(bottom.Maximum(), *v)};
}

std::optional<std::pair<QPointF, QPointF>> vertical(const ProcessChart::Mark& v, const ChartAxis& left)
{
    if (!v)
        return std::nullopt;
    return std::pair{QPointF(*v, left.Minimum()), QPointF(*v, left.Maximum())};
}

const ProcessChart::Mark& firstSet(const ProcessChart::Mark& a, const ProcessChart::Mark& b,
                                   const ProcessChart::Mark& c)
{
    return a ? a : b ? b : c;
}

} // namespace
// ---- drawing rules

void ProcessChart::AfterDraw()
{
    // Runs inside the chart's drawing: nothing may escape from here.
    try {
        if (kind_ == Kind::Th)
            thermoRule();
        else if (kind_ != Kind::Report)
            blockRule();
        else
            SetLeftAxisFormat();
    } catch (...) {
        // A rule that fails leaves the chart as it was drawn; the next drawing tries again.
    }
}

void ProcessChart::blockRule()
{
    const int X = modes.x, Y = modes.y;
    ChartAxis& bottom = chart->BottomAxis();
    ChartAxis& left = chart->LeftAxis();
    chart->setAllowZoom(!(inMarked(X) && inMarked(Y)));
    const bool data = !curve->isEmpty();
    const Range dataX = WithMargins(curve->MinX(), curve->MaxX());
    if ((X == 4 || X == 6) && data)
        setRange(bottom, dataX.min, dataX.max);
    if ((Y == 4 || Y == 5) && data) {
        const double lo = curve->MinY(), hi = curve->MaxY();
        const Range r = lo == hi ? Range{lo - 5, hi + 5} : WithMargins(lo, hi);
        setRange(left, r.min, r.max);
    }
    if (!session_.CurveSaveDialogOpen) {
        const BlockState& b = blockState();
        if (X == 1 || X == 3) {
            if (StartMark && EndMark) {
                const Range r = Marked(*StartMark, *EndMark);
                const double hi = b.State == 3 && !offline() && data ? dataX.max : r.max;
                setRange(bottom, r.min, hi);
                PlannedSamples.reset();
            } else if (StartMark) {
                if (!PlannedSamples) {
                    const std::optional<int> m = Minutes(b.LastTime);
                    PlannedSamples = m ? *m * 12.0 : double(kDefaultPlannedSamples);
                }
                const double p = *PlannedSamples, s = *StartMark;
                setRange(bottom, s - p / 10, s + p + p / 10);
            } else {
                PlannedSamples.reset();
                const double t = chartSetTemp().value_or(kDefaultSetTemp);
                if (b.State == 3 || Continuous(b.LastTime)) {
                    setRange(bottom, 0, 720);
                } else if (b.State == 1 || b.State == 2) {
                    const int m = Minutes(b.LastTime).value_or(kDefaultPlannedSamples / 12);
                    setRange(bottom, 0, HeatUpSpan(t, m, session_.Mains230V()));
                } else if (data) {
                    setRange(bottom, 0, dataX.max);
                }
            }
        }
        if ((Y == 1 || Y == 2) && ToleranceLow && ToleranceHigh) {
            const Range r = Marked(*ToleranceLow, *ToleranceHigh);
            setRange(left, r.min, r.max);
        }
        // A continuous process runs on past the full-hour view: the newest sample stays in view.
        if (X == 7 && !chart->zoomed() && data && (b.State == 1 || b.State == 2) && Continuous(b.LastTime) &&
            curve->MaxX() > bottom.Maximum()) {
            setRange(bottom, bottom.Minimum(), (std::floor(curve->MaxX() / 720) + 1) * 720);
        }
        drawLine(tolHigh, horizontal(ToleranceHigh, bottom));
        drawLine(tolLow, horizontal(ToleranceLow, bottom));
        drawLine(startLine, vertical(StartMark, left));
        drawLine(endLine, vertical(EndMark, left));
    }
    SetLeftAxisFormat();
}

void ProcessChart::thermoRule()
{
    const int X = modes.x, Y = modes.y;
    ChartAxis& bottom = chart->BottomAxis();
    ChartAxis& left = chart->LeftAxis();
    const Mark& a = firstSet(StartMark, MarkSlot1.first, MarkSlot2.first);
    const Mark& b = firstSet(EndMark, MarkSlot1.second, MarkSlot2.second);
    chart->setAllowZoom(!(inMarked(X) && inMarked(Y)));
    const bool data = !curve->isEmpty();
    const Range dataX = WithMargins(curve->MinX(), curve->MaxX());
    const auto allValues = [&] {
        if (data) {
            const Range r = WithMargins(curve->MinY(), curve->MaxY());
            setRange(left, r.min, r.max); // a flat curve keeps the axis (setRange refuses a flat range)
        }
    };
    if ((X == 4 || X == 6) && data)
        setRange(bottom, dataX.min, dataX.max);
    if (Y == 4 || Y == 5)
        allValues();
    if (Y == 1 || Y == 2) {
        if (MarkedRange.first && MarkedRange.second && *MarkedRange.first < *MarkedRange.second) {
            const Range r = Marked(*MarkedRange.first, *MarkedRange.second);
            setRange(left, r.min, r.max);
        } else {
            allValues();
        }
    }
    const bool m1 = pressed(9), m2 = pressed(10);
    const bool memories = a || b || m1 || m2;
    imgZ[8]->setEnabled(memories);
    imgZ[9]->setEnabled(memories);
    if (!session_.CurveSaveDialogOpen) {
        MarkPair shown{StartMark, EndMark};
        if (m1 && m2)
            shown = {};
        else if (m1)
            shown = MarkSlot1;
        else if (m2)
            shown = MarkSlot2;
        drawLine(startLine, vertical(shown.first, left));
        drawLine(endLine, vertical(shown.second, left));
    }
    if (X == 1 || X == 3) {
        if (a && b) {
            const Range r = Marked(*a, *b);
            setRange(bottom, r.min, r.max);
        } else if (a) {
            setRange(bottom, *a - (curve->Count() - *a) / 10, data ? dataX.max : *a + 1);
        } else if (data) {
            setRange(bottom, dataX.min, dataX.max);
        }
    }
    SetLeftAxisFormat();
}

void ProcessChart::SetLeftAxisFormat()
{
    ChartAxis& left = chart->LeftAxis();
    if (const std::optional<AxisFormat> f = LeftAxisFormat(left.Minimum(), left.Maximum())) {
        left.setValueFormat(f->format);
        left.setIncrement(f->increment);
    }
}

int ProcessChart::labelStep() const
{
    return BottomLabelStep(chart->BottomAxis().Maximum() - chart->BottomAxis().Minimum());
}

bool ProcessChart::thermoLabels() const { return kind_ == Kind::Th || (kind_ == Kind::Report && reportThermo_); }

LabelCandidates ProcessChart::labelCandidates(const ChartSeries& s) const
{
    // The block labels stand every step samples from the origin's sample; the thermometer's follow the
    // readings' times, which may leave gaps, so each of its points is a candidate.
    if (&s != curve || thermoLabels())
        return {};
    const std::optional<BlockLabelCandidates> c = BlockCandidates(CurveStart.value_or(0), labelStep());
    return c ? LabelCandidates{c->first, c->step} : LabelCandidates{};
}

void ProcessChart::label(AxisLabel& l)
{
    if (&l.axis != &chart->BottomAxis())
        return;
    try {
        const int step = labelStep();
        const bool thermo = thermoLabels();
        // Only the curve's own points carry a time. Without them (an empty curve, just after a start) the
        // chart would number its samples under a time title: no label stands there.
        if (l.series != curve)
            l.text.clear();
        else if (thermo)
            l.text = ThermoLabel(l.text, l.index, CurveStart, StartMark, step);
        else
            l.text = BlockLabel(l.text, l.index, CurveStart.value_or(0), step);
        chart->BottomAxis().setTitle(thermo ? ThermoLabelTitle(step) : BlockLabelTitle(step));
        if (kind_ != Kind::Report) // the report chart keeps the form's minor ticks
            chart->BottomAxis().setMinorTickCount(MinorTicks(step));
    } catch (...) {
        l.text.clear();
    }
}
