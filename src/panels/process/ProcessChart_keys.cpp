/*
 * Runs the chart's sunken and raised keys: keys 1 to 7 pick the x and y view modes through
 * kViewKeys, key 8 sets the thermometer's start and end markers, and keys 9 and 10 put the current
 * marking aside into MarkSlot1 or MarkSlot2 and bring it back. A key's state is read back from its
 * frame's shadow in panZ. Zoom and undo-zoom reset axis ranges and the left axis's format. The
 * reset functions clear markers and slots, and CopyForReport copies another chart's series, axes
 * and origin for the report pictures. Most handlers end with AfterDraw and then Refresh, so the
 * drawing rules run on the new state.
 */
#include "panels/process/ProcessChart.h"

#include "core/utils.h"
#include "panels/process/chart_rules.h"
#include "panels/process/process_chart_internal.h"

// The view keys, the thermometer's marker and memory keys, zoom and scroll, and the resets and copies of
// the chart's state.

using namespace chart_rules;
using namespace process_chart;

namespace {

// One row of the view keys: the keys it raises, and the modes it sets (0 keeps a mode).
struct ViewKey {
    std::initializer_list<int> raises;
    int x, y;
};
// Indexed by key minus 1. For example, key 2 raises keys 1, 4, 5 and 7, keeps x and sets y to 2,
// while key 1 raises all the others and sets both modes to 1.
const ViewKey kViewKeys[7] = {
    {{2, 3, 4, 5, 6, 7}, 1, 1}, {{1, 4, 5, 7}, 0, 2}, {{1, 4, 6, 7}, 3, 0},      {{1, 2, 3, 5, 6, 7}, 4, 4},
    {{1, 2, 4, 7}, 0, 5},       {{1, 3, 4, 7}, 6, 0}, {{1, 2, 3, 4, 5, 6}, 7, 7},
};
} // namespace

// ---- keys

bool ProcessChart::pressed(int key) const
{
    // Keys are 1-based, so key must be at least 1. A key with no frame counts as not pressed.
    const QFrame* p = panZ[size_t(key - 1)];
    return p && p->frameShadow() == QFrame::Sunken;
}

void ProcessChart::press(int key, bool down)
{
    if (QFrame* p = panZ[size_t(key - 1)])
        p->setFrameShadow(down ? QFrame::Sunken : QFrame::Raised);
}

void ProcessChart::imgZClick(int key)
{
    // Clicking a key that is already down does nothing, so the modes and drawing stay as they are.
    if (key < 1 || key > 7 || pressed(key))
        return;
    const ViewKey& k = kViewKeys[key - 1];
    for (int r : k.raises)
        press(r, false);
    press(key, true);
    if (k.x)
        modes.x = k.x;
    if (k.y)
        modes.y = k.y;
    AfterDraw();
    chart->Refresh();
}

void ProcessChart::imgZ8THClick()
{
    // Only a thermometer chart that is on-line takes markers.
    if (kind_ != Kind::Th || offline())
        return;
    const int count = curve->Count();
    // First press: the start marker is the current point count, and the old end, origin and marked
    // range are dropped. If a curve end had been put aside, MarkerPending records it.
    if (!pressed(8)) {
        press(8, true);
        StartMark = count;
        if (CurveEnd) {
            MarkerPending = true;
            CurveEnd.reset();
        }
        CurveStart.reset();
        EndMark.reset();
        MarkedRange = {};
    } else {
        press(8, false);
        MarkerPending = false;
        // Second press: the end goes to the visible EndMark when neither memory key is down;
        // otherwise it goes to the second half of the slot whose key is down, with key 9 checked
        // first.
        if (!pressed(9) && !pressed(10))
            EndMark = count;
        else if (pressed(9))
            MarkSlot1.second = count;
        else
            MarkSlot2.second = count;
    }
}

void ProcessChart::memoryKey(int slot)
{
    // Slot 0 belongs to key 9 and slot 1 to key 10.
    const int own = 9 + slot, other = 9 + (1 - slot);
    MarkPair& mine = slot == 0 ? MarkSlot1 : MarkSlot2;
    const MarkPair& theirs = slot == 0 ? MarkSlot2 : MarkSlot1;
    if (!pressed(own)) {
        press(own, true);
        // If the other key is already down, this slot copies that slot's pair. Otherwise the
        // visible marks move into this slot, with CurveStart kept in CurveEnd, and are cleared
        // from view.
        if (pressed(other)) {
            mine = theirs;
        } else {
            CurveEnd = CurveStart;
            mine = {StartMark, EndMark};
            CurveStart.reset();
            StartMark.reset();
            EndMark.reset();
        }
    } else {
        press(own, false);
        // The visible marks come back only when the other key is up. In every case this slot is
        // emptied.
        if (!pressed(other)) {
            CurveStart = CurveEnd;
            StartMark = mine.first;
            EndMark = mine.second;
            CurveEnd.reset();
        }
        mine = {};
    }
    // A marker set while a marking is put aside would land in no marking the user can see.
    imgZ[7]->setEnabled(!pressed(9) && !pressed(10));
    if (slot == 1)
        chart->Refresh();
    AfterDraw();
    chart->Refresh();
}

void ProcessChart::spbRozwinZwinClick()
{
    // Toggles the key panel; the arrow points down while the panel is shown.
    const bool show = panKlawiszki->isHidden();
    panKlawiszki->setVisible(show);
    spbRozwinZwin->setArrowType(show ? Qt::DownArrow : Qt::UpArrow);
}

// ---- zoom and scroll

void ProcessChart::AllowScroll(bool& allow) const
{
    // Scrolling is refused only when both modes satisfy inMarked. Otherwise allow keeps the value
    // the caller gave it.
    if (inMarked(modes.x) && inMarked(modes.y))
        allow = false;
}

void ProcessChart::Zoom()
{
    SetLeftAxisFormat();
    chart->Refresh();
}

void ProcessChart::UndoZoom()
{
    try {
        if (kind_ == Kind::Th) {
            // The thermometer always returns to -50..200 on the left axis and 0..720 on the bottom
            // axis.
            setRange(chart->LeftAxis(), -50, 200);
            setRange(chart->BottomAxis(), 0, 720);
        } else {
            chart->Refresh();
            // A block or report chart resets its axes only when both modes are 7. A report chart
            // is treated as state 0, so it gets the fixed ranges.
            if (modes.x == 7 && modes.y == 7) {
                const int state = kind_ == Kind::Report ? 0 : blockState().State;
                if (state == 1 || state == 2) {
                    SetBlockChartAxes();
                } else {
                    // 720 samples at 12 a minute is one hour.
                    setRange(chart->BottomAxis(), 0, 720);
                    setRange(chart->LeftAxis(), 20, 165);
                }
            }
            AfterDraw();
        }
        SetLeftAxisFormat();
        chart->Refresh();
    } catch (...) {
        // An undo-zoom runs from the chart's mouse handling: it leaves the axes as they are.
    }
}

// ---- resets and copies

void ProcessChart::ResetThermoMarks()
{
    // StartMark and EndMark are kept here, unlike in ClearThermoCurve.
    MarkedRange = {};
    MarkedRangeOpen = false;
    CurveStart.reset();
    CurveEnd.reset();
    MarkSlot1 = {};
    MarkSlot2 = {};
}

void ProcessChart::RestartThermoChart()
{
    // Does nothing to the modes if key 7 is already down.
    imgZClick(7);
    SetAxisRange(session_.CurveSaveDialogOpen, chart->BottomAxis(), 0, 720);
    SetAxisRange(session_.CurveSaveDialogOpen, chart->LeftAxis(), -50, 200);
    ClearThermoCurve();
}

void ProcessChart::ClearThermoCurve()
{
    for (ChartSeries* s : {curve, startLine, endLine})
        s->Clear();
    StartMark.reset();
    EndMark.reset();
    MarkedRange = {};
    CurveStart.reset();
    CurveEnd.reset();
}

void ProcessChart::CopyForReport(const ProcessChart& from)
{
    // Series are paired by position. A missing series here is skipped, and a missing one in from
    // clears ours.
    const std::array<ChartSeries*, 6> mine{curve, setLine, tolHigh, tolLow, startLine, endLine};
    const std::array<ChartSeries*, 6> theirs{from.curve, from.setLine, from.tolHigh,
                                             from.tolLow, from.startLine, from.endLine};
    for (size_t i = 0; i < mine.size(); ++i) {
        if (!mine[i])
            continue;
        if (theirs[i])
            mine[i]->Assign(*theirs[i]);
        else
            mine[i]->Clear();
    }
    chart->BottomAxis().Assign(from.chart->BottomAxis());
    chart->LeftAxis().Assign(from.chart->LeftAxis());
    // Set after the axis copy, which would otherwise bring the source's minor tick count.
    chart->BottomAxis().setMinorTickCount(4);
    CurveStart = from.CurveStart;
    StartMark = from.StartMark; // the thermometer's labels stand from its start marker on
    reportThermo_ = from.kind_ == Kind::Th;
}
