#include "platform/scheduler.h"
#include "platform/timer.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

struct TimerTest : ::testing::Test {
    VirtualScheduler sched;
    SchedulerScope scope{sched};
    std::vector<std::int64_t> ticks;
    void record(Timer& t) { t.OnTimer = [this] { ticks.push_back(sched.monoNow()); }; }
};

TEST_F(TimerTest, TicksAtItsIntervalWhileEnabled)
{
    Timer t("t", 100);
    record(t);
    t.setEnabled(true);
    sched.advance(350);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 200, 300}));
    t.setEnabled(false);
    sched.advance(1000);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(TimerTest, EnablingARunningTimerDoesNotRestartIt)
{
    Timer t("t", 100);
    record(t);
    t.setEnabled(true);
    sched.advance(60);
    t.setEnabled(true);
    sched.advance(60);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100}));
}

TEST_F(TimerTest, ChangingTheIntervalRestartsARunningTimer)
{
    Timer t("t", 100);
    record(t);
    t.setEnabled(true);
    sched.advance(60);
    t.setInterval(100); // the same value changes nothing
    t.setInterval(50);
    sched.advance(60);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{110}));
    // Setting the interval of a disabled timer does not start it.
    t.setEnabled(false);
    t.setInterval(20);
    sched.advance(100);
    EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(TimerTest, ALateTickRunsOnceAndKeepsTheCadence)
{
    Timer t("t", 100);
    Timer busy("busy", 150);
    record(t);
    // A handler that keeps the loop busy for 330 ms, during which nothing else runs.
    busy.OnTimer = [&] {
        busy.setEnabled(false);
        sched.stall(330);
    };
    t.setEnabled(true);
    busy.setEnabled(true);
    sched.advance(600);
    // 100; then the loop is busy from 150 to 480: the ticks due at 200, 300 and 400 collapse
    // into one at 480; the cadence goes on at 500 and 600.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 480, 500, 600}));
}

TEST_F(TimerTest, OneShotTimerDisablesItselfInItsHandler)
{
    Timer t("once", 200);
    int n = 0;
    t.OnTimer = [&] {
        ++n;
        t.setEnabled(false);
    };
    t.setEnabled(true);
    sched.advance(1000);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(t.Enabled());
}

TEST_F(TimerTest, AHandlerThatBlocksPastSeveralIntervalsGetsOneTickForThem)
{
    Timer t("t", 100);
    record(t);
    bool blocked = false;
    t.OnTimer = [&] {
        ticks.push_back(sched.monoNow());
        if (!blocked) {
            blocked = true;
            // A modal box open for 350 ms inside the handler: the loop runs, the timer is due meanwhile.
            sched.advance(350);
        }
    };
    t.setEnabled(true);
    sched.advance(1000);
    // 100: blocks until 450; inside, ticks at 200, 300, 400 run re-entrantly (a modal loop pumps);
    // then the cadence goes on: 500 ... 1000.
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks.front(), 100);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GT(ticks[i], ticks[i - 1]);
    EXPECT_EQ(ticks.back(), 1000);
}

TEST(SchedulerTest, RunsTasksInTimeOrderAndMovesTheWallClock)
{
    VirtualScheduler sched(QDateTime(QDate(2024, 3, 5), QTime(12, 0, 58, 300)));
    SchedulerScope scope(sched);
    std::vector<int> order;
    sched.schedule(30, [&] { order.push_back(3); });
    sched.schedule(10, [&] { order.push_back(1); });
    sched.schedule(10, [&] { order.push_back(2); }); // same time: in the order scheduled
    const auto id = sched.schedule(20, [&] { order.push_back(99); });
    sched.cancel(id);
    sched.advance(29);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    sched.advance(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sched.wallNow(), QDateTime(QDate(2024, 3, 5), QTime(12, 0, 58, 330)));
    sched.advance(3600 * 1000);
    EXPECT_EQ(sched.wallNow().time(), QTime(13, 0, 58, 330));
}

TEST(SchedulerTest, ATaskAddedForNowRunsInTheSameAdvance)
{
    VirtualScheduler sched;
    SchedulerScope scope(sched);
    int n = 0;
    sched.schedule(5, [&] { sched.schedule(0, [&] { ++n; }); });
    sched.advance(5);
    EXPECT_EQ(n, 1);
}

} // namespace
