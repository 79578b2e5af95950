// The process charts: the drawing rules per view mode, the chart start with its save question, the block
// sample rule, the thermometer's readings and markers, the view keys through their buttons.
#include "support/instrument_probe.h"
#include "panels/process/ProcessChart.h"
#include "panels/process/ProcessReports.h"
#include "core/utils.h"
#include "panels/process/chart_rules.h"
#include "platform/formats.h"
#include "support/program_fixture.h"

#include <QDir>
#include <gtest/gtest.h>
#include <cmath>
#include "support/link_probe.h"
#include "link/reply_codes.h"
#include "support/chart_probe.h"

using namespace chart_rules;

// ---- the rules as plain functions

TEST(ChartRules, LeftAxisFormatAndIncrement)
{
    struct Case { double lo, hi; QString format; double increment; };
    const Case cases[] = {
        {20, 165, "##00", 10}, {-50, 200, "##00", 20}, {0, 100, "##0", 5},
        {34.6, 39.4, "##0.0", 0.5}, {10, 10.4, "##0.00", 0.05}, {0, 100000, "##0000", 5000},
    };
    for (const Case& c : cases) {
        const auto f = LeftAxisFormat(c.lo, c.hi);
        ASSERT_TRUE(f) << c.lo << ".." << c.hi;
        EXPECT_EQ(f->format, c.format) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(f->increment, c.increment) << c.lo << ".." << c.hi;
    }
    EXPECT_FALSE(LeftAxisFormat(5, 5)); // a flat axis changes nothing
    EXPECT_FALSE(LeftAxisFormat(6, 5));
}

TEST(ChartRules, BottomLabelStepTicksAndTitles)
{
    struct Case { double span; int step, minor; };
    const Case cases[] = {{11, 2, 4},    {12, 6, 5},    {23, 6, 5},    {24, 12, 5},  {60, 24, 5},
                          {120, 60, 4},  {360, 120, 4}, {720, 360, 5}, {1439, 360, 5}, {1440, 720, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(BottomLabelStep(c.span), c.step) << c.span;
        EXPECT_EQ(MinorTicks(c.step), c.minor) << c.span;
    }
    EXPECT_EQ(BlockLabelTitle(24), "mm:ss");
    EXPECT_EQ(BlockLabelTitle(60), "hh:mm");
    EXPECT_EQ(ThermoLabelTitle(6), "hh:mm:ss");
    EXPECT_EQ(ThermoLabelTitle(12), "hh:mm");
}

TEST(ChartRules, HeatUpEstimateLeftTopAndEndMark)
{
    EXPECT_EQ(HeatUpSpan(120, 30, true), 720);  // 30 + 22 = 52, up to 60 minutes
    EXPECT_EQ(HeatUpSpan(120, 30, false), 840); // 30 + 34 = 64, up to 70
    EXPECT_EQ(HeatUpSpan(125, 8, true), 360);   // 22.5 rounds to 22: 30 exactly stays 30
    EXPECT_EQ(HeatUpSpan(125, 0, false), 480);  // 35 up to 40
    EXPECT_EQ(LeftAxisTop(37), 45);
    EXPECT_EQ(LeftAxisTop(40), 45);
    EXPECT_EQ(LeftAxisTop(160), 165);
    EXPECT_EQ(EndMark(10, 10 + 30), 10 + 24); // 2.5 minutes go to 2
    EXPECT_EQ(EndMark(10, 10 + 42), 10 + 48); // 3.5 minutes go to 4
    EXPECT_EQ(Minutes("01:30"), 90);
    EXPECT_FALSE(Minutes("stop"));
    EXPECT_TRUE(Continuous("cont"));
    EXPECT_TRUE(Continuous("99:60"));
}

TEST(ChartRules, BlockLabelsStartAtTheProcessClockEveryStepSamples)
{
    // The process clock started at the sample clock 00:01:00 (sample 12); step 6 (30 s).
    const int origin = 60;
    EXPECT_EQ(BlockLabel("00:00:55", 11, origin, 6), "");       // before the start: none
    EXPECT_EQ(BlockLabel("00:00:30", 6, origin, 6), "");        // a step before the start: none either
    EXPECT_EQ(BlockLabel("00:01:00", 12, origin, 6), "00:00");  // mm:ss
    EXPECT_EQ(BlockLabel("00:01:05", 13, origin, 6), "");
    EXPECT_EQ(BlockLabel("00:01:30", 18, origin, 6), "00:30");
    EXPECT_EQ(BlockLabel("01:01:00", 732, origin, 360), "01:00"); // hh:mm past step 24
    EXPECT_EQ(BlockLabel("garbage", 12, origin, 6), "");
}

TEST(ChartRules, BlockLabelsOfAWeekLongRunCountHoursPast24FromTheSampleIndex)
{
    // The sample clock wraps at midnight; the label counts the samples from the origin, 5 s each.
    struct Case {
        int index;
        const char* clock;
        int step;
        const char* label;
    } cases[] = {
        {17280, "00:00:00", 720, "24:00"},   // one day: not 00:00
        {18000, "01:00:00", 720, "25:00"},
        {120960, "00:00:00", 720, "168:00"}, // one week
        {1200240, "11:00:00", 720, "1667:00"}, // a million-sample curve needs four digits
        {17286, "00:00:30", 6, "00:30"},     // minutes and seconds keep their form past a day
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockLabel(c.clock, c.index, 0, c.step), c.label) << c.index;
    // Candidates: the origin's sample and every step after it, none before.
    const std::optional<BlockLabelCandidates> at = BlockCandidates(60, 720);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->first, 12);
    EXPECT_EQ(at->step, 720);
    EXPECT_EQ(ElapsedText(604800), "168:00:00");
}

TEST(ChartRules, ThermometerLabelsWrapAtMidnightFromTheStartMarkerOnAndStandNoneBefore)
{
    const int origin = 23 * 3600 + 59 * 60; // 23:59:00, the first reading at the marker (index 100)
    const std::optional<double> mark = 100;
    EXPECT_EQ(ThermoLabel("23:59:00", 100, origin, mark, 6), "00:00:00");
    EXPECT_EQ(ThermoLabel("00:01:00", 124, origin, mark, 6), "00:02:00"); // past midnight the day goes on
    EXPECT_EQ(ThermoLabel("00:01:05", 125, origin, mark, 6), "");
    EXPECT_EQ(ThermoLabel("01:29:00", 1180, origin, mark, 360), "01:30");
    // Before the marker: no label, not "23:59:30".
    EXPECT_EQ(ThermoLabel("23:58:30", 94, origin, mark, 6), "");
    EXPECT_EQ(ThermoLabel("23:58:00", 88, origin, mark, 6), "");
    // No origin: the time of day.
    EXPECT_EQ(ThermoLabel("12:30:00", 5, std::nullopt, std::nullopt, 6), "12:30:00");
}

// ---- the charts in the program

struct ProcessChartTest : ::testing::Test {
    ProgramHarness h;
    // Created, not shown: no port detection runs while the tests move time on.
    void SetUp() override { h.create(); }
    TfrmMain& m() { return h.main(); }
    Session& s() { return m().session(); }
    ProcessChart& b1() { return *m().areas().blockChart[0]; }
    ProcessChart& th() { return *m().areas().thermoChart; }
    BlockCurve& curve1() { return b1(); }
    ThermoCurve& thCurve() { return th(); }
    void click(ProcessChart& c, int key) { probe(c).imgZ[size_t(key - 1)]->click(); }
    std::pair<double, double> bottom(ProcessChart& c) { return {c.view().BottomAxis().Minimum(), c.view().BottomAxis().Maximum()}; }
    std::pair<double, double> left(ProcessChart& c) { return {c.view().LeftAxis().Minimum(), c.view().LeftAxis().Maximum()}; }
    // A running block 1: 120 °C for 00:30 on 230 V, the chart started as the OK key starts it.
    void runBlock1(int state = 2)
    {
        probe(m().link()).TypeRk = true;
        s().curve(Curve::B1).Offline = false;
        s().blocks[0] = {state, "120", "00:30"};
        probe(s()).Mains230V = true;
        ASSERT_TRUE(curve1().StartBlockChart());
    }
    // n clock lines, one per 5-second slot.
    void samples(int n, bool running, double t = 100)
    {
        for (int i = 0; i < n; ++i) {
            curve1().ClockLineSample(running, false, false, t + i % 3);
            h.sched.advance(5000);
        }
    }
};

TEST_F(ProcessChartTest, StartValuesAndSeries)
{
    ProcessChart& c = b1();
    EXPECT_EQ(c.view().objectName(), "wykres_b1");
    EXPECT_EQ(c.lines().curve->name(), "Series1");
    EXPECT_EQ(m().areas().blockChart[1]->lines().endLine->name(), "LineSeries6");
    EXPECT_EQ(m().areas().reportChart->lines().curve->name(), "LineSeries7");
    EXPECT_EQ(th().lines().startLine->name(), "Series9");
    EXPECT_EQ(bottom(c), std::pair(0.0, 180.0));
    EXPECT_EQ(left(c), std::pair(20.0, 165.0));
    EXPECT_EQ(bottom(th()), std::pair(0.0, 720.0));
    EXPECT_EQ(left(th()), std::pair(-50.0, 200.0));
    EXPECT_FALSE(c.state().StartMark || c.state().EndMark || c.state().ToleranceLow || c.state().PlannedSamples || c.state().CurveStart);
    EXPECT_TRUE(c.state().ProcessClockPending);
    EXPECT_TRUE(probe(c).panKlawiszki->isHidden());
    EXPECT_TRUE(c.pressed(7));
    EXPECT_FALSE(m().areas().reportChart->view().isVisible());
}

TEST_F(ProcessChartTest, SetBlockChartAxesFromTheStartedItems)
{
    struct Case { int state; QString temp, time; bool mains; double bottomMax, leftMax; };
    const Case cases[] = {
        {2, "120", "00:30", true, 720, 125},  {2, "120", "00:30", false, 840, 125},
        {1, "120", "cont", true, 720, 125},   {1, "120", "99:60", true, 720, 125},
        {0, "120", "00:30", true, 720, 165},  // idle: the defaults
        {2, "junk", "stop", true, 2520, 165}, // no number: 160 °C and 180 minutes
    };
    for (const Case& c : cases) {
        s().blocks[0] = {c.state, c.temp, c.time};
        probe(s()).Mains230V = c.mains;
        SetAxisRange(false, probe(b1()).chart.LeftAxis(), 20, 165);
        b1().SetBlockChartAxes();
        EXPECT_EQ(bottom(b1()), std::pair(0.0, c.bottomMax)) << c.temp.toStdString() << " " << c.time.toStdString();
        EXPECT_EQ(left(b1()), std::pair(20.0, c.leftMax)) << c.temp.toStdString() << " " << c.time.toStdString();
    }
}

TEST_F(ProcessChartTest, StartBlockChartWritesAnUnsavedCurveByItselfAndAsksNothing)
{
    probe(m().link()).TypeRk = true;
    s().blocks[0] = {2, "120", "00:30"};
    probe(b1()).curve->Add(0, 100, u"00:00:00");
    probe(b1()).curve->Add(1, 101, u"00:00:05");
    s().curve(Curve::B1).Unsaved = true;
    const size_t calls = h.ui.calls.size();
    EXPECT_TRUE(curve1().StartBlockChart());
    EXPECT_EQ(h.ui.calls.size(), calls); // nothing asked inside the start
    EXPECT_TRUE(b1().lines().curve->isEmpty());
    EXPECT_FALSE(s().curve(Curve::B1).Unsaved);
    const QStringList files = QDir(h.appDir + "TRK_data").entryList({"B1_*.dbd"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // Told after the start, once.
    h.sched.advance(0);
    ASSERT_EQ(h.ui.calls.size(), calls + 1);
    EXPECT_TRUE(h.ui.calls.back().text.contains(files[0]));
    // Nothing written without unsaved data, nor under a service level.
    probe(b1()).curve->Add(0, 100, u"00:00:00");
    s().curve(Curve::B1).Unsaved = true;
    s().ServiceLevelLimited = true;
    EXPECT_TRUE(curve1().StartBlockChart());
    s().ServiceLevelLimited = false;
    s().curve(Curve::B1).Unsaved = false;
    probe(s()).Mains230V = true;
    EXPECT_TRUE(curve1().StartBlockChart());
    h.sched.advance(0);
    EXPECT_EQ(h.ui.calls.size(), calls + 1);
    EXPECT_EQ(QDir(h.appDir + "TRK_data").entryList({"B1_*.dbd"}, QDir::Files).size(), 1);
    // The started chart: the set line to the axis's end and the ±2 °C band.
    EXPECT_EQ(b1().lines().setLine->Count(), 2);
    EXPECT_EQ(b1().lines().setLine->X(1), 720);
    EXPECT_EQ(b1().state().ToleranceHigh, 122);
    EXPECT_EQ(b1().state().ToleranceLow, 118);
    // A set temperature the instrument runs but the presets lack: no set line, no band, the default axes.
    s().blocks[0].TempKnown = false;
    SetAxisRange(false, probe(b1()).chart.LeftAxis(), 20, 125);
    EXPECT_TRUE(curve1().StartBlockChart());
    EXPECT_TRUE(b1().lines().setLine->isEmpty());
    EXPECT_FALSE(b1().state().ToleranceHigh || b1().state().ToleranceLow);
    EXPECT_EQ(bottom(b1()), std::pair(0.0, 720.0));
    EXPECT_EQ(left(b1()), std::pair(20.0, 165.0));
}

TEST_F(ProcessChartTest, ASampleEveryClockLineWithTheStartFixedByTheFirstRunningClock)
{
    runBlock1(1);
    samples(4, false); // heating up before the process clock runs
    EXPECT_EQ(b1().lines().curve->Count(), 4);
    EXPECT_EQ(b1().lines().curve->Label(3), "00:00:15");
    EXPECT_TRUE(b1().state().ProcessClockPending);
    samples(30, true);
    EXPECT_EQ(b1().state().StartMark, 4);
    EXPECT_EQ(b1().state().CurveStart, 20);
    EXPECT_FALSE(b1().state().ProcessClockPending);
    EXPECT_EQ(b1().lines().curve->Count(), 34);
    EXPECT_EQ(b1().state().SampleClock, 34 * 5);
    EXPECT_FALSE(b1().state().EndMark);
    s().blocks[0].State = 0;
    curve1().ClockLineSample(false, true, false, 100);
    EXPECT_EQ(b1().state().EndMark, 4 + 24); // 30 points: 2.5 minutes, to 2
    EXPECT_EQ(b1().lines().endLine->Count(), 2);
    EXPECT_EQ(b1().lines().endLine->X(0), 28);
    EXPECT_TRUE(s().curve(Curve::B1).Unsaved); // a process curve: from its first sample, not after 5 minutes
}

TEST_F(ProcessChartTest, EndMarkIsAWholeNumberOfMinutesAfterTheStart)
{
    runBlock1();
    curve1().ClockLineSample(true, false, false, 100);
    samples(41, true);
    s().blocks[0].State = 3;
    curve1().ClockLineSample(false, true, true, 100);
    EXPECT_EQ(b1().state().EndMark, 48); // 42 points: 3.5 minutes, to 4
    EXPECT_TRUE(s().curve(Curve::B1).Unsaved); // ended in state 3: at once
}

TEST_F(ProcessChartTest, NoEndMarkFromAStartThatNeverCame)
{
    runBlock1();
    samples(5, false);
    curve1().ClockLineSample(false, true, false, 100);
    EXPECT_FALSE(b1().state().EndMark);
    EXPECT_TRUE(b1().lines().endLine->isEmpty());
}

TEST_F(ProcessChartTest, OfflineBlockGetsNoPointButItsClockAdvances)
{
    runBlock1();
    s().curve(Curve::B1).Offline = true;
    samples(3, true);
    EXPECT_TRUE(b1().lines().curve->isEmpty());
    EXPECT_EQ(b1().state().SampleClock, 15);
    EXPECT_TRUE(b1().state().ProcessClockPending);
    EXPECT_FALSE(b1().state().StartMark);
}

TEST_F(ProcessChartTest, AnIdleCurveIsUnsavedFiveMinutesAfterItsFirstSampleAProcessCurveAtItsFirst)
{
    // Samples after a save (flag down, window not started): the sample at which the flag rises.
    struct Case {
        const char* what;
        int state;
        bool running;   // the process clock runs (its first running line places the start mark)
        bool startMark; // the curve already carries one
        int risesAt;    // 1-based
    } cases[] = {
        {"idle", 0, false, false, 61}, // the 61st sample is 5 minutes after the first
        {"heating", 1, true, false, 1},
        {"holding", 2, true, false, 1},
        {"ended in state 0, with its start mark", 0, false, true, 1},
        {"ended in state 3, with its start mark", 3, false, true, 1},
        {"a running clock in state 0 places a start mark", 0, true, false, 1},
    };
    for (const Case& c : cases) {
        runBlock1(c.state);
        if (c.startMark)
            probe(b1()).state.StartMark = 0;
        CurveState& flag = s().curve(Curve::B1);
        flag.Unsaved = false;
        flag.Since = UnsavedSinceReset();
        int rose = 0;
        for (int i = 1; i <= 70 && !rose; ++i) {
            samples(1, c.running);
            if (flag.Unsaved)
                rose = i;
        }
        EXPECT_EQ(rose, c.risesAt) << c.what;
    }
}

TEST_F(ProcessChartTest, AxisRulesPerViewMode)
{
    runBlock1();
    samples(12, false, 30);             // heat-up from 30 °C
    samples(48, true, 118);             // process from sample 12, 118..120 °C
    const double dataLoX = 0 - 5.9, dataHiX = 59 + 5.9;
    struct Case { std::vector<int> keys; std::pair<double, double> bottom, left; bool zoom; };
    const std::vector<Case> cases = {
        // all data: 10 % margins on both axes
        {{4}, {dataLoX, dataHiX}, {30 - 9, 120 + 9}, false},
        // marked: from the start line over the planned 30 minutes, the tolerance band
        {{1}, {12 - 36, 12 + 360 + 36}, {117.6, 122.4}, false},
        // X marked, Y free: the left axis stays as it was
        {{7, 3}, {12 - 36, 12 + 360 + 36}, {117.6, 122.4}, true},
        // X all data, Y marked
        {{7, 6, 2}, {dataLoX, dataHiX}, {117.6, 122.4}, false},
    };
    for (const Case& c : cases) {
        for (int k : c.keys)
            click(b1(), k);
        const auto [b0, b1v] = bottom(b1());
        const auto [l0, l1] = left(b1());
        EXPECT_NEAR(b0, c.bottom.first, 1e-9) << c.keys.back();
        EXPECT_NEAR(b1v, c.bottom.second, 1e-9) << c.keys.back();
        EXPECT_NEAR(l0, c.left.first, 1e-9) << c.keys.back();
        EXPECT_NEAR(l1, c.left.second, 1e-9) << c.keys.back();
        EXPECT_EQ(b1().view().AllowZoom(), c.zoom) << c.keys.back();
    }
    // The lines follow the axes.
    EXPECT_EQ(b1().lines().startLine->X(0), 12);
    EXPECT_EQ(b1().lines().tolHigh->Y(0), 122);
    EXPECT_EQ(b1().lines().tolHigh->X(1), bottom(b1()).second);

    // Ended and on-line with both lines: from before the start to past the newest sample.
    s().blocks[0].State = 3;
    curve1().ClockLineSample(false, true, true, 119);
    click(b1(), 1);
    EXPECT_EQ(b1().state().EndMark, 12 + 48);
    EXPECT_NEAR(bottom(b1()).first, 12 - 4.8, 1e-9);
    EXPECT_NEAR(bottom(b1()).second, 60 + 6, 1e-9);
    EXPECT_FALSE(b1().state().PlannedSamples);
}

TEST_F(ProcessChartTest, FlatCurveAndNoMarksInMarkedMode)
{
    runBlock1();
    samples(3, false, 0); // t + i % 3 is not flat: make it flat
    probe(b1()).curve->Clear();
    for (int i = 0; i < 5; ++i)
        probe(b1()).curve->Add(i, 50);
    click(b1(), 5);
    EXPECT_EQ(left(b1()), std::pair(45.0, 55.0));
    // No start line, running: the heat-up estimate of the chosen items.
    click(b1(), 3);
    EXPECT_EQ(bottom(b1()), std::pair(0.0, 720.0));
    s().blocks[0].LastTime = "cont";
    b1().AfterDraw();
    EXPECT_EQ(bottom(b1()), std::pair(0.0, 720.0));
}

TEST_F(ProcessChartTest, ContinuousProcessKeepsTheNewestSampleInView)
{
    runBlock1();
    s().blocks[0].LastTime = "cont";
    b1().SetBlockChartAxes();
    samples(730, true);
    EXPECT_EQ(bottom(b1()), std::pair(0.0, 1440.0));
}

TEST_F(ProcessChartTest, NothingChangesWhileTheSaveDialogIsOpen)
{
    runBlock1();
    samples(20, true);
    s().CurveSaveDialogOpen = true;
    const auto before = bottom(b1());
    click(b1(), 4);
    EXPECT_EQ(bottom(b1()), before);
    EXPECT_FALSE(b1().view().AllowZoom()); // the permission is still set
    s().CurveSaveDialogOpen = false;
}

TEST_F(ProcessChartTest, ViewKeysThroughTheirButtons)
{
    ProcessChart& c = b1();
    probe(c).spbRozwinZwin->click();
    EXPECT_FALSE(probe(c).panKlawiszki->isHidden());
    click(c, 3);
    click(c, 2);
    EXPECT_TRUE(c.pressed(3) && c.pressed(2));
    EXPECT_FALSE(c.pressed(7));
    EXPECT_EQ(c.state().modes.x, 3);
    EXPECT_EQ(c.state().modes.y, 2);
    bool allow = true;
    c.AllowScroll(allow);
    EXPECT_FALSE(allow);
    click(c, 5); // raises 2, keeps 3
    EXPECT_TRUE(c.pressed(3) && c.pressed(5) && !c.pressed(2));
    click(c, 5); // pressed already: nothing changes
    EXPECT_TRUE(c.pressed(5));
    click(c, 7);
    for (int k = 1; k <= 6; ++k)
        EXPECT_FALSE(c.pressed(k)) << k;
    EXPECT_EQ(c.state().modes.x, 7);
    allow = true;
    c.AllowScroll(allow);
    EXPECT_TRUE(allow);
    probe(c).spbRozwinZwin->click();
    EXPECT_TRUE(probe(c).panKlawiszki->isHidden());
}

TEST_F(ProcessChartTest, KeysAreNotClippedAt800By600)
{
    probe(m().link()).TypeR7 = true;
    m().ApplyReply(reply::Identification, "r7", true);
    m().show();
    m().resize(800, 600);
    m().FormResize();
    for (ProcessChart* c : {m().areas().blockChart[0].get(), m().areas().blockChart[1].get()}) {
        c->spbRozwinZwinClick();
        QWidget* container = c->view().parentWidget();
        for (QWidget* w : {static_cast<QWidget*>(probe(*c).spbRozwinZwin), static_cast<QWidget*>(probe(*c).imgZ[6])}) {
            const QRect r(w->mapTo(container, QPoint(0, 0)), w->size());
            EXPECT_TRUE(container->rect().contains(r)) << w->objectName().toStdString();
        }
        EXPECT_TRUE(container->rect().contains(c->view().geometry()));
        EXPECT_LE(c->view().geometry().right(), container->width() - 200);
    }
}

// ---- thermometer

struct ThermoChartTest : ProcessChartTest {
    void SetUp() override
    {
        ProcessChartTest::SetUp();
        control<CheckBox>(m(), "chb_th_off")->setChecked(false); // a live thermometer: its box unticked
    }
    void reading(double v)
    {
        m().link().StampPollSlotNow();
        thCurve().ReadingSample(v);
        h.sched.advance(5000);
    }
    void marker() { click(th(), 8); }
};

TEST_F(ThermoChartTest, MarkedRangeFromTheStartMarkerToTheReadingAfterTheEnd)
{
    reading(25);
    marker();
    EXPECT_EQ(th().state().StartMark, 1);
    for (double v : {20.5, 19.8, 21.1})
        reading(v);
    EXPECT_EQ(th().state().MarkedRange, std::pair(ProcessChart::Mark(19.8), ProcessChart::Mark(21.1)));
    EXPECT_EQ(th().state().CurveStart, 12 * 3600 + 5); // the first reading after the marker
    marker();
    EXPECT_EQ(th().state().EndMark, 4);
    reading(30); // once more after the end marker
    reading(40); // no longer
    EXPECT_EQ(th().state().MarkedRange, std::pair(ProcessChart::Mark(19.8), ProcessChart::Mark(30.0)));
    EXPECT_EQ(th().lines().startLine->X(0), 1);
    EXPECT_EQ(th().lines().endLine->X(0), 4);
    click(th(), 1);
    EXPECT_NEAR(left(th()).first, 19.8 - 1.02, 1e-9);
    EXPECT_NEAR(bottom(th()).second, 4 + 0.3, 1e-9);
}

TEST_F(ThermoChartTest, AReadingOfMinusOneIsAValue)
{
    marker();
    reading(-1.0);
    reading(5);
    EXPECT_EQ(th().state().MarkedRange, std::pair(ProcessChart::Mark(-1.0), ProcessChart::Mark(5.0)));
}

TEST_F(ThermoChartTest, PointsAreLabelledWithThePollSlotOrTheClockUnderFullService)
{
    probe(m().link()).PollSlotTime = "12:34:55";
    thCurve().ReadingSample(20);
    EXPECT_EQ(th().lines().curve->Label(0), "12:34:55");
    probe(m().link()).tim_OdczytTemperatury.setEnabled(false);
    s().ServiceLevelFull = true;
    thCurve().ReadingSample(21);
    EXPECT_EQ(th().lines().curve->Label(1), "12:00:00");
    EXPECT_EQ(th().lines().curve->X(1), 1);
}

TEST_F(ThermoChartTest, UnsavedAfterFiveMinutesOfReadings)
{
    marker(); // a start marker is no process: the thermometer keeps its five minutes
    for (int i = 0; i < 60; ++i)
        reading(20);
    EXPECT_FALSE(s().curve(Curve::Th).Unsaved);
    reading(20);
    EXPECT_TRUE(s().curve(Curve::Th).Unsaved);
}

TEST_F(ThermoChartTest, MemoryKeysPutTheMarkingAsideAndBringItBack)
{
    reading(20);
    EXPECT_FALSE(probe(th()).imgZ[8]->isEnabled()); // nothing to put aside
    marker();
    reading(21);
    reading(22);
    marker();
    reading(23);
    EXPECT_TRUE(probe(th()).imgZ[8]->isEnabled());
    const int origin = *th().state().CurveStart;
    click(th(), 9);
    EXPECT_EQ(th().state().MarkSlot1, std::pair(ProcessChart::Mark(1), ProcessChart::Mark(3)));
    EXPECT_FALSE(th().state().StartMark || th().state().EndMark || th().state().CurveStart);
    EXPECT_FALSE(probe(th()).imgZ[7]->isEnabled()); // no marker while a memory key is down
    EXPECT_EQ(th().lines().startLine->X(0), 1);      // memory 1's lines are shown
    // Memory 2 takes memory 1's marking; both down show no lines.
    click(th(), 10);
    EXPECT_EQ(th().state().MarkSlot2, th().state().MarkSlot1);
    EXPECT_TRUE(th().lines().startLine->isEmpty());
    // Releasing memory 2 gives nothing back while memory 1 stays down.
    click(th(), 10);
    EXPECT_FALSE(th().state().StartMark);
    EXPECT_EQ(th().state().MarkSlot1, std::pair(ProcessChart::Mark(1), ProcessChart::Mark(3)));
    EXPECT_EQ(th().state().MarkSlot2, ProcessChart::MarkPair{});
    click(th(), 9);
    EXPECT_EQ(th().state().StartMark, 1);
    EXPECT_EQ(th().state().EndMark, 3);
    EXPECT_EQ(th().state().CurveStart, origin);
    EXPECT_TRUE(probe(th()).imgZ[7]->isEnabled());
}

TEST_F(ThermoChartTest, OfflineNoPointAndNoMarkerUnlessFullService)
{
    s().curve(Curve::Th).Offline = true;
    marker();
    EXPECT_FALSE(th().state().StartMark);
    EXPECT_FALSE(th().pressed(8));
    reading(20);
    EXPECT_TRUE(th().lines().curve->isEmpty());
    s().ServiceLevelFull = true;
    reading(20);
    EXPECT_EQ(th().lines().curve->Count(), 1);
}

TEST_F(ThermoChartTest, IdentificationResetsTheMarkings)
{
    marker();
    reading(20);
    probe(th()).state.MarkSlot1 = {1, 2};
    probe(m().link()).TypeTh = true;
    m().ApplyReply(reply::Identification, "th", true);
    EXPECT_EQ(th().state().MarkedRange, ProcessChart::MarkPair{});
    EXPECT_FALSE(th().state().CurveStart);
    EXPECT_EQ(th().state().MarkSlot1, ProcessChart::MarkPair{});
    EXPECT_EQ(th().lines().curve->Count(), 1); // the readings stay
    th().ClearThermoCurve();
    EXPECT_TRUE(th().lines().curve->isEmpty());
    EXPECT_FALSE(th().state().StartMark);
}

TEST_F(ThermoChartTest, LabelsAndTitleInTheDrawing)
{
    probe(th()).state.CurveStart = 23 * 3600 + 59 * 60 + 50;
    probe(m().link()).PollSlotTime = "23:59:50";
    for (int i = 0; i < 20; ++i) {
        const int t = (23 * 3600 + 59 * 60 + 50 + 5 * i) % 86400;
        probe(m().link()).PollSlotTime = ClockText(t);
        thCurve().ReadingSample(20 + i % 2);
    }
    click(th(), 4); // all data: a span of about 23 samples, step 6 (30 s)
    probe(th()).chart.resize(600, 300);
    probe(th()).chart.grab();
    EXPECT_EQ(th().view().BottomAxis().Title(), "hh:mm:ss");
    QStringList shown;
    for (const auto& l : th().view().BottomAxis().labelsShown())
        shown << l.text;
    EXPECT_TRUE(shown.contains("00:00:30")) << shown.join('|').toStdString() << " step "
                                            << bottom(th()).first << ".." << bottom(th()).second;
    EXPECT_FALSE(shown.contains("00:00:05"));
}

TEST_F(ProcessChartTest, AnEmptyChartNumbersNoSamplesUnderItsTimeTitle)
{
    // The program with no instrument: every chart empty, its boxes ticked. The report chart as a report on
    // such a chart takes it.
    ProcessChart& report = *m().areas().reportChart;
    const auto shown = [](ProcessChart& c) {
        probe(c).chart.resize(600, 300);
        probe(c).chart.grab();
        QStringList texts;
        for (const auto& l : c.view().BottomAxis().labelsShown())
            texts << l.text;
        return texts;
    };
    const struct {
        const char* what;
        ProcessChart* chart;
        ProcessChart* copied;
    } cases[] = {
        {"block 1", &b1(), nullptr},
        {"block 2", m().areas().blockChart[1].get(), nullptr},
        {"thermometer", &th(), nullptr},
        {"report of block 1", &report, &b1()},
        {"report of the thermometer", &report, &th()},
    };
    for (const auto& c : cases) {
        if (c.copied)
            c.chart->CopyForReport(*c.copied);
        EXPECT_EQ(shown(*c.chart), QStringList{}) << c.what;
        EXPECT_EQ(c.chart->view().BottomAxis().Title(), "hh:mm") << c.what;
    }
    // The first sample brings the first label.
    runBlock1();
    samples(1, true);
    EXPECT_EQ(shown(b1()), QStringList{"00:00"});
}

TEST_F(ProcessChartTest, UndoZoomGoesBackToTheProcessViewAndTheFirstRunningClockUndoesAZoom)
{
    runBlock1();
    probe(b1()).chart.ZoomValues(10, 20, 50, 60);
    probe(b1()).chart.UndoZoom();
    EXPECT_EQ(bottom(b1()), std::pair(0.0, 720.0));
    EXPECT_EQ(left(b1()), std::pair(20.0, 125.0));
    EXPECT_EQ(b1().view().LeftAxis().ValueFormat(), "##00");
    // Idle: the full-hour view.
    s().blocks[0].State = 0;
    probe(b1()).chart.ZoomValues(10, 20, 50, 60);
    probe(b1()).chart.UndoZoom();
    EXPECT_EQ(bottom(b1()), std::pair(0.0, 720.0));
    EXPECT_EQ(left(b1()), std::pair(20.0, 165.0));
    // A zoomed chart is unzoomed when the process clock starts.
    s().blocks[0].State = 2;
    probe(b1()).chart.ZoomValues(10, 20, 50, 60);
    curve1().ClockLineSample(true, false, false, 100);
    EXPECT_FALSE(b1().view().zoomed());

    probe(th()).chart.ZoomValues(10, 20, 50, 60);
    probe(th()).chart.UndoZoom();
    EXPECT_EQ(bottom(th()), std::pair(0.0, 720.0));
    EXPECT_EQ(left(th()), std::pair(-50.0, 200.0));
}

TEST_F(ProcessChartTest, DrawingRulesAndLabelsNeverThrowWhateverTheState)
{
    // Odd states the rules meet: texts that are no numbers, a reading of -1 and huge ones, one point, many
    // points at one value, every view key, the report chart copied from each curve. The rules catch their own
    // failures, so what they leave is checked: finite, ordered axes, and no line at a value that is no set
    // temperature, mark or reading of the curve.
    struct Case { QString temp, time; std::vector<double> ys; };
    const std::vector<Case> cases = {
        {"", "", {}},
        {"stop", "HigH", {-1.0}},
        {"Er 4", "cont", {20, 20, 20, 20}},
        {"1e300", "99:99", {1e300, -1e300, 0}},
        {"nan", "00:10", {36, 38}},
        {"37", "00:00", {37}},
    };
    const auto usable = [](const ChartAxis& a, const char* which, const std::string& where) {
        EXPECT_TRUE(std::isfinite(a.Minimum()) && std::isfinite(a.Maximum()) && a.Minimum() < a.Maximum())
            << which << " axis " << a.Minimum() << ".." << a.Maximum() << " " << where;
    };
    // A horizontal line (set temperature, tolerances) stands at a temperature, a vertical one (start, end)
    // at a sample: both finite and of a sensible size; their other ends follow the axes.
    const auto sensible = [](const ChartSeries* line, bool vertical, const std::string& where) {
        for (int i = 0; line && i < line->Count(); ++i) {
            const double at = vertical ? line->X(i) : line->Y(i);
            EXPECT_TRUE(std::isfinite(line->X(i)) && std::isfinite(line->Y(i)) && std::fabs(at) < 1e6)
                << line->name().toStdString() << " at " << line->X(i) << "," << line->Y(i) << " " << where;
        }
    };
    for (const Case& c : cases) {
        probe(m().link()).TypeRk = true;
        s().curve(Curve::B1).Offline = false;
        s().blocks[0] = {2, c.temp, c.time};
        ASSERT_TRUE(curve1().StartBlockChart());
        for (double y : c.ys) {
            curve1().ClockLineSample(true, false, false, y);
            h.sched.advance(5000);
        }
        for (double y : c.ys)
            thCurve().ReadingSample(y);
        for (ProcessChart* chart : {&b1(), &th()}) {
            for (int key = 1; key <= chart->keyCount(); ++key) {
                const std::string where = c.temp.toStdString() + " key " + std::to_string(key);
                click(*chart, key);
                const QImage image = probe(*chart).chart.ToImage({320, 200});
                EXPECT_FALSE(image.isNull()) << where;
                usable(chart->view().BottomAxis(), "bottom", where);
                usable(chart->view().LeftAxis(), "left", where);
                for (const ChartSeries* line : {chart->lines().setLine, chart->lines().tolHigh, chart->lines().tolLow})
                    sensible(line, false, where);
                for (const ChartSeries* line : {chart->lines().startLine, chart->lines().endLine})
                    sensible(line, true, where);
            }
            ProcessChart& report = *m().areas().reportChart;
            report.CopyForReport(*chart);
            EXPECT_FALSE(probe(report).chart.ToImage({510, 510}).isNull());
            usable(report.view().BottomAxis(), "report bottom", c.temp.toStdString());
            usable(report.view().LeftAxis(), "report left", c.temp.toStdString());
        }
    }
}

// A thermometer at room temperature reads the same value for minutes: its curve is one row of pixels on the
// default axis, from the column of its first reading (on the frame, at the axis's minimum) to its last, on
// screen and in both pictures of the process report.
TEST(FlatThermometerCurve, IsDrawnOnTheDefaultAxisFromItsFirstReadingInTheChartAndTheReport)
{
    ProgramHarness h;
    InstrumentSim& sim = h.createWithInstrument(InstrumentKind::Thermometer);
    sim.model().thermo.temperature = 21.5;
    sim.model().thermo.driftPerSecond = 0;
    h.sched.advance(20000);
    ASSERT_EQ(control<StatusBar>(h.main(), "stb_status")->panelText(0), "ON");
    h.sched.advance(60000);
    ProcessChart& th = *h.main().areas().thermoChart;
    const int n = th.lines().curve->Count();
    ASSERT_GE(n, 12);
    ASSERT_EQ(th.lines().curve->MinY(), 21.5);
    ASSERT_EQ(th.lines().curve->MaxY(), 21.5);

    // The columns from the first reading's to the last's where the row of 21.5 °C lacks the colour.
    const auto missing = [&](Chart& chart, const QImage& image, QColor colour) {
        const QRect plot = chart.plotRect();
        const AxisMap bx{chart.BottomAxis().Minimum(), chart.BottomAxis().Maximum(), plot.left(), plot.right()};
        const AxisMap ly{chart.LeftAxis().Minimum(), chart.LeftAxis().Maximum(), plot.bottom(), plot.top()};
        QList<int> out;
        const int row = ly.pixel(21.5);
        for (int x = bx.pixel(0); x <= bx.pixel(n - 1); ++x)
            if (image.pixelColor(x, row) != colour)
                out << x;
        return out;
    };
    EXPECT_EQ(std::pair(th.view().LeftAxis().Minimum(), th.view().LeftAxis().Maximum()), std::pair(-50.0, 200.0));
    EXPECT_EQ(std::pair(th.view().BottomAxis().Minimum(), th.view().BottomAxis().Maximum()), std::pair(0.0, 720.0));
    const QImage screen = probe(th).chart.grab().toImage();
    EXPECT_EQ(missing(probe(th).chart, screen, Qt::red), QList<int>{});

    const ChartPictures pictures = h.main().areas().processReports->TakeChartPictures(1);
    Chart& report = probe(*h.main().areas().reportChart).chart;
    report.resize(pictures.colour.size());
    report.grab(); // the plot's place in a drawing of the pictures' size
    EXPECT_EQ(missing(report, pictures.colour, Qt::red), QList<int>{});
    EXPECT_EQ(missing(report, pictures.bw, Qt::black), QList<int>{});
}
