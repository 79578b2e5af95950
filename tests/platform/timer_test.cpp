#include "platform/scheduler.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include <QApplication>
#include <QMessageBox>
#include <QEventLoop>
#include <QTimer>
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

TEST_F(TimerTest, TicksGoOnUnderABoxItsHandlerOpensAndTheRestFollowsTheBox)
{
    Timer t("t", 100);
    bool boxOpen = false;
    bool opened = false;
    std::vector<std::int64_t> underBox, afterBox;
    t.OnTimer = [&] {
        (boxOpen ? underBox : afterBox).push_back(sched.monoNow());
        if (!opened) {
            opened = true;
            // A box open for 350 ms inside the handler: the loop runs, the timer is due meanwhile.
            boxOpen = true;
            sched.advance(350);
            boxOpen = false;
        }
    };
    t.setEnabled(true);
    sched.advance(1000);
    // The box runs only the ticks of its own 350 ms; the ticks from 500 on follow it.
    EXPECT_EQ(underBox, (std::vector<std::int64_t>{200, 300, 400}));
    EXPECT_EQ(afterBox, (std::vector<std::int64_t>{100, 500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(sched.monoNow(), 1000);
}

TEST(SchedulerTest, ABoxThatOutlastsTheOuterAdvanceLeavesTimeWhereItGotTo)
{
    VirtualScheduler sched;
    SchedulerScope scope(sched);
    std::vector<std::int64_t> ran;
    sched.schedule(10, [&] { sched.advance(100); });
    sched.schedule(50, [&] { ran.push_back(sched.monoNow()); });
    sched.schedule(150, [&] { ran.push_back(sched.monoNow()); });
    sched.advance(20);
    EXPECT_EQ(ran, (std::vector<std::int64_t>{50}));
    EXPECT_EQ(sched.monoNow(), 110);
    sched.advance(40);
    EXPECT_EQ(ran, (std::vector<std::int64_t>{50, 150}));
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

// The real driver: a one-off task (a receive event, a scheduled call) that opens a box runs a nested
// loop; the timer ticks and the next receive event must still come while it is open.
TEST(QtSchedulerTest, TimersAndEventsRunUnderABoxOpenedByATask)
{
    QtScheduler sched;
    SchedulerScope scope(sched);
    QEventLoop outer;
    QEventLoop box;
    // A real deadline bounds the test: both loops end after it whatever happened.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        box.quit();
        outer.quit();
    });
    deadline.start(5000);

    Timer tick("tick", 5);
    int ticksUnderBox = 0;
    bool eventUnderBox = false;
    bool boxOpen = false;
    auto closeWhenDone = [&] {
        if (ticksUnderBox >= 3 && eventUnderBox)
            box.quit();
    };
    tick.OnTimer = [&] {
        if (boxOpen)
            ++ticksUnderBox;
        closeWhenDone();
    };
    sched.schedule(0, [&] {
        boxOpen = true;
        box.exec();
        boxOpen = false;
        outer.quit();
    });
    // A receive event due while the box is open; nothing is scheduled once the box is up.
    sched.schedule(20, [&] {
        eventUnderBox = boxOpen;
        closeWhenDone();
    });
    tick.setEnabled(true);
    outer.exec();
    tick.setEnabled(false);
    EXPECT_TRUE(deadline.isActive()) << "the box stayed open until the deadline";
    EXPECT_GE(ticksUnderBox, 3);
    EXPECT_TRUE(eventUnderBox);
}

// The real services: a notice raised by a timer while a real box is open waits for it to close, then opens by
// itself from the scheduler; the timers run under both boxes and never two boxes are on screen.
TEST(QtUiServicesTest, ANoticeRaisedUnderARealBoxOpensOnlyOnceItIsClosed)
{
    QtScheduler sched;
    SchedulerScope scope(sched);
    QtUiServices ui;
    UiScope uiScope(ui);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
        loop.quit();
    });
    deadline.start(5000);

    QStringList seen; // the text of the box on screen at each tick
    int mostOnScreen = 0, mostCounted = 0;
    Timer tick("tick", 5);
    tick.OnTimer = [&] {
        int onScreen = 0;
        QString text;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                ++onScreen;
                text = box->text();
            }
        mostOnScreen = std::max(mostOnScreen, onScreen);
        mostCounted = std::max(mostCounted, ui.boxesOpen());
        seen << text;
        if (seen.count("First") == 3)
            ui.showMessage("Second"); // a timer's notice under the box
        if (seen.count(text) == (text == "First" ? 6 : 3))
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        if (text == "Second" && seen.count(text) == 3)
            loop.quit();
    };
    sched.schedule(0, [&] { ui.messageBox("First", "Box", Buttons::Ok, MsgIcon::None); });
    tick.setEnabled(true);
    loop.exec();
    tick.setEnabled(false);
    EXPECT_TRUE(deadline.isActive()) << "a box stayed open until the deadline";
    EXPECT_EQ(mostOnScreen, 1);
    EXPECT_EQ(mostCounted, 1);
    EXPECT_EQ(seen.count("Second"), 3);
    // Nothing of the second box before the first closed.
    EXPECT_LT(seen.lastIndexOf("First"), seen.indexOf("Second"));
    EXPECT_EQ(ui.boxesOpen(), 0);
}

} // namespace
