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
#include <stdexcept>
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
    QImage image{kImage, QImage::Format_ARGB32_Premultiplied};
    int asked = 0; // label requests of the last drawing

    // n samples labelled with the sample clock from 00:00:00, the process clock started at the first.
    explicit BlockChartRig(int n)
    {
        panel.resize(kImage.width() + 220, kImage.height() + 80);
        chart.chart->resize(kImage);
        for (int i = 0; i < n; ++i)
            chart.curve->Add(i, benchCurveY(i), chart_rules::ClockText(i * 5LL));
        chart.SampleClock = n * 5LL;
        chart.CurveStart = 0;
        chart.StartMark = 0;
        chart.ProcessClockPending = false;
        const auto rule = chart.chart->OnGetAxisLabel;
        chart.chart->OnGetAxisLabel = [this, rule](Chart& c, AxisLabel& l) {
            ++asked;
            rule(c, l);
        };
    }
    void redraw()
    {
        asked = 0;
        QPainter p(&image);
        chart.chart->Draw(p, image.rect(), false);
    }
    // The drawing was complete: labels stand along the axis, the last one at least `hours` into the run (hours
    // past 24 as they are), each asked for a bounded number of times.
    void check(int hours)
    {
        const auto& shown = chart.chart->BottomAxis().labelsShown();
        const QString last = shown.empty() ? QString() : shown.back().text;
        if (shown.size() < 3 || last.section(':', 0, 0).toInt() < hours || asked > 400)
            throw std::runtime_error("incomplete drawing: " + std::to_string(shown.size()) + " labels, last " +
                                     (shown.empty() ? std::string() : shown.back().text.toStdString()) + ", " +
                                     std::to_string(asked) + " asked");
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
    rig.check(150);
    setFigureNote("BM_ProcessChartWeekInView", std::to_string(rig.asked) + " label requests a drawing");
}
BENCHMARK(BM_ProcessChartWeekInView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ProcessChartMillionInView(benchmark::State& state)
{
    constexpr int kMillion = 1'000'000;
    BlockChartRig rig(kMillion);
    rig.chart.imgZClick(4);
    rig.redraw();
    for (auto _ : state) {
        rig.redraw();
        benchmark::DoNotOptimize(rig.image.constBits());
    }
    rig.check(1300);
    setFigureNote("BM_ProcessChartMillionInView", std::to_string(rig.asked) + " label requests a drawing");
}
BENCHMARK(BM_ProcessChartMillionInView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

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
        rig.chart.ClockLineSample(true, false, false, benchCurveY(rig.chart.curve->Count()));
        rig.redraw();
        benchmark::DoNotOptimize(rig.image.constBits());
    }
    // The newest sample is inside the bottom axis, so it was drawn.
    const ChartAxis& bottom = rig.chart.chart->BottomAxis();
    if (!(rig.chart.curve->MaxX() <= bottom.Maximum() && rig.chart.curve->MaxX() >= bottom.Minimum()))
        throw std::runtime_error("the appended sample lies outside the axis");
    rig.check(150);
    setFigureNote("BM_ProcessChartAppendWeekContinuous", std::to_string(rig.asked) + " label requests a drawing");
}
BENCHMARK(BM_ProcessChartAppendWeekContinuous)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

const bool registered = addFigure({"process_chart_week_in_view", "BM_ProcessChartWeekInView", "ms", 5}) &&
                        addFigure({"process_chart_1m_in_view", "BM_ProcessChartMillionInView", "ms", 5}) &&
                        addFigure({"process_chart_append_week_continuous", "BM_ProcessChartAppendWeekContinuous",
                                   "ms", 5});

} // namespace
