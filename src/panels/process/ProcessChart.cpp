#include "panels/process/ProcessChart.h"

#include "core/utils.h"
#include "link/link.h"
#include "panels/process/chart_rules.h"
#include "panels/process/process_chart_internal.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <QEvent>
#include <QHBoxLayout>

// The chart's build, the save question and start of its curve, and its samples. The drawing rules are in
// ProcessChart_draw.cpp; the view, marker and memory keys, zoom and the resets in ProcessChart_keys.cpp.

using namespace chart_rules;
using namespace process_chart;

namespace {

constexpr int kFrontPanelStrip = 200; // the block's front panel takes this much on the right
constexpr int kKeySize = 22;

const char* suffixOf(ProcessChart::Kind k)
{
    switch (k) {
    case ProcessChart::Kind::B1: return "B1";
    case ProcessChart::Kind::B2: return "B2";
    case ProcessChart::Kind::Th: return "TH";
    case ProcessChart::Kind::Report: break;
    }
    return "";
}
} // namespace

ProcessChart::ProcessChart(Kind kind, QWidget* container, Session& session, Link& link, CurveSaveCalls calls)
    : kind_(kind), session_(session), link_(link), calls_(std::move(calls)), container_(container)
{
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
        const QString prefix = kind == Kind::B1 ? "Series" : "LineSeries";
        const int first = kind == Kind::Report ? 7 : 1;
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
    chart->OnAfterDraw = [this](Chart&, ChartCanvas&) { AfterDraw(); };
    chart->OnGetAxisLabel = [this](Chart&, AxisLabel& l) { label(l); };
    chart->OnLabelCandidates = [this](Chart&, const ChartAxis&, const ChartSeries& s) { return labelCandidates(s); };
    chart->OnAllowScroll = [this](Chart&, ChartAxis&, double&, double&, bool& allow) { AllowScroll(allow); };
    chart->OnZoom = [this](Chart&) { Zoom(); };
    chart->OnUndoZoom = [this](Chart&) { UndoZoom(); };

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
    press(7, true);
    if (th) {
        imgZ[8]->setEnabled(false);
        imgZ[9]->setEnabled(false);
    }
    panKlawiszki->hide();
    container->installEventFilter(this);
    layoutIn(container);
}

ProcessChart::~ProcessChart()
{
    // The chart widget belongs to its container and may outlive this area by a moment.
    chart->OnAfterDraw = nullptr;
    chart->OnGetAxisLabel = nullptr;
    chart->OnLabelCandidates = nullptr;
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
    return false;
}

void ProcessChart::layoutIn(QWidget* c)
{
    // Blocks: the client area left of the front panel's strip, below the Off-Line box; the thermometer: below
    // its precision box, Off-Line box and reading. The keys go under the chart.
    const int top = kind_ == Kind::Th ? 36 : 30;
    // The thermometer's file and report buttons sit above its chart, which takes the whole width.
    const int strip = kind_ == Kind::Th ? 0 : kFrontPanelStrip;
    const int w = std::max(50, c->width() - strip - 8);
    const int keysY = std::max(top + 40, c->height() - kKeySize - 6);
    chart->setGeometry(4, top, w, keysY - top - 4);
    spbRozwinZwin->setGeometry(4, keysY, kKeySize, kKeySize);
    panKlawiszki->setGeometry(4 + kKeySize + 4, keysY, kKeySize * keyCount(), kKeySize);
}

// ---- save question and chart start

bool ProcessChart::AskBeforeNewCurve()
{
    const CurveState& c = session_.curve(curveId());
    if (!calls_.mayDropCurve)
        return !c.Unsaved || session_.serviceLevelOn(); // nobody to ask: an unsaved curve stays
    try {
        return calls_.mayDropCurve();
    } catch (...) {
        return false; // a failing box keeps the curve
    }
}

void ProcessChart::clearBlockCurve()
{
    curve->Clear();
    setLine->Clear();
    ToleranceLow.reset();
    ToleranceHigh.reset();
    StartMark.reset();
    EndMark.reset();
    PlannedSamples.reset();
    ProcessClockPending = true;
    SampleClock = 0;
    SampledSlot.clear();
}

bool ProcessChart::StartBlockChart()
{
    // No question here: the instrument's start may come inside a reply. The OK key has asked already.
    const CurveState& c = session_.curve(curveId());
    if (c.Unsaved && !session_.serviceLevelOn() && calls_.saveBySelf)
        calls_.saveBySelf();
    startChart();
    return true;
}

std::optional<double> ProcessChart::chartSetTemp() const
{
    const BlockState& b = session_.blocks[size_t(block())];
    if (!b.TempKnown)
        return std::nullopt;
    return SetTemperature(b.LastTemp);
}

void ProcessChart::startChart()
{
    clearBlockCurve();
    SetBlockChartAxes();
    const BlockState& b = blockState();
    if (const std::optional<double> t = chartSetTemp()) {
        setLine->Add(0, *t);
        setLine->Add(chart->BottomAxis().Maximum(), *t);
        if (b.State == 1 || b.State == 2) {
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
    imgZClick(7);
    startChart();
}

void ProcessChart::setRange(ChartAxis& axis, double lo, double hi)
{
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return; // a flat or broken range would leave the axis unusable
    SetAxisRange(session_.CurveSaveDialogOpen, axis, lo, hi);
}

void ProcessChart::SetBlockChartAxes()
{
    const BlockState& b = blockState();
    double t = kDefaultSetTemp;
    std::optional<int> minutes;
    if (b.State == 3 && AxisSetTemp > 0) {
        // Ended: the values the last start read.
        t = AxisSetTemp;
        minutes = AxisSetMinutes;
    } else if (b.State > 0 && !b.TempKnown) {
        // A set temperature no preset holds: the default one over the full-hour view.
    } else if (b.State > 0) {
        t = SetTemperature(b.LastTemp).value_or(kDefaultSetTemp);
        AxisSetTemp = int(t);
        if (!Continuous(b.LastTime) && !b.LastTime.trimmed().isEmpty()) {
            minutes = Minutes(b.LastTime).value_or(kDefaultPlannedSamples / 12);
            AxisSetMinutes = *minutes;
        }
    }
    ChartAxis& bottom = chart->BottomAxis();
    if (minutes)
        setRange(bottom, 0, HeatUpSpan(t, *minutes, session_.Mains230V()));
    else
        setRange(bottom, 0, 720);
    const double top = LeftAxisTop(t);
    if (top > chart->LeftAxis().Minimum())
        setRange(chart->LeftAxis(), 20, top);
}

// ---- samples

void ProcessChart::ClockLineSample(bool running, bool processEnded, bool endedInState3, double actualTemp)
{
    const bool off = offline();
    if (running) {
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
    // One sample per poll slot: a status read beside the poll (the read-back after an identification) marks
    // but adds no second point, and the clock keeps to one step per slot.
    const QString slot = link_.pollSlotTime();
    if (!slot.isEmpty() && slot == SampledSlot)
        return;
    SampledSlot = slot;
    if (!off) {
        curve->Add(curve->Count(), actualTemp, ClockText(SampleClock));
        AfterDraw();
        const int state = blockState().State;
        unsavedRule(state == 1 || state == 2 || StartMark.has_value());
    }
    SampleClock += 5;
}

void ProcessChart::unsavedRule(bool holdsProcess)
{
    CurveState& c = session_.curve(curveId());
    // A started process is never left to the five minutes: an unplug, a start at the instrument or the close
    // would drop it unasked. The five minutes only keep an idle curve from nagging.
    if (holdsProcess)
        c.Unsaved = true;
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
    const auto slotSeconds = [this]() -> std::optional<int> { return LabelSeconds(link_.pollSlotTime()); };
    if (StartMark && !CurveStart && !CurveEnd && !MarkerPending) {
        CurveStart = slotSeconds();
    } else if (StartMark && !CurveStart && MarkerPending) {
        MarkerPending = false;
        CurveEnd = slotSeconds();
    }
    if (!link_.polling() && session_.ServiceLevelFull)
        link_.StampPollSlotNow();
    curve->Add(curve->Count(), value, link_.pollSlotTime());

    const bool start = StartMark || MarkSlot1.first || MarkSlot2.first;
    const bool end = EndMark || MarkSlot1.second || MarkSlot2.second;
    const auto take = [this](double v) {
        auto& [lo, hi] = MarkedRange;
        if (!lo || *lo > v)
            lo = v;
        if (!hi || *hi < v)
            hi = v;
    };
    if (start && !end) {
        take(value);
        MarkedRangeOpen = true;
    } else if (start && end && MarkedRangeOpen) {
        take(value);
        MarkedRangeOpen = false;
    }
    AfterDraw();
    unsavedRule(false);
}
