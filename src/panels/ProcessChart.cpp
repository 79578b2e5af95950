/*
 * Builds one chart area, for block 1, block 2, the thermometer or a hidden report chart, with its
 * series, a row of view keys and a button that shows or hides that row. Samples come in through
 * ClockLineSample for the blocks and ReadingSample for the thermometer; each adds a point, runs
 * AfterDraw and then unsavedRule. AfterDraw is also hooked to the chart's own drawing. It sets the
 * axis ranges from the x and y view modes chosen by keys 1 to 7 and redraws the tolerance, start
 * and end lines. Every range change goes through setRange, which hands the session's save-dialog
 * flag to SetAxisRange, and the line drawing is skipped while that dialog is open.
 */
#include "panels/ProcessChart.h"

#include "core/utils.h"
#include "link/link.h"
#include "panels/chart_rules.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <QEvent>
#include <QHBoxLayout>

using namespace chart_rules;

namespace {

constexpr int kFrontPanelStrip = 200; // the block's front panel takes this much on the right
constexpr int kKeySize = 22;
constexpr int kDefaultPlannedSamples = 2160;
constexpr double kDefaultSetTemp = 160;

bool inMarked(int mode) { return mode >= 1 && mode <= 6; }

// One row of the view keys: the keys it raises, and the modes it sets (0 keeps a mode).
struct ViewKey {
    std::initializer_list<int> raises;
    int x, y;
};
// Indexed by key minus one. Key 3, for example, raises keys 1, 4, 6 and 7, sets x to 3 and keeps
// y. Key 7 raises 1 to 6 and sets both modes to 7.
const ViewKey kViewKeys[7] = {
    {{2, 3, 4, 5, 6, 7}, 1, 1}, {{1, 4, 5, 7}, 0, 2}, {{1, 4, 6, 7}, 3, 0},      {{1, 2, 3, 5, 6, 7}, 4, 4},
    {{1, 2, 4, 7}, 0, 5},       {{1, 3, 4, 7}, 6, 0}, {{1, 2, 3, 4, 5, 6}, 7, 7},
};

const char* suffixOf(ProcessChart::Kind k)
{
    switch (k) {
    case ProcessChart::Kind::B1: return "B1";
    case ProcessChart::Kind::B2: return "B2";
    case ProcessChart::Kind::Th: return "TH";
    // The report chart has no suffix; the constructor returns before it would need one.
    case ProcessChart::Kind::Report: break;
    }
    return "";
}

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
    // Exact comparison: only the very same two points count as unchanged.
    if (s->Count() == 2 && s->X(0) == a.x() && s->Y(0) == a.y() && s->X(1) == b.x() && s->Y(1) == b.y())
        return;
    s->Clear();
    s->Add(a.x(), a.y());
    s->Add(b.x(), b.y());
}

// Spans the whole bottom axis at height v; an unset mark gives no points, so drawLine clears the
// series.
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

// Priority: the own mark, then slot 1's, then slot 2's. It returns a reference to one of its
// arguments, so callers must pass objects that stay alive, as the members do.
const ProcessChart::Mark& firstSet(const ProcessChart::Mark& a, const ProcessChart::Mark& b,
                                   const ProcessChart::Mark& c)
{
    return a ? a : b ? b : c;
}

} // namespace

ProcessChart::ProcessChart(Kind kind, QWidget* container, Session& session, Link& link, CurveSaveCalls calls)
    : kind_(kind), session_(session), link_(link), calls_(std::move(calls)), container_(container)
{
    // Indexed by int(kind), so the Kind values must run 0 to 3 in this order.
    static const char* const names[] = {"wykres_b1", "wykres_b2", "th_wykres", "wykres_raport"};
    chart = new Chart(container);
    chart->setObjectName(names[int(kind)]);
    const bool th = kind == Kind::Th;
    if (th) {
        curve = chart->AddSeries("Series7", Qt::red);
        startLine = chart->AddSeries("Series9", Qt::yellow);
        endLine = chart->AddSeries("Series10", Qt::yellow);
        SetAxisRange(false, chart->BottomAxis(), 0, 720);
        SetAxisRange(false, chart->LeftAxis(), -50, 200);
    } else {
        // Block 1 gets Series1 to Series6, block 2 LineSeries1 to LineSeries6, and the report
        // chart LineSeries7 to LineSeries12.
        const QString prefix = kind == Kind::B1 ? "Series" : "LineSeries";
        const int first = kind == Kind::Report ? 7 : 1;
        // In order: curve, set line, high tolerance, low tolerance, start line, end line.
        const QColor colours[] = {Qt::cyan, Qt::green, Qt::blue, Qt::red, Qt::darkGray, Qt::yellow};
        std::array<ChartSeries*, 6> s{};
        for (int i = 0; i < 6; ++i)
            s[size_t(i)] = chart->AddSeries(prefix + QString::number(first + i), colours[i]);
        curve = s[0];
        setLine = s[1];
        setLine->setVisible(false); // held for the curve file only
        tolHigh = s[2];
        tolLow = s[3];
        startLine = s[4];
        endLine = s[5];
        SetAxisRange(false, chart->BottomAxis(), 0, 180);
        chart->BottomAxis().setIncrement(1);
        SetAxisRange(false, chart->LeftAxis(), 20, 165);
        chart->LeftAxis().setIncrement(5);
    }
    SetLeftAxisFormat();
    // These hooks call back into this object, so the destructor clears them.
    chart->OnAfterDraw = [this](Chart&, ChartCanvas&) { AfterDraw(); };
    chart->OnGetAxisLabel = [this](Chart&, AxisLabel& l) { label(l); };
    chart->OnAllowScroll = [this](Chart&, ChartAxis&, double&, double&, bool& allow) { AllowScroll(allow); };
    chart->OnZoom = [this](Chart&) { Zoom(); };
    chart->OnUndoZoom = [this](Chart&) { UndoZoom(); };

    // The report chart gets no keys and no button and stays hidden; it only receives copies
    // through CopyForReport.
    if (kind == Kind::Report) {
        chart->hide();
        return;
    }
    const QString suffix = suffixOf(kind);
    spbRozwinZwin = new QToolButton(container);
    spbRozwinZwin->setObjectName("spbRozwinZwin" + suffix);
    spbRozwinZwin->setArrowType(Qt::UpArrow); // the panel is hidden: the arrow offers to show it
    QObject::connect(spbRozwinZwin, &QToolButton::clicked, this, [this] { spbRozwinZwinClick(); });
    panKlawiszki = new QWidget(container);
    panKlawiszki->setObjectName("panKlawiszki" + suffix);
    auto* row = new QHBoxLayout(panKlawiszki);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Ten glyphs, so keyCount() above ten would read past this table.
    static const char* const glyphs[] = {"1", "2", "3", "4", "5", "6", "7", "M", "P1", "P2"};
    for (int k = 1; k <= keyCount(); ++k) {
        auto* pan = new QFrame(panKlawiszki);
        pan->setObjectName(QString("panZ%1%2").arg(k).arg(suffix));
        pan->setFrameShape(QFrame::Panel);
        pan->setFrameShadow(QFrame::Raised);
        pan->setFixedSize(kKeySize, kKeySize);
        auto* img = new QToolButton(pan);
        img->setObjectName(QString("imgZ%1%2").arg(k).arg(suffix));
        img->setText(glyphs[k - 1]);
        img->setAutoRaise(true);
        img->setGeometry(2, 2, kKeySize - 4, kKeySize - 4);
        // Keys 1 to 7 pick a view, key 8 is the marker, and keys 9 and 10 are memory slots 0 and
        // 1.
        QObject::connect(img, &QToolButton::clicked, this, [this, k] {
            if (k <= 7)
                imgZClick(k);
            else if (k == 8)
                imgZ8THClick();
            else
                memoryKey(k - 9);
        });
        panZ[size_t(k - 1)] = pan;
        imgZ[size_t(k - 1)] = img;
        row->addWidget(pan);
    }
    // Key 7 is only shown pressed, without running imgZClick, so the modes keep their initial
    // values. A later imgZClick(7) returns at once while the key stays down.
    press(7, true);
    if (th) {
        // The thermometer's memory keys start disabled; thermoRule enables them once a mark exists
        // or a slot key is down.
        imgZ[8]->setEnabled(false);
        imgZ[9]->setEnabled(false);
    }
    panKlawiszki->hide();
    // Each resize of the container runs layoutIn again through eventFilter.
    container->installEventFilter(this);
    layoutIn(container);
}

ProcessChart::~ProcessChart()
{
    // The chart widget belongs to its container and may outlive this area by a moment.
    chart->OnAfterDraw = nullptr;
    chart->OnGetAxisLabel = nullptr;
    chart->OnAllowScroll = nullptr;
    chart->OnZoom = nullptr;
    chart->OnUndoZoom = nullptr;
    if (container_)
        container_->removeEventFilter(this);
}

bool ProcessChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == container_ && event->type() == QEvent::Resize)
        layoutIn(container_);
    // Returning false lets the container handle its own resize as well.
    return false;
}

void ProcessChart::layoutIn(QWidget* c)
{
    // Blocks: the client area left of the front panel's strip, below the Off-Line box; the thermometer: below
    // its precision box and Off-Line box, left of its reading panel's strip. The keys go under the chart.
    const int top = kind_ == Kind::Th ? 36 : 30;
    // The chart is at least 50 wide; a container 800 wide gives 800 - 200 - 8 = 592.
    const int w = std::max(50, c->width() - kFrontPanelStrip - 8);
    // The key row sits at the bottom edge but never higher than 40 below the chart's top. With a
    // height of 400 the keys are at 372, and a block chart's height is 372 - 30 - 4 = 338.
    const int keysY = std::max(top + 40, c->height() - kKeySize - 6);
    chart->setGeometry(4, top, w, keysY - top - 4);
    spbRozwinZwin->setGeometry(4, keysY, kKeySize, kKeySize);
    panKlawiszki->setGeometry(4 + kKeySize + 4, keysY, kKeySize * keyCount(), kKeySize);
}

// ---- save question and chart start

bool ProcessChart::AskBeforeNewCurve()
{
    CurveState& c = session_.curve(curveId());
    // Nothing unsaved, or the service level is on: the new curve starts without a question.
    if (!c.Unsaved || session_.serviceLevelOn())
        return true;
    if (c.QuestionOpen || !calls_.askSave)
        return false; // a question about this curve is on screen already
    // An answer other than Yes or No counts as Cancel and keeps the curve.
    int answer = mrCancel;
    try {
        answer = calls_.askSave();
    } catch (...) {
        // A failing box keeps the curve; the guard must not stay up, or the block's lines would be dropped.
        c.QuestionOpen = false;
        return false;
    }
    if (answer == mrYes)
        return calls_.save && calls_.save(); // the save clears the flag itself
    // No drops the curve. Resetting Since makes unsavedRule start its five-minute count again from
    // the next sample.
    if (answer == mrNo) {
        c.Unsaved = false;
        c.Since = UnsavedSinceReset();
        return true;
    }
    return false;
}

void ProcessChart::clearBlockCurve()
{
    // The tolerance and mark line series are left alone here: with the marks now unset,
    // AfterDraw's drawLine clears them.
    curve->Clear();
    setLine->Clear();
    ToleranceLow.reset();
    ToleranceHigh.reset();
    StartMark.reset();
    EndMark.reset();
    PlannedSamples.reset();
    // The next running sample places the start mark and the label origin (ClockLineSample).
    ProcessClockPending = true;
    SampleClock = 0;
}

bool ProcessChart::StartBlockChart()
{
    if (!AskBeforeNewCurve())
        return false;
    startChart();
    return true;
}

void ProcessChart::startChart()
{
    // The axes are set before the set line, so the line reaches the new bottom maximum.
    clearBlockCurve();
    SetBlockChartAxes();
    const BlockState& b = blockState();
    if (const std::optional<double> t = SetTemperature(b.LastTemp)) {
        setLine->Add(0, *t);
        setLine->Add(chart->BottomAxis().Maximum(), *t);
        if (b.State == 1 || b.State == 2) {
            // The tolerance band is ±2 around the set temperature, only in states 1 and 2; for
            // example, 160 gives 158 to 162.
            ToleranceHigh = *t + 2;
            ToleranceLow = *t - 2;
        }
    }
    AfterDraw();
}

void ProcessChart::RestartBlockChart()
{
    // The block's Off-Line box has asked its own question; whatever came of it, the chart starts again.
    for (ChartSeries* s : {tolHigh, tolLow, startLine, endLine})
        s->Clear();
    clearBlockCurve();
    // Returns at once if key 7 is already down, which leaves the view as it is.
    imgZClick(7);
    startChart();
}

void ProcessChart::setRange(ChartAxis& axis, double lo, double hi)
{
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return; // a flat or broken range would leave the axis unusable
    // The save-dialog flag goes along, so SetAxisRange can treat a change made while that dialog
    // is open differently.
    SetAxisRange(session_.CurveSaveDialogOpen, axis, lo, hi);
}

void ProcessChart::SetBlockChartAxes()
{
    const BlockState& b = blockState();
    double t = kDefaultSetTemp;
    std::optional<int> minutes;
    // State 3 reuses the stored values only when a temperature was stored. Otherwise any state
    // above 0 reads the block anew and stores what it read. State 0 keeps 160 and the 0 to 720
    // view.
    if (b.State == 3 && AxisSetTemp > 0) {
        // Ended: the values the last start read.
        t = AxisSetTemp;
        minutes = AxisSetMinutes;
    } else if (b.State > 0) {
        t = SetTemperature(b.LastTemp).value_or(kDefaultSetTemp);
        // Truncated to a whole number when stored.
        AxisSetTemp = int(t);
        // With a continuous or empty time nothing is stored, and the bottom axis falls back to 0
        // to 720.
        if (!Continuous(b.LastTime) && !b.LastTime.trimmed().isEmpty()) {
            minutes = Minutes(b.LastTime).value_or(kDefaultPlannedSamples / 12);
            AxisSetMinutes = *minutes;
        }
    }
    ChartAxis& bottom = chart->BottomAxis();
    if (minutes)
        setRange(bottom, 0, HeatUpSpan(t, *minutes, session_.Mains230V));
    else
        setRange(bottom, 0, 720);
    const double top = LeftAxisTop(t);
    // The top is raised only when it lies above the axis's current minimum.
    if (top > chart->LeftAxis().Minimum())
        setRange(chart->LeftAxis(), 20, top);
}

// ---- samples

void ProcessChart::ClockLineSample(bool running, bool processEnded, bool endedInState3, double actualTemp)
{
    // Off-line, no point is added, but the clock still advances at the end.
    const bool off = offline();
    if (running) {
        // The first running sample after a start undoes any zoom, takes the label origin from the
        // clock wrapped to a day, and puts the start mark where this sample will land. With 40
        // samples already drawn, the mark goes at x = 40.
        if (ProcessClockPending && !off) {
            if (chart->zoomed())
                chart->UndoZoom();
            CurveStart = int(SampleClock % 86400);
            StartMark = curve->Count();
            if (curve->isEmpty())
                SampleClock = 0;
            ProcessClockPending = false;
        }
    } else if (processEnded) {
        // No end mark can be placed from a start that never came.
        if (!off && StartMark)
            EndMark = chart_rules::EndMark(*StartMark, curve->Count());
        if (endedInState3)
            session_.curve(curveId()).Unsaved = true;
    }
    if (!off) {
        // The x value is the sample index, and the label text comes from the clock.
        curve->Add(curve->Count(), actualTemp, ClockText(SampleClock));
        AfterDraw();
        unsavedRule();
    }
    SampleClock += 5;
}

void ProcessChart::unsavedRule()
{
    // The first sample on a clean curve stamps Since; from five minutes after that stamp the curve
    // counts as unsaved. For example, a stamp at 10:00 marks it unsaved at 10:05. A save or a No
    // answer resets Since.
    CurveState& c = session_.curve(curveId());
    const QDateTime now = Scheduler::current().wallNow();
    if (!c.Unsaved && c.Since == UnsavedSinceReset())
        c.Since = now;
    if (c.Since != UnsavedSinceReset() && c.Since.addSecs(5 * 60) <= now)
        c.Unsaved = true;
}

void ProcessChart::ReadingSample(double value)
{
    // The panel charts only readings of a live thermometer; under the full service level off-line ones too.
    if (offline() && !session_.ServiceLevelFull)
        return;
    const auto slotSeconds = [this]() -> std::optional<int> { return LabelSeconds(link_.PollSlotTime); };
    // After the marker key sets a start, the first reading takes the poll slot's time as the label
    // origin. If the key had to drop an earlier end label (MarkerPending), that reading sets
    // CurveEnd instead.
    if (StartMark && !CurveStart && !CurveEnd && !MarkerPending) {
        CurveStart = slotSeconds();
    } else if (StartMark && !CurveStart && MarkerPending) {
        MarkerPending = false;
        CurveEnd = slotSeconds();
    }
    // When the polling timer is off under the full service level, the slot time is taken from the
    // wall clock.
    if (!link_.tim_OdczytTemperatury.Enabled() && session_.ServiceLevelFull)
        link_.PollSlotTime = fmt::timeToStr(Scheduler::current().wallNow().time());
    curve->Add(curve->Count(), value, link_.PollSlotTime);

    // A start or an end counts from the own marks or from either memory slot.
    const bool start = StartMark || MarkSlot1.first || MarkSlot2.first;
    const bool end = EndMark || MarkSlot1.second || MarkSlot2.second;
    // Widens MarkedRange so that it includes v.
    const auto take = [this](double v) {
        auto& [lo, hi] = MarkedRange;
        if (!lo || *lo > v)
            lo = v;
        if (!hi || *hi < v)
            hi = v;
    };
    // Between a start and an end the range keeps widening. The first reading after the end is
    // still taken in and closes the range; later readings leave it alone.
    if (start && !end) {
        take(value);
        MarkedRangeOpen = true;
    } else if (start && end && MarkedRangeOpen) {
        take(value);
        MarkedRangeOpen = false;
    }
    AfterDraw();
    unsavedRule();
}

// ---- drawing rules

void ProcessChart::AfterDraw()
{
    // Runs inside the chart's drawing: nothing may escape from here.
    try {
        // The report chart only gets its left-axis format refreshed.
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
    // Both modes marked: zoom is switched off, matching AllowScroll.
    chart->setAllowZoom(!(inMarked(X) && inMarked(Y)));
    const bool data = !curve->isEmpty();
    // Worked out even for an empty curve, but used only when there is data.
    const Range dataX = WithMargins(curve->MinX(), curve->MaxX());
    if ((X == 4 || X == 6) && data)
        setRange(bottom, dataX.min, dataX.max);
    if ((Y == 4 || Y == 5) && data) {
        const double lo = curve->MinY(), hi = curve->MaxY();
        // A flat curve is padded by 5 each way: all readings at 150 give 145 to 155.
        const Range r = lo == hi ? Range{lo - 5, hi + 5} : WithMargins(lo, hi);
        setRange(left, r.min, r.max);
    }
    // While the save dialog is open, the marked views and the lines stay as they are.
    if (!session_.CurveSaveDialogOpen) {
        const BlockState& b = blockState();
        if (X == 1 || X == 3) {
            if (StartMark && EndMark) {
                const Range r = Marked(*StartMark, *EndMark);
                // A live block in state 3 runs the right edge to the newest sample rather than to
                // the marked end.
                const double hi = b.State == 3 && !offline() && data ? dataX.max : r.max;
                setRange(bottom, r.min, hi);
                PlannedSamples.reset();
            } else if (StartMark) {
                if (!PlannedSamples) {
                    const std::optional<int> m = Minutes(b.LastTime);
                    // Twelve samples per minute; an unreadable time gives 2160.
                    PlannedSamples = m ? *m * 12.0 : double(kDefaultPlannedSamples);
                }
                const double p = *PlannedSamples, s = *StartMark;
                // A tenth of the planned samples is added as a margin on each side. A start at 100
                // with 2160 planned gives -116 to 2476.
                setRange(bottom, s - p / 10, s + p + p / 10);
            } else {
                PlannedSamples.reset();
                const double t = SetTemperature(b.LastTemp).value_or(kDefaultSetTemp);
                if (b.State == 3 || Continuous(b.LastTime)) {
                    setRange(bottom, 0, 720);
                } else if (b.State == 1 || b.State == 2) {
                    const int m = Minutes(b.LastTime).value_or(kDefaultPlannedSamples / 12);
                    setRange(bottom, 0, HeatUpSpan(t, m, session_.Mains230V));
                } else if (data) {
                    setRange(bottom, 0, dataX.max);
                }
            }
        }
        // The tolerance view needs both limits set.
        if ((Y == 1 || Y == 2) && ToleranceLow && ToleranceHigh) {
            const Range r = Marked(*ToleranceLow, *ToleranceHigh);
            setRange(left, r.min, r.max);
        }
        // A continuous process runs on past the full-hour view: the newest sample stays in view.
        if (X == 7 && !chart->zoomed() && data && (b.State == 1 || b.State == 2) && Continuous(b.LastTime) &&
            curve->MaxX() > bottom.Maximum()) {
            // Grows the view in whole 720-sample steps. For example, a newest x of 800 gives
            // (floor(800/720)+1)*720 = 1440.
            setRange(bottom, bottom.Minimum(), (std::floor(curve->MaxX() / 720) + 1) * 720);
        }
        // Redrawn from the current axes, so each line spans the whole axis after any range change
        // above.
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
    // Each of a and b is the first mark found among the own marks and then slots 1 and 2.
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
        // The marked value range is used only when its minimum lies below its maximum; otherwise
        // the view falls back to all values.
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
        // Both slot keys down shows no marks. One slot key down shows that slot's pair. Otherwise
        // the own marks are shown.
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
            // With only a start, the left edge goes back by a tenth of the samples since the
            // start: with 300 samples and a start at 100 it begins at 80.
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
    // With no format returned, the axis keeps its current format and increment.
    if (const std::optional<AxisFormat> f = LeftAxisFormat(left.Minimum(), left.Maximum())) {
        left.setValueFormat(f->format);
        left.setIncrement(f->increment);
    }
}

void ProcessChart::label(AxisLabel& l)
{
    // Only labels of the curve series on the bottom axis are rewritten.
    if (&l.axis != &chart->BottomAxis() || l.series != curve)
        return;
    try {
        const int step = BottomLabelStep(chart->BottomAxis().Maximum() - chart->BottomAxis().Minimum());
        const bool thermo = kind_ == Kind::Th || (kind_ == Kind::Report && reportThermo_);
        // With no known start, labels count from 0.
        const int origin = CurveStart.value_or(0);
        l.text = thermo ? ThermoLabel(l.text, origin, step) : BlockLabel(l.text, l.index, origin, step);
        chart->BottomAxis().setTitle(thermo ? ThermoLabelTitle(step) : BlockLabelTitle(step));
        if (kind_ != Kind::Report) // the report chart keeps the form's minor ticks
            chart->BottomAxis().setMinorTickCount(MinorTicks(step));
    } catch (...) {
        // A label that fails is shown blank.
        l.text.clear();
    }
}

// ---- keys

bool ProcessChart::pressed(int key) const
{
    const QFrame* p = panZ[size_t(key - 1)];
    // A key counts as pressed when its frame is sunken. The report chart has no key frames, so its
    // keys are never pressed.
    return p && p->frameShadow() == QFrame::Sunken;
}

void ProcessChart::press(int key, bool down)
{
    if (QFrame* p = panZ[size_t(key - 1)])
        p->setFrameShadow(down ? QFrame::Sunken : QFrame::Raised);
}

void ProcessChart::imgZClick(int key)
{
    // Pressing a view key that is already down does nothing.
    if (key < 1 || key > 7 || pressed(key))
        return;
    const ViewKey& k = kViewKeys[key - 1];
    for (int r : k.raises)
        press(r, false);
    press(key, true);
    // A zero in the table keeps the current mode.
    if (k.x)
        modes.x = k.x;
    if (k.y)
        modes.y = k.y;
    AfterDraw();
    chart->Refresh();
}

void ProcessChart::imgZ8THClick()
{
    // Only the thermometer's marker works, and only while it is on-line.
    if (kind_ != Kind::Th || offline())
        return;
    const int count = curve->Count();
    if (!pressed(8)) {
        press(8, true);
        // Pressing the key puts the start where the next reading will land and clears the end, the
        // label origin and the marked range.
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
        // Releasing the key puts the end into the own marks when neither slot key is down;
        // otherwise it goes into the slot that is down, slot 1 first.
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
    // Slot 0 is key 9 and slot 1 is key 10.
    const int own = 9 + slot, other = 9 + (1 - slot);
    MarkPair& mine = slot == 0 ? MarkSlot1 : MarkSlot2;
    const MarkPair& theirs = slot == 0 ? MarkSlot2 : MarkSlot1;
    if (!pressed(own)) {
        press(own, true);
        // With the other slot down, this slot copies its pair. Otherwise the own marks move into
        // this slot and the label origin is parked in CurveEnd.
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
        // On release with the other slot up, the slot's marks and the parked origin come back;
        // either way the slot is emptied.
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
    // Toggles the key row; the arrow points down while the row is shown.
    const bool show = panKlawiszki->isHidden();
    panKlawiszki->setVisible(show);
    spbRozwinZwin->setArrowType(show ? Qt::DownArrow : Qt::UpArrow);
}

// ---- zoom and scroll

void ProcessChart::AllowScroll(bool& allow) const
{
    // Only ever refuses scrolling; otherwise the chart's own decision stands.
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
            // The thermometer always returns to its fixed starting view.
            setRange(chart->LeftAxis(), -50, 200);
            setRange(chart->BottomAxis(), 0, 720);
        } else {
            chart->Refresh();
            // Only the 7/7 view resets its axes. States 1 and 2 work them out again from the
            // block; other states, and the report chart, go back to the defaults.
            if (modes.x == 7 && modes.y == 7) {
                const int state = kind_ == Kind::Report ? 0 : blockState().State;
                if (state == 1 || state == 2) {
                    SetBlockChartAxes();
                } else {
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
    // Clears the marked range, the labels and the slots, but keeps StartMark, EndMark and the
    // series.
    MarkedRange = {};
    MarkedRangeOpen = false;
    CurveStart.reset();
    CurveEnd.reset();
    MarkSlot1 = {};
    MarkSlot2 = {};
}

void ProcessChart::ClearThermoCurve()
{
    // Clears the series and the own marks, but keeps the memory slots and MarkedRangeOpen.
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
    // Series are copied pairwise by position. A slot this chart lacks is skipped, and a source
    // slot that is null clears the matching series.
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
    // Set after the axis copy; label() never changes the report chart's minor ticks.
    chart->BottomAxis().setMinorTickCount(4);
    CurveStart = from.CurveStart;
    // Makes label() use thermometer labels for a copied thermometer curve.
    reportThermo_ = from.kind_ == Kind::Th;
}
