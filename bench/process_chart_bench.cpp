// The program's own block process chart, with its drawing rule, label rule and label candidates, redrawn at
// 1000 x 400: a week-long curve in view, a loaded million-sample curve in view, and one more sample of a
// week-long continuous process in free view.
#include "bench_data.h"
#include "figures.h"
#include "link/link.h"
#include "panels/process/ProcessChart.h"
#include "panels/process/chart_rules.h"
#include "panels/shared/session.h"
#include "platform/scheduler.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <string>
#include "support/chart_probe.h"
#include "support/link_probe.h"

namespace {

constexpr int kWeek = 120'960; // 7 days of 5-s samples
const QSize kImage(1000, 400);

struct BlockChartRig {
    VirtualScheduler sched;
    SchedulerScope scope{sched};
    Link link;
    Session session{link};
    QWidget panel;
    ProcessChart chart{ProcessChart::Kind::B1, &panel, session, link};
    ChartProbe in = probe(chart);
    QImage image{kImage, QImage::Format_ARGB32_Premultiplied};
    int samples;
    int asked = 0; // label requests of the last drawing

    // n samples labelled with the sample clock from 00:00:00, the process clock started at the first.
    explicit BlockChartRig(int n) : samples(n)
    {
        panel.resize(kImage.width() + 220, kImage.height() + 80);
        in.chart.resize(kImage);
        for (int i = 0; i < n; ++i)
            in.curve->Add(i, benchCurveY(i), chart_rules::ClockText(i * 5LL));
        in.state.SampleClock = n * 5LL;
        in.state.CurveStart = 0;
        in.state.StartMark = 0;
        in.state.ProcessClockPending = false;
        const auto rule = in.chart.OnGetAxisLabel;
        in.chart.OnGetAxisLabel = [this, rule](Chart& c, AxisLabel& l) {
            ++asked;
            rule(c, l);
        };
    }
    void redraw()
    {
        asked = 0;
        QPainter p(&image);
        in.chart.Draw(p, image.rect(), false);
    }
    // The drawing was incomplete unless labels stand along the axis, the last one at least nine tenths into the
    // run (hours past 24 as they are), each asked for a bounded number of times: what was wrong, else empty.
    std::string incomplete() const
    {
        const int hours = int(samples * 5LL / 3600) * 9 / 10;
        const auto& shown = in.chart.BottomAxis().labelsShown();
        const QString last = shown.empty() ? QString() : shown.back().text;
        if (shown.size() >= 3 && last.section(':', 0, 0).toInt() >= hours && asked <= 400)
            return {};
        return "incomplete drawing: " + std::to_string(shown.size()) + " labels, last " + last.toStdString() +
               " (at least " + std::to_string(hours) + " h), " + std::to_string(asked) + " asked";
    }
    // Marks the run failed when the drawing was incomplete, else notes where the time goes.
    void report(benchmark::State& state, const std::string& name)
    {
        if (const std::string fault = incomplete(); !fault.empty())
            state.SkipWithError(fault.c_str());
        else
            setFigureNote(name, std::to_string(asked) + " label requests a drawing");
    }
};

void BM_ProcessChartWeekInView(benchmark::State& state)
{
    BlockChartRig rig(kWeek);
    rig.chart.imgZClick(4); // all data in view
    rig.redraw();
    for (auto _ : state) {
        rig.redraw();
        benchmark::DoNotOptimize(rig.image.constBits());
    }
    rig.report(state, "BM_ProcessChartWeekInView");
}

void BM_ProcessChartMillionInView(benchmark::State& state)
{
    // The check mode's debug build takes a tenth of it: the drawing rules are the same.
    BlockChartRig rig(checkMode() ? 100'000 : 1'000'000);
    rig.chart.imgZClick(4);
    rig.redraw();
    for (auto _ : state) {
        rig.redraw();
        benchmark::DoNotOptimize(rig.image.constBits());
    }
    rig.report(state, "BM_ProcessChartMillionInView");
}

// A continuous process running for a week in free view: each poll adds a sample through the status reply's
// path (the drawing rule keeps the newest sample inside the axis) and the chart is drawn again.
void BM_ProcessChartAppendWeekContinuous(benchmark::State& state)
{
    BlockChartRig rig(kWeek);
    rig.session.blocks[0].State = 2;
    rig.session.blocks[0].LastTemp = "120";
    rig.session.blocks[0].LastTime = "99:60";
    rig.chart.imgZClick(7);
    rig.chart.AfterDraw();
    rig.redraw();
    long long slot = 0;
    for (auto _ : state) {
        probe(rig.link).PollSlotTime = QString::number(++slot);
        rig.chart.ClockLineSample(true, false, false, benchCurveY(rig.in.curve->Count()));
        rig.redraw();
        benchmark::DoNotOptimize(rig.image.constBits());
    }
    // The newest sample is inside the bottom axis, so it was drawn.
    const ChartAxis& bottom = rig.chart.view().BottomAxis();
    const double newest = rig.chart.lines().curve->MaxX();
    if (!(newest <= bottom.Maximum() && newest >= bottom.Minimum())) {
        state.SkipWithError("the appended sample lies outside the axis");
        return;
    }
    rig.report(state, "BM_ProcessChartAppendWeekContinuous");
}

const bool runs = addRun({"BM_ProcessChartWeekInView", BM_ProcessChartWeekInView, 1.0}) &&
                  addRun({"BM_ProcessChartMillionInView", BM_ProcessChartMillionInView, 1.0}) &&
                  addRun({"BM_ProcessChartAppendWeekContinuous", BM_ProcessChartAppendWeekContinuous, 1.0});
const bool registered = addFigure({"process_chart_week_in_view", "BM_ProcessChartWeekInView", "ms", 5}) &&
                        addFigure({"process_chart_1m_in_view", "BM_ProcessChartMillionInView", "ms", 5}) &&
                        addFigure({"process_chart_append_week_continuous", "BM_ProcessChartAppendWeekContinuous",
                                   "ms", 5});

} // namespace
