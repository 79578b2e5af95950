// The chart widget: redrawing a million-point curve, and appending one sample to it and redrawing.
#include "bench_data.h"
#include "figures.h"
#include "platform/chart.h"
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A million points; the check mode's debug build takes a tenth.
int points() { return checkMode() ? 100'000 : 1'000'000; }
const QSize kImage(1000, 400);

struct BigChart {
    Chart chart;
    ChartSeries* curve;
    QImage image{kImage, QImage::Format_ARGB32_Premultiplied};
    BigChart()
    {
        curve = chart.AddSeries("curve", Qt::blue);
        const int n = points();
        for (int i = 0; i < n; ++i)
            curve->Add(i, benchCurveY(i));
        chart.BottomAxis().setRange(0, n);
        chart.LeftAxis().setRange(0, 180);
        chart.resize(kImage);
    }
    void redraw()
    {
        QPainter p(&image);
        chart.Draw(p, image.rect(), true);
    }
};

void BM_ChartRedraw1M(benchmark::State& state)
{
    BigChart c;
    for (auto _ : state) {
        c.redraw();
        benchmark::DoNotOptimize(c.image.constBits());
    }
}
// Repeated and interleaved with the Qt Charts run (main turns interleaving on): the median of each stands, so
// a moment of load on the machine weighs on both alike.
const bool redrawRun = addRun({"BM_ChartRedraw1M", BM_ChartRedraw1M, 0.5, 7});

void BM_ChartAppendRedraw1M(benchmark::State& state)
{
    BigChart c;
    std::int64_t i = c.curve->Count();
    for (auto _ : state) {
        c.curve->Add(double(i), benchCurveY(i));
        ++i;
        c.redraw();
        benchmark::DoNotOptimize(c.image.constBits());
    }
}
const bool appendRun = addRun({"BM_ChartAppendRedraw1M", BM_ChartAppendRedraw1M, 0.5, 5});

// A week of samples (one every 5 s) labelled with their clock, all in view, with a label callback that keeps
// one label an hour as the process charts do. No target of its own: `--every-run` shows it.
void BM_ChartRedrawWeekLabels(benchmark::State& state)
{
    constexpr int kWeek = 120'960;
    Chart chart;
    ChartSeries* curve = chart.AddSeries("curve", Qt::blue);
    for (int i = 0; i < kWeek; ++i) {
        const int t = i * 5;
        curve->Add(i, benchCurveY(i), QString::asprintf("%02d:%02d:%02d", t / 3600 % 24, t / 60 % 60, t % 60));
    }
    chart.BottomAxis().setRange(0, kWeek);
    chart.LeftAxis().setRange(0, 180);
    chart.OnGetAxisLabel = [](Chart&, AxisLabel& l) {
        if (l.series && l.index % 720 != 0)
            l.text.clear();
        else if (l.series)
            l.text.truncate(5);
    };
    QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        chart.Draw(p, image.rect(), true);
    }
}
const bool labelsRun = addRun({"BM_ChartRedrawWeekLabels", BM_ChartRedrawWeekLabels});

const bool registered =
    addFigure({"chart_redraw_1m", "BM_ChartRedraw1M", "ms", 5, "Qt Charts", "BM_QtChartsRedraw1M",
#ifdef TEVRALUX_HAVE_QTCHARTS
               "its benchmark did not run",
#else
               "qt6-charts-dev is not installed",
#endif
               50}) &&
    addFigure({"chart_append_redraw_1m", "BM_ChartAppendRedraw1M", "ms", 2});

} // namespace
