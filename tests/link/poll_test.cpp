// The polling: one request per 5-second slot of the clock while the instrument is live.
#include "link/watchdog.h"
#include "link_fixture.h"
#include "support/link_probe.h"

namespace {

// Rounds the clock's whole seconds to the nearest multiple of 5 and keeps the milliseconds. For
// example, 58.300 becomes 1:00.300 of the next minute and 2.999 becomes 0.999. The hour and the
// day roll over: 23:59:58 becomes 00:00:00.
TEST(PollRules, SlotOfAClockTime)
{
    struct Case { QTime now; int second; QTime slot; };
    const Case cases[] = {
        {QTime(12, 0, 58, 300), 0, QTime(12, 1, 0, 300)},
        {QTime(12, 1, 1), 0, QTime(12, 1, 0)},
        {QTime(12, 0, 2, 999), 0, QTime(12, 0, 0, 999)},
        {QTime(12, 0, 3), 5, QTime(12, 0, 5)},
        {QTime(12, 0, 57), 55, QTime(12, 0, 55)},
        {QTime(12, 59, 59), 0, QTime(13, 0, 0)},
        {QTime(23, 59, 58), 0, QTime(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const PollSlotInfo s = PollSlotAt(c.now);
        EXPECT_EQ(s.second, c.second) << c.now.toString("HH:mm:ss.zzz").toStdString();
        EXPECT_EQ(s.time, c.slot) << c.now.toString("HH:mm:ss.zzz").toStdString();
    }
}

// The arguments are the two online flags followed by the three type flags. Nothing is asked while
// neither online flag is set. A block type (rk or r7) gets a status request even when th is also
// set. Th alone gets a reading, and no type at all gets an identification.
TEST(PollRules, WhatANewSlotAsksFor)
{
    struct Case { bool online, onlineB2, th, rk, r7; PollRequest expected; };
    const Case cases[] = {
        {false, false, false, true, false, PollRequest::None},
        {true, false, false, true, false, PollRequest::Status},
        {false, true, false, false, true, PollRequest::Status},
        {true, false, true, true, false, PollRequest::Status}, // the block flags decide
        {true, false, true, false, false, PollRequest::Reading},
        {true, false, false, false, false, PollRequest::Identification},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PollRequestFor(c.online, c.onlineB2, c.th, c.rk, c.r7), c.expected);
}

// A status poll goes out only when the slot differs from the last slot asked and no poll is
// queued. The value -1 means nothing has been asked yet. 43200 is 12:00:00 in seconds of the day,
// and SlotOfDay drops the milliseconds.
TEST(PollRules, AStatusRequestPerSlot)
{
    struct Case { int slot, asked; bool pollQueued, polls; };
    const Case cases[] = {
        {43200, 43195, false, true},  // a new slot
        {43200, 43200, false, false}, // a read's status request went in this slot
        {43200, 43195, true, false},  // the last slot's poll still waits behind a read
        {43200, -1, false, true},     // none asked yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(PollAsksStatus(c.slot, c.asked, c.pollQueued), c.polls) << c.slot << " " << c.asked;
    EXPECT_EQ(SlotOfDay(QTime(12, 0, 5, 999)), 43205);
}

// `at` fixes the wall clock on a set date. `tick` calls the poll timer's handler directly, with no
// wait.
struct PollTest : LinkTest {
    void at(const QTime& t) { sched.setWallClock(QDateTime(QDate(2024, 3, 5), t)); }
    void tick() { link.tim_OdczytTemperaturyTimer(); }
};

// The first tick polls at once and moves the timer to 500 ms. The state is then set to an idle
// link: group "00", ready, watchdog off. At 12:01:01 the slot 12:01:00 has already been polled, so
// nothing goes out. At 12:01:03 the slot 12:01:05 is new.
TEST_F(PollTest, FirstTickActsAndASlotIsPolledOnce)
{
    identified();
    probe(link).tim_OdczytTemperatury.setEnabled(true);
    at(QTime(12, 0, 58, 300));
    tick();
    EXPECT_EQ(probe(link).PollSlot, 0);
    EXPECT_EQ(link.pollSlotTime(), "12:01:00");
    EXPECT_EQ(sent(), frame("oh"));
    EXPECT_EQ(probe(link).tim_OdczytTemperatury.Interval(), 500);

    probe(link).LastRequestCode = "00";
    probe(link).ReadReady = true;
    probe(link).tim_TimeOut.setEnabled(false);
    at(QTime(12, 1, 1));
    tick();
    EXPECT_TRUE(sent().isEmpty());
    at(QTime(12, 1, 3));
    tick();
    EXPECT_EQ(sent(), frame("oh"));
    EXPECT_EQ(link.pollSlotTime(), "12:01:05");
}

// A thermometer's poll asks for a reading, framed as "r".
TEST_F(PollTest, ThermometerIsAskedForItsReading)
{
    identified(true);
    tick();
    EXPECT_EQ(sent(), frame("r"));
}

// The port is open and the type is set, but nothing is live. The tick sends nothing, clears panels
// 2 to 5, leaves panels 0 and 1, and sets a 200 ms interval.
TEST_F(PollTest, NothingLiveClearsTheBlockPanelsAndSendsNothing)
{
    port.open();
    probe(link).TypeRk = true;
    for (int p = 0; p <= 5; ++p)
        win.status[p] = "x";
    tick();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(win.status[0], "x");
    EXPECT_EQ(win.status[1], "x");
    for (int p = 2; p <= 5; ++p)
        EXPECT_TRUE(win.status[p].isEmpty()) << p;
    EXPECT_EQ(probe(link).tim_OdczytTemperatury.Interval(), 200);
}

// With service logging on, the first tick logs both "run" and "go" with the clock time, and the
// second logs only "run".
TEST_F(PollTest, TraceWithServiceLogging)
{
    link.setServiceLogging(true);
    at(QTime(9, 5, 2, 7));
    tick();
    tick();
    EXPECT_EQ(logFile("zegarek.log"),
              "\r\nTimer run: {09:05:02.007}\r\nTimer go: {09:05:02.007}\r\nTimer run: {09:05:02.007}");
}

// The port's write hook is wrapped so that each "oh" frame records the clock time before passing
// on to the simulator. Over an hour that must give one poll per slot, with poll i landing in the
// slot 12:00:00 + 5·i.
TEST_F(PollTest, AnHourOfPollingAsksOncePerSlot)
{
    attachSim(InstrumentKind::FirstFamily);
    identified();
    QList<QTime> asked;
    const auto toSim = port.onWrite;
    port.onWrite = [&, toSim](const QByteArray& bytes) {
        if (bytes == frame("oh"))
            asked << sched.wallNow().time();
        toSim(bytes);
    };
    at(QTime(12, 0, 0));
    probe(link).tim_OdczytTemperatury.setEnabled(true);
    sched.advance(3600 * 1000);

    ASSERT_EQ(asked.size(), 721); // the slots 12:00:00 to 13:00:00
    for (qsizetype i = 0; i < asked.size(); ++i)
        ASSERT_EQ(PollSlotAt(asked[i]).time.msecsSinceStartOfDay() / 1000, 12 * 3600 + 5 * i) << i;
    EXPECT_GE(win.recognised, 721 * 10); // every line of every status reply
    EXPECT_FALSE(probe(link).tim_TimeOut.Enabled()); // every answer came in time
}

// The status request at 12:00:04 falls in slot 12:00:05, so the tick at 12:00:05 sends nothing.
// With group "04" awaited, the 12:00:09 tick queues one "07" poll. The 12:00:13 tick is in a new
// slot but adds none while that poll waits.
TEST_F(PollTest, ASlotWhoseStatusARequestAskedGetsNoPollAndAWaitingPollIsNotRepeated)
{
    identified();
    probe(link).tim_OdczytTemperatury.setEnabled(true);
    at(QTime(12, 0, 4));
    link.RequestStatus(); // a read's status request, in the slot 12:00:05
    EXPECT_EQ(sent(), frame("oh"));
    probe(link).LastRequestCode = "00";
    probe(link).ReadReady = true;
    probe(link).tim_TimeOut.setEnabled(false);
    at(QTime(12, 0, 5));
    tick();
    EXPECT_TRUE(sent().isEmpty());

    // The link is busy: the next slot's poll waits in the queue, the one after adds none.
    probe(link).LastRequestCode = "04";
    at(QTime(12, 0, 9));
    tick();
    at(QTime(12, 0, 13));
    tick();
    EXPECT_EQ(probe(link).memBufor_odczytuP, QStringList{"07"});
    EXPECT_TRUE(sent().isEmpty());
}

// A poll is queued behind a pending read, then the read-queue pump runs. The poll is dropped when
// RequestStatus has already asked for the same slot (12:00:29 falls in 12:00:30); otherwise it is
// sent as "oh". Either way the read queue ends empty.
TEST_F(PollTest, AWaitingPollIsDroppedWhenARequestAskedItsSlotsStatusMeanwhile)
{
    for (const bool askedMeanwhile : {false, true}) {
        identified();
        probe(link).LastRequestCode = "04"; // a read's answer is awaited
        probe(link).tim_OdczytTemperatury.setEnabled(true);
        at(QTime(12, 0, askedMeanwhile ? 29 : 9));
        tick();
        ASSERT_EQ(probe(link).memBufor_odczytuP, QStringList{"07"});
        probe(link).LastRequestCode = "00";
        probe(link).ReadReady = true;
        probe(link).tim_TimeOut.setEnabled(false);
        if (askedMeanwhile) {
            link.RequestStatus(); // the read's own status request, in the same slot
            EXPECT_EQ(sent(), frame("oh"));
            probe(link).LastRequestCode = "00";
            probe(link).ReadReady = true;
        }
        probe(link).tim_TimeOut.setEnabled(false);
        link.timBufor_odczytuTimer();
        EXPECT_EQ(sent(), askedMeanwhile ? QByteArray() : frame("oh")) << askedMeanwhile;
        EXPECT_TRUE(probe(link).memBufor_odczytu.isEmpty());
    }
}

} // namespace
