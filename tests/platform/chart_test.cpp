/*
 * Exercises the Chart widget, its series and axes, and the number formatter. Tests build charts in
 * code, then either render them with ToImage or show them and flush events. They compare pixels,
 * ranges, shown labels and callback or draw counts. ShownChart shows a widget and paints it before
 * the test continues. drawn switches a series' drawing mode and renders at one fixed size, so two
 * images can be compared pixel by pixel. sendMouse and drag deliver synthetic press, move and
 * release events straight to the chart. Callbacks such as OnAfterDraw or OnGetAxisLabel are
 * installed before the Refresh, paint or ToImage call that should run them.
 */
#include "core/utils.h"
#include "platform/chart.h"
#include "platform/chart_format.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// Used as a y value to make a gap: the range checks below expect rangeY, MinY and MaxY to skip
// such points.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A shown chart, painted at once.
struct ShownChart {
    Chart chart;
    // Resizing, showing and painting at once means the chart has drawn once before a test reads
    // drawCount or plotRect.
    explicit ShownChart(int w = 400, int h = 300)
    {
        chart.resize(w, h);
        chart.show();
        paint();
    }
    // processEvents runs the queued paint events, so calling it repeatedly lets a test see whether
    // a further repaint was scheduled.
    void paint() { QApplication::processEvents(); }
};

// Only the drawing mode changes between calls on the same chart, and the size is always 320×200,
// so images from two modes line up pixel for pixel.
QImage drawn(Chart& chart, ChartSeries& s, ChartSeries::Drawing d)
{
    s.setDrawing(d);
    return chart.ToImage(QSize(320, 200));
}

void sendMouse(Chart& c, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // Once the button is released nothing is held; for press and move the given button counts as
    // held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // Move events carry NoButton as their changing button and report the held button only through
    // the buttons state; the global position comes from mapToGlobal.
    QMouseEvent e(type, QPointF(at), c.mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    // sendEvent delivers synchronously, so the chart's handlers have run by the time sendMouse
    // returns.
    QApplication::sendEvent(&c, &e);
}

void drag(Chart& c, QPoint from, QPoint to, Qt::MouseButton button)
{
    // The move to the midpoint gives the chart an intermediate position before the end point, as a
    // hand drag would.
    sendMouse(c, QEvent::MouseButtonPress, from, button);
    sendMouse(c, QEvent::MouseMove, (from + to) / 2, button);
    sendMouse(c, QEvent::MouseMove, to, button);
    sendMouse(c, QEvent::MouseButtonRelease, to, button);
}

TEST(ChartDrawing, PixelColumnsDrawTheSamePixelsAsEveryPoint)
{
    // irregularX defaults to false, so only the last case sets it.
    struct Case {
        const char* name;
        int points;
        double xMin, xMax; // bottom axis
        bool gaps;         // some y are NaN
        bool repeatedX;    // runs of equal x
        bool irregularX = false; // steps of very different sizes
    };
    const std::vector<Case> cases = {
        {"whole curve, many points a column", 20000, 0, 20000, false, false},
        {"zoomed in: the line enters and leaves the plot", 20000, 7000.5, 9100.25, false, false},
        {"gaps in the data", 20000, 0, 20000, true, false},
        {"equal x in runs", 20000, 0, 5000, false, true},
        {"fewer points than columns", 150, -3, 160, false, false},
        {"uneven steps: columns of very different widths", 20000, 0, 60000, false, false, true},
    };
    for (const Case& c : cases) {
        Chart chart;
        chart.BottomAxis().setRange(c.xMin, c.xMax);
        chart.LeftAxis().setRange(-60, 60);
        ChartSeries* s = chart.AddSeries("curve", Qt::blue);
        // The fixed seed gives every case and every run the same data, so a failure can be
        // reproduced.
        std::mt19937 rnd(7);
        std::normal_distribution<double> noise(0, 8);
        double walk = 0, x = 0;
        std::uniform_int_distribution<int> pick(0, 9);
        for (int i = 0; i < c.points; ++i) {
            walk += noise(rnd) * 0.3;
            // A sine of amplitude 40 plus a slow random walk and noise keeps most points within
            // the left axis range of -60 to 60.
            double y = 40 * std::sin(i / 700.0) + walk * 0.2 + noise(rnd);
            // i % 997 < 3 blanks three points at the start of each 997-point block, for example i
            // = 0, 1, 2, 997, 998, 999.
            if (c.gaps && i % 997 < 3)
                y = kNaN;
            // Irregular steps are drawn from the ten sizes, so both zero steps (equal x) and jumps
            // of 30 occur; with repeatedX, i / 4 gives x = 0, 0, 0, 0, 1, 1, and so on.
            x = c.irregularX ? x + std::array<double, 10>{0, 0, 0.1, 0.2, 0.5, 1, 1, 2, 8, 30}[size_t(pick(rnd))]
                             : c.repeatedX ? double(i / 4) : double(i);
            s->Add(x, y);
        }
        const QImage direct = drawn(chart, *s, ChartSeries::Drawing::Direct);
        const QImage columns = drawn(chart, *s, ChartSeries::Drawing::Columns);
        // The image with the series hidden is a baseline: the check below that direct differs from
        // it shows the curve really left pixels, so two empty drawings cannot pass as equal.
        s->setVisible(false);
        const QImage none = chart.ToImage(QSize(320, 200));
        int differ = 0;
        QPoint first;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x)
                if (direct.pixel(x, y) != columns.pixel(x, y) && differ++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(differ, 0) << c.name << ": first at " << first.x() << "," << first.y();
        EXPECT_FALSE(direct == none) << c.name << ": the curve was drawn";
    }
}

TEST(ChartDrawing, SeriesWhoseXGoesBackIsDrawnPointByPoint)
{
    // The five points trace a loop whose x runs from 9 back to 1, so the series is not monotonic
    // and the Columns request is expected to fall back to drawing each edge.
    Chart chart;
    chart.BottomAxis().setRange(0, 10);
    chart.LeftAxis().setRange(0, 10);
    ChartSeries* s = chart.AddSeries("loop");
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 2}})
        s->Add(x, y);
    EXPECT_FALSE(s->monotonic());
    s->setDrawing(ChartSeries::Drawing::Columns); // cannot apply: x goes back
    AxisMap bx, ly;
    // The after-draw callback hands over the canvas's axis maps, so data coordinates can be turned
    // into image pixels after rendering.
    chart.OnAfterDraw = [&](Chart&, ChartCanvas& c) {
        bx = c.bottom;
        ly = c.left;
    };
    const QImage image = chart.ToImage(QSize(200, 200));
    // The last two edges run back to the left and down again.
    EXPECT_EQ(image.pixelColor(bx.pixel(5), ly.pixel(9)), QColor(Qt::red));
    // (1, 5) lies on the final edge, which runs from (1, 9) down to (1, 2).
    EXPECT_EQ(image.pixelColor(bx.pixel(1), ly.pixel(5)), QColor(Qt::red));
    // (4.5, 5.5) is inside the loop and on none of its edges, so it must stay unpainted.
    EXPECT_NE(image.pixelColor(bx.pixel(4.5), ly.pixel(5.5)), QColor(Qt::red)) << "nothing across the middle";
}

TEST(ChartSeriesData, RangeAndPyramidFollowAppendDeleteAndClear)
{
    Chart chart;
    ChartSeries* s = chart.AddSeries("s");
    // An empty series reports 0 as its minimum.
    EXPECT_EQ(s->MinY(), 0);
    std::mt19937 rnd(3);
    std::uniform_real_distribution<double> v(-100, 100);
    std::vector<double> ys;
    for (int i = 0; i < 5000; ++i) {
        // A NaN at every index where i % 611 == 5, and labels only on odd indexes, so the label
        // checks below can tell the points apart.
        ys.push_back(i % 611 == 5 ? kNaN : v(rnd));
        s->Add(i, ys.back(), i % 2 ? QString("t%1").arg(i) : QString());
    }
    // Each check compares rangeY on 300 random half-open ranges [a, b) with a brute-force scan of
    // the finite values. When the range holds no finite value, lo stays 1e300 and hi stays -1e300,
    // so lo <= hi is false and rangeY is expected to return false.
    auto check = [&](const char* when) {
        // The upper bound is ys.size(), so b can reach the end and a == b gives an empty range.
        std::uniform_int_distribution<int> at(0, int(ys.size()));
        for (int k = 0; k < 300; ++k) {
            int a = at(rnd), b = at(rnd);
            if (a > b)
                std::swap(a, b);
            double lo = 1e300, hi = -1e300;
            for (int i = a; i < b; ++i)
                if (std::isfinite(ys[size_t(i)])) {
                    lo = std::min(lo, ys[size_t(i)]);
                    hi = std::max(hi, ys[size_t(i)]);
                }
            double plo, phi;
            ASSERT_EQ(s->rangeY(a, b, plo, phi), lo <= hi) << when << " " << a << ".." << b;
            if (lo <= hi) {
                ASSERT_EQ(plo, lo) << when << " " << a << ".." << b;
                ASSERT_EQ(phi, hi) << when << " " << a << ".." << b;
            }
        }
        double lo, hi;
        // The whole-series minimum and maximum are expected to equal rangeY over every point.
        s->rangeY(0, s->Count(), lo, hi);
        EXPECT_EQ(s->MinY(), lo) << when;
        EXPECT_EQ(s->MaxY(), hi) << when;
    };
    check("after appends");
    EXPECT_EQ(s->MinX(), 0);
    EXPECT_EQ(s->MaxX(), 4999);
    EXPECT_EQ(s->Label(7), "t7");
    EXPECT_EQ(s->Label(8), "");

    // Deleting the highest point lowers the maximum; labels move with their points.
    const int top = int(std::max_element(ys.begin(), ys.end(), [](double a, double b) {
                            return std::isfinite(b) && (!std::isfinite(a) || a < b);
                        }) - ys.begin());
    s->Delete(top);
    ys.erase(ys.begin() + top);
    check("after deleting the highest point");
    // After the delete, index top holds the former point top + 1. It carries a label only if top +
    // 1 is odd, that is only if top is even.
    EXPECT_EQ(s->Label(top), top % 2 ? "" : QString("t%1").arg(top + 1));
    s->Delete(0);
    ys.erase(ys.begin());
    // Removing point 0 leaves x = 1 as the first x.
    EXPECT_EQ(s->MinX(), 1);

    s->Clear();
    EXPECT_EQ(s->Count(), 0);
    // A cleared series reports 0 again, as an empty one does.
    EXPECT_EQ(s->MaxY(), 0);
    s->Add(5, -1);
    EXPECT_EQ(s->MinY(), -1);
    EXPECT_EQ(s->MaxY(), -1);
    // A single point after Clear is monotonic, so nothing from the earlier points remains.
    EXPECT_TRUE(s->monotonic());
}

TEST(ChartAxisRules, RangeIsSetInAnOrderTheAxisAccepts)
{
    struct Case { double fromMin, fromMax, min, max, wantMin, wantMax; };
    const std::vector<Case> cases = {
        {0, 10, 20, 30, 20, 30},    // wholly above
        {0, 10, -30, -20, -30, -20}, // wholly below
        {0, 10, 2, 8, 2, 8},
        {0, 10, 5, 5, 0, 10},        // not a range: nothing changes
        {0, 10, 6, 5, 0, 10},
    };
    for (const Case& c : cases) {
        Chart chart;
        ChartAxis& a = chart.LeftAxis();
        a.setRange(c.fromMin, c.fromMax);
        ApplyAxisRange(a, c.min, c.max);
        EXPECT_EQ(a.Minimum(), c.wantMin) << c.min << ".." << c.max;
        EXPECT_EQ(a.Maximum(), c.wantMax) << c.min << ".." << c.max;
    }
    // Set one end at a time out of order and the axis refuses it.
    Chart chart;
    ChartAxis& a = chart.BottomAxis();
    a.setRange(0, 10);
    a.setMinimum(20);
    EXPECT_EQ(a.Minimum(), 0);
    a.setMaximum(-5);
    EXPECT_EQ(a.Maximum(), 10);
}

TEST(ChartAxisRules, AutomaticRangeFollowsTheDataAndSurvivesFlatAndEmptyData)
{
    Chart chart;
    ChartAxis& left = chart.LeftAxis();
    left.setRange(20, 165);
    left.setAutomatic(true);
    // With automatic on and no data, the range set by hand stays.
    EXPECT_EQ(left.Minimum(), 20) << "no data: the range as set";
    ChartSeries* s = chart.AddSeries("s");
    s->Add(0, 37);
    // A single value of 37 is expected to get a range strictly around it rather than a zero span.
    EXPECT_LT(left.Minimum(), 37);
    EXPECT_GT(left.Maximum(), 37);
    s->Add(1, 40);
    s->Add(2, 35.5);
    // With data from 35.5 to 40, the automatic range is expected to match the extremes exactly,
    // with no padding.
    EXPECT_EQ(left.Minimum(), 35.5);
    EXPECT_EQ(left.Maximum(), 40);
    ChartSeries* hidden = chart.AddSeries("hidden");
    hidden->Add(3, 500);
    // The series is hidden after its point is added, so the automatic range is expected to drop
    // the 500 again.
    hidden->setVisible(false);
    EXPECT_EQ(left.Maximum(), 40) << "a hidden series does not count";

    // Switching automatic off keeps what was shown; setting an end does it too.
    left.setAutomatic(false);
    s->Add(3, 90);
    EXPECT_EQ(left.Maximum(), 40);
    left.setAutomatic(true);
    // Setting one end turns automatic off and leaves the other end where automatic had put it.
    left.setMaximum(100);
    EXPECT_FALSE(left.Automatic());
    EXPECT_EQ(left.Minimum(), 35.5);
    EXPECT_EQ(left.Maximum(), 100);

    // Zero spans and empty charts draw without trouble.
    chart.BottomAxis().setRange(5, 5);
    left.setRange(7, 7);
    EXPECT_EQ(chart.ToImage(QSize(200, 100)).size(), QSize(200, 100));
    s->Clear();
    hidden->Clear();
    EXPECT_EQ(chart.ToImage(QSize(3, 3)).size(), QSize(3, 3));
}

TEST(ChartAxisRules, NumberPatterns)
{
    struct Case { const char* pattern; double v; const char* text; };
    // Going by these cases: 0 forces a digit and # adds one only when needed, and halves round
    // away from zero (37.25 gives 37.3). -0.04 rounds to "0.0" without a sign, a comma groups
    // thousands, and trailing text is kept. An empty pattern prints the plain number, and "#"
    // prints nothing for zero.
    const std::vector<Case> cases = {
        {"##00", 5, "05"},       {"##00", 165, "165"},     {"##0", 0, "0"},
        {"##0", 5, "5"},         {"##000", 5, "005"},      {"0.0", 5, "5.0"},
        {"##0.0", 37.25, "37.3"}, {"##0.0", -37.25, "-37.3"}, {"##0.0", -0.04, "0.0"},
        {"##0.00", 0.05, "0.05"}, {"##0.00", 34.6, "34.60"}, {"0.###", 1.5, "1.5"},
        {"0.###", 2, "2"},       {"#,##0", 1234567, "1,234,567"}, {"##0 \xC2\xB0""C", 20, "20 \xC2\xB0""C"},
        {"", 2.5, "2.5"},        {"#", 0, ""},
    };
    // fromUtf8 on both sides keeps the degree sign in pattern and result equal.
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(QString::fromUtf8(c.pattern), c.v), QString::fromUtf8(c.text))
            << c.pattern << " " << c.v;
}

TEST(ChartAxisLabels, ValueLabelsAreAskedOnlyInViewAndSpreadUntilTheyFit)
{
    ShownChart sc(400, 200);
    Chart& chart = sc.chart;
    chart.LeftAxis().setRange(20, 165);
    // An increment of 1 over 20..165 gives 146 ticks in 200 pixels, far more than fit.
    chart.LeftAxis().setIncrement(1); // far too dense for 200 pixels
    chart.LeftAxis().setValueFormat("##00");
    std::vector<double> asked;
    chart.OnGetAxisLabel = [&](Chart&, AxisLabel& l) {
        // Only left-axis labels are collected, so the bottom axis's calls do not affect the
        // counts.
        if (&l.axis == &chart.LeftAxis())
            asked.push_back(l.value);
    };
    chart.Refresh();
    sc.paint();
    ASSERT_FALSE(asked.empty());
    for (const double v : asked)
        EXPECT_TRUE(v >= 20 && v <= 165) << v;
    const auto& shown = chart.LeftAxis().labelsShown();
    ASSERT_GE(shown.size(), 2u);
    const int lineH = QFontMetrics(chart.font()).height();
    for (size_t k = 1; k < shown.size(); ++k)
        EXPECT_GE(shown[k - 1].pixel - shown[k].pixel, lineH) << "labels overlap";
    EXPECT_EQ(shown.front().text, "20");
    // The callback is asked for no more labels than fit in 200 pixels plus one, rather than for
    // each of the 146 ticks.
    EXPECT_LE(int(asked.size()), 200 / lineH + 1);
}

TEST(ChartAxisLabels, PointLabelsComeFromThePointsInViewAndOverlapsAreDropped)
{
    ShownChart sc(400, 200);
    Chart& chart = sc.chart;
    ChartSeries* s = chart.AddSeries("curve");
    for (int i = 0; i < 5000; ++i)
        s->Add(i, i % 50, QString("%1").arg(i, 5, 10, QChar('0')));
    chart.BottomAxis().setRange(1000, 2000);
    std::vector<int> asked;
    chart.OnGetAxisLabel = [&](Chart& c, AxisLabel& l) {
        if (l.series != s)
            return;
        // As the label rules do: the title and the minor ticks follow the label step.
        c.BottomAxis().setTitle("mm:ss");
        c.BottomAxis().setMinorTickCount(5);
        asked.push_back(l.index);
        // Clearing the text drops the label, so only multiples of 10 can be shown.
        if (l.index % 10 != 0)
            l.text.clear(); // as a label step would
    };
    // The label step's candidates: every tenth point from point 0.
    chart.OnLabelCandidates = [](Chart&, const ChartAxis&, const ChartSeries&) { return LabelCandidates{0, 10}; };
    // Draws are counted from here so that only the Refresh and what follows it count.
    const int draws = chart.drawCount();
    chart.Refresh();
    for (int k = 0; k < 4; ++k)
        sc.paint();
    // Four event flushes yield exactly two draws: the refresh itself and one redraw after the
    // label callback changed the axis.
    EXPECT_EQ(chart.drawCount(), draws + 2) << "what the labels changed is drawn once more, no more";
    // Only the calls from the next drawing are collected.
    asked.clear(); // those of the last drawing
    chart.Refresh();
    sc.paint();
    ASSERT_FALSE(asked.empty());
    for (const int i : asked)
        EXPECT_TRUE(i >= 1000 && i <= 2000 && i % 10 == 0) << i;
    const auto& shown = chart.BottomAxis().labelsShown();
    ASSERT_GE(shown.size(), 3u);
    const QFontMetrics fm(chart.font());
    for (size_t k = 1; k < shown.size(); ++k) {
        // Neighbouring labels must be further apart than the width of the later text.
        EXPECT_GT(shown[k].pixel - shown[k - 1].pixel, fm.horizontalAdvance(shown[k].text)) << "labels overlap";
        EXPECT_EQ(shown[k].text.toInt() % 10, 0);
    }
    EXPECT_EQ(shown.front().text, "01000");
    // Only candidates are asked about, and of those none that could only overlap a shown label: fewer than
    // the 101 candidates in view, however many points there are.
    EXPECT_LE(asked.size(), 2 * shown.size());
    // Candidates in view run from 1000 to 2000 in steps of 10, that is 101 of them.
    EXPECT_LT(asked.size(), 101u);
}

TEST(ChartRepaint, ManyChangesMakeOneRepaint)
{
    ShownChart sc;
    Chart& chart = sc.chart;
    ChartSeries* s = chart.AddSeries("s");
    sc.paint();
    const int before = chart.drawCount();
    // A thousand appends and an axis change all happen before events are processed.
    for (int i = 0; i < 1000; ++i)
        s->Add(i, i % 7);
    chart.LeftAxis().setRange(0, 10);
    sc.paint();
    // The second flush shows that no follow-up repaint was queued.
    sc.paint();
    EXPECT_EQ(chart.drawCount(), before + 1);
}

TEST(ChartRepaint, AfterDrawThatChangesItsChartRepaintsOnceMore)
{
    ShownChart sc;
    Chart& chart = sc.chart;
    ChartSeries* curve = chart.AddSeries("curve");
    ChartSeries* line = chart.AddSeries("line");
    int runs = 0, depth = 0, deepest = 0;
    // As the drawing rules do: set the axes and draw a line again from scratch, each time.
    chart.OnAfterDraw = [&](Chart& c, ChartCanvas& canvas) {
        // depth is raised on entry and lowered on exit, so deepest above 1 would mean the callback
        // was entered again while still running.
        deepest = std::max(deepest, ++depth);
        ++runs;
        // Each run sets a new maximum, so the callback always changes its own chart.
        c.LeftAxis().setRange(0, 100 + runs); // a different range every time
        // Clearing first keeps the line at two points however many times the callback runs.
        line->Clear();
        line->Add(canvas.bottom.minimum, 50);
        line->Add(canvas.bottom.maximum, 50);
        canvas.painter.drawText(canvas.plot, "after draw");
        --depth;
    };
    sc.paint();
    const int start = chart.drawCount();
    curve->Add(1, 20); // a new sample
    for (int k = 0; k < 5; ++k)
        sc.paint();
    // Five flushes give only two draws: the one the new sample caused and one for what the
    // callback changed.
    EXPECT_EQ(chart.drawCount(), start + 2) << "the change's repaint and one more";
    EXPECT_EQ(deepest, 1) << "never called from inside itself";
    EXPECT_EQ(line->Count(), 2);

    // The exported image shows what the after-draw callback set.
    runs = 0;
    const QImage img = chart.ToImage(QSize(300, 200));
    // ToImage also runs the callback twice, and the second run sets the maximum to 100 + 2 = 102.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(chart.LeftAxis().Maximum(), 102);
}

TEST(ChartMouse, DragDownRightZoomsUpLeftUndoesRightButtonScrolls)
{
    ShownChart sc(400, 300);
    Chart& chart = sc.chart;
    chart.BottomAxis().setRange(0, 720);
    chart.LeftAxis().setRange(20, 165);
    sc.paint();
    int zooms = 0, undos = 0, scrolls = 0;
    chart.OnZoom = [&](Chart&) { ++zooms; };
    chart.OnUndoZoom = [&](Chart&) { ++undos; };
    chart.OnScroll = [&](Chart&) { ++scrolls; };
    const QRect plot = chart.plotRect();
    ASSERT_TRUE(plot.width() > 100 && plot.height() > 100);

    const QPoint a = plot.topLeft() + QPoint(40, 30), b = a + QPoint(100, 80);
    drag(chart, a, b, Qt::LeftButton);
    EXPECT_EQ(zooms, 1);
    // The new minimum is expected at a's fraction of the plot width times 720, within one and a
    // half pixels' worth of x.
    EXPECT_NEAR(chart.BottomAxis().Minimum(), 720.0 * (a.x() - plot.left()) / plot.width(), 720.0 / plot.width() * 1.5);
    EXPECT_LT(chart.BottomAxis().Maximum() - chart.BottomAxis().Minimum(), 720 * 0.5);
    EXPECT_LT(chart.LeftAxis().Maximum(), 165);
    EXPECT_TRUE(chart.zoomed());
    sc.paint();

    // A short drag neither zooms nor undoes.
    drag(chart, a, a + QPoint(5, 5), Qt::LeftButton);
    drag(chart, b, b - QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(undos, 0);

    // Dragging up and to the left, from b back to a, restores the original ranges exactly.
    drag(chart, b, a, Qt::LeftButton);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(chart.BottomAxis().Minimum(), 0);
    EXPECT_EQ(chart.BottomAxis().Maximum(), 720);
    EXPECT_EQ(chart.LeftAxis().Minimum(), 20);
    EXPECT_EQ(chart.LeftAxis().Maximum(), 165);
    sc.paint();

    // The right button moves the view: dragging the picture right shows what lies to the left.
    drag(chart, plot.center(), plot.center() + QPoint(plot.width() / 4, 0), Qt::RightButton);
    EXPECT_GE(scrolls, 1);
    EXPECT_NEAR(chart.BottomAxis().Minimum(), -180, 720.0 / plot.width() * 2);
    EXPECT_NEAR(chart.BottomAxis().Maximum() - chart.BottomAxis().Minimum(), 720, 1e-9);
    EXPECT_EQ(chart.LeftAxis().Minimum(), 20);
    sc.paint();

    // A refused scroll leaves the axes; a chart that allows no zoom ignores the left button.
    chart.OnAllowScroll = [](Chart&, ChartAxis&, double&, double&, bool& allow) { allow = false; };
    const double was = chart.BottomAxis().Minimum();
    drag(chart, plot.center(), plot.center() + QPoint(60, 40), Qt::RightButton);
    EXPECT_EQ(chart.BottomAxis().Minimum(), was);
    chart.setAllowZoom(false);
    // With zoom disallowed, the same drag that zoomed before is expected to leave the zoom count
    // at 1.
    drag(chart, a, b, Qt::LeftButton);
    EXPECT_EQ(zooms, 1);

    // Undo by code brings back the view before the scroll.
    chart.UndoZoom();
    EXPECT_EQ(chart.BottomAxis().Minimum(), 0);
    EXPECT_EQ(undos, 2);
}

TEST(ChartExport, ImageOfTheAskedSizeShowsTheCurve)
{
    // The chart is rendered without ever being shown.
    Chart chart; // never shown, as the report chart
    chart.BottomAxis().setRange(0, 100);
    chart.LeftAxis().setRange(0, 100);
    ChartSeries* s = chart.AddSeries("curve", Qt::blue);
    for (int i = 0; i <= 100; ++i)
        s->Add(i, i);
    const QImage img = chart.ToImage(QSize(510, 510));
    ASSERT_EQ(img.size(), QSize(510, 510));
    int blue = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            blue += img.pixelColor(x, y) == QColor(Qt::blue);
    // The diagonal from (0, 0) to (100, 100) crosses the 510-pixel image, so it is expected to
    // leave more than 300 blue pixels.
    EXPECT_GT(blue, 300);
    EXPECT_EQ(chart.ToPixmap(QSize(100, 50)).size(), QSize(100, 50));
}

TEST(ChartCopy, AssignCopiesSeriesAndAxes)
{
    Chart from, to;
    ChartSeries* a = from.AddSeries("Series1", Qt::cyan);
    a->setPenWidth(2);
    for (int i = 0; i < 100; ++i)
        a->Add(i, 20 + i, QString("00:00:%1").arg(i % 60, 2, 10, QChar('0')));
    from.BottomAxis().setRange(0, 720);
    from.BottomAxis().setIncrement(12);
    from.LeftAxis().setRange(34.6, 39.4);
    from.LeftAxis().setValueFormat("##0.0");
    from.LeftAxis().setTitle("T");
    from.LeftAxis().setMinorTickCount(5);

    ChartSeries* b = to.AddSeries("LineSeries7", Qt::red);
    b->setVisible(false);
    b->Add(1, 1);
    // Assign is expected to copy the points, labels, colour and pen width. The target keeps its
    // own name and visibility, and its earlier point is replaced.
    b->Assign(*a);
    EXPECT_EQ(b->Count(), 100);
    EXPECT_EQ(b->Y(99), 119);
    // Index 61 was labelled with 61 % 60 = 1, giving "00:00:01".
    EXPECT_EQ(b->Label(61), "00:00:01");
    EXPECT_EQ(b->Color(), QColor(Qt::cyan));
    EXPECT_EQ(b->PenWidth(), 2);
    EXPECT_EQ(b->MaxY(), 119);
    EXPECT_EQ(b->name(), "LineSeries7");
    EXPECT_FALSE(b->Visible()) << "the copy keeps its own visible flag";
    double lo, hi;
    // Indexes 10 to 89 hold y = 30 to 109.
    ASSERT_TRUE(b->rangeY(10, 90, lo, hi));
    EXPECT_EQ(lo, 30);
    EXPECT_EQ(hi, 109);
    a->Clear();
    // Clearing the source leaves the copy intact, so Assign copies the points.
    EXPECT_EQ(b->Count(), 100) << "a copy, not a view";

    // Assigning an axis copies its range, format, title, minor tick count and increment; automatic
    // stays off, as it was on the source.
    to.LeftAxis().Assign(from.LeftAxis());
    to.BottomAxis().Assign(from.BottomAxis());
    EXPECT_EQ(to.LeftAxis().Minimum(), 34.6);
    EXPECT_EQ(to.LeftAxis().Maximum(), 39.4);
    EXPECT_EQ(to.LeftAxis().ValueFormat(), "##0.0");
    EXPECT_EQ(to.LeftAxis().Title(), "T");
    EXPECT_EQ(to.LeftAxis().MinorTickCount(), 5);
    EXPECT_FALSE(to.LeftAxis().Automatic());
    EXPECT_EQ(to.BottomAxis().Maximum(), 720);
    EXPECT_EQ(to.BottomAxis().Increment(), 12);
}

} // namespace
