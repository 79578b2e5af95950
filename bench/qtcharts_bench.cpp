// The same redraw with Qt's own chart module, for comparison only; built when the module is installed.
#include "bench_data.h"
#include "figures.h"
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QApplication>
#include <QValueAxis>
#include <benchmark/benchmark.h>

namespace {

// Builds the chart once, outside the timed loop, so each iteration times only rendering the scene
// into the image; the chart_redraw_1m figure reads this run as its comparison.
void BM_QtChartsRedraw1M(benchmark::State& state)
{
    // The same point count as the own chart's run, a tenth in the check mode, so both draw the
    // same curve.
    const int n = checkMode() ? 100'000 : 1'000'000;
    QGraphicsScene scene;
    auto* chart = new QChart;
    auto* series = new QLineSeries;
    QList<QPointF> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.append(QPointF(i, benchCurveY(i)));
    series->replace(points);
    series->setColor(Qt::blue);
    chart->addSeries(series);
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setRange(0, n);
    y->setRange(0, 180);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->hide();
    // The scene takes the chart, which owns its series and axes, so all are freed with the scene.
    scene.addItem(chart);
    const QRectF r(0, 0, 1000, 400);
    chart->setGeometry(r);
    QApplication::processEvents(); // lays the chart out
    QImage image(r.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Cleared each time so every iteration starts from the same white image.
        image.fill(Qt::white);
        QPainter p(&image);
        scene.render(&p, r, r);
        benchmark::DoNotOptimize(image.constBits());
    }
}
// The same minimum time and seven repetitions as BM_ChartRedraw1M, so their interleaved medians
// compare alike.
const bool run = addRun({"BM_QtChartsRedraw1M", BM_QtChartsRedraw1M, 0.5, 7});

} // namespace
