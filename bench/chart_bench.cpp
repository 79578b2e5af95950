// The chart widget: redrawing a million-point curve, and appending one sample to it and redrawing.
#include "bench_data.h"
#include "figures.h"
#include "platform/chart.h"
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 1'000'000;
const QSize kImage(1000, 400);

struct BigChart {
    Chart chart;
    ChartSeries* curve;
    QImage image{kImage, QImage::Format_ARGB32_Premultiplied};
    BigChart()
    {
        curve = chart.AddSeries("curve", Qt::blue);
        for (int i = 0; i < kPoints; ++i)
            curve->Add(i, benchCurveY(i));
        chart.BottomAxis().setRange(0, kPoints);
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
BENCHMARK(BM_ChartRedraw1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ChartAppendRedraw1M(benchmark::State& state)
{
    BigChart c;
    std::int64_t i = kPoints;
    for (auto _ : state) {
        c.curve->Add(double(i), benchCurveY(i));
        ++i;
        c.redraw();
        benchmark::DoNotOptimize(c.image.constBits());
    }
}
BENCHMARK(BM_ChartAppendRedraw1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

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
