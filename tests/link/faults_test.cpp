// Faults of the line, end to end and in bulk: a table of faults the simulator injects into a live link,
// a day-long soak with random faults, and random bytes through the receive path and the parser.
#include "field_bench.h"
#include "link/parser.h"
#include "link/receive.h"
#include "link_fixture.h"
#include "panels/process/BlockFrontPanel.h"

#include <QDateTime>
#include <cstdio>
#include <random>
#include <map>
#include <set>
#include <optional>
#include <set>
#include "support/link_probe.h"

namespace {

// The 5-second slot a poll went out in, as the polling counts slots (seconds rounded to a multiple of 5).
qint64 SlotOf(const QDateTime& t) { return (t.toSecsSinceEpoch() + 2) / 5; }

// True when no slot among the polls from `from` on was polled twice.
bool OnePollPerSlot(const std::vector<QDateTime>& polls, std::size_t from)
{
    std::set<qint64> seen;
    for (std::size_t i = from; i < polls.size(); ++i)
        if (!seen.insert(SlotOf(polls[i])).second)
            return false;
    return true;
}

TEST(FaultTable, TheLinkRecoversFromEveryFaultWithinOneWatchdogCycle)
{
    struct Case {
        const char* name;
        // Injects the fault into a live link; returns when the fault has ended.
        std::function<void(FieldBench&, InstrumentSim&)> inject;
    };
    const auto consumed = [](FieldBench& b, InstrumentSim& sim) {
        ASSERT_TRUE(b.runUntil([&] { return sim.pendingFaults() == 0; }, 12000));
    };
    // A fault the next status request meets.
    const auto next = [consumed](SimFault f) {
        return [consumed, f](FieldBench& b, InstrumentSim& sim) {
            sim.injectFault(f);
            consumed(b, sim);
        };
    };
    const Case cases[] = {
        {"garbage instead of a reply", next(SimFault::garbage("oh"))},
        {"a reply split at every byte",
         [&](FieldBench& b, InstrumentSim& sim) {
             const int length = int(sim.model().answer("oh", b.h.sched.monoNow()).size());
             EXPECT_GT(length, 50);
             for (int at = 1; at < length; ++at)
                 next(SimFault::splitAt(at, 150, "oh"))(b, sim);
         }},
        {"two replies merged into one", next(SimFault::mergeWithNext("oh"))},
        {"a wrong reply", next(SimFault::wrongReply("os", "oh"))},
        {"silence", next(SimFault::silence("oh"))},
        {"hang-up and replug",
         [&](FieldBench& b, InstrumentSim&) {
             b.h.port->vanish();
             b.h.sched.advance(12000);
             b.h.port->reappear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldBench b;
        InstrumentSim& sim = b.plug("COM2", InstrumentKind::FirstFamily);
        b.start("COM2");
        c.inject(b, sim);
        const std::int64_t ended = b.h.sched.monoNow();
        const int interval = probe(b.link()).tim_TimeOut.Interval();
        // A fault the link rides out leaves it "ON"; one that takes it down is over within a cycle.
        b.runUntil([&] { return b.state() != "ON"; }, 300);
        ASSERT_TRUE(b.runUntil([&] { return b.state() == "ON"; }, interval + 2000));
        EXPECT_LE(b.h.sched.monoNow() - ended, interval + 1500);
        b.h.sched.advance(20000); // the read-back after a new identification
        const std::size_t from = b.pollTimes.size();
        b.h.sched.advance(60000);
        EXPECT_EQ(b.pollTimes.size() - from, 12u);
        EXPECT_TRUE(OnePollPerSlot(b.pollTimes, from));
        EXPECT_EQ(b.state(), "ON");
        EXPECT_TRUE(b.h.ui.messages().isEmpty()) << b.h.ui.messages().join(" | ").toStdString();
    }
}

TEST(Soak, ADayWithARandomFaultEveryFewMinutes)
{
    FieldBench b;
    InstrumentSim& sim = b.plug("COM2", InstrumentKind::Thermometer);
    b.start("COM2");
    std::mt19937 rng(20240305);
    const std::int64_t day = 24LL * 3600 * 1000;
    const std::int64_t end = b.h.sched.monoNow() + day;
    int outages = 0, faults = 0;
    std::int64_t longest = 0, downSince = -1;
    bool unrecovered = false;
    // The readings make an unsaved curve, so an identification after an outage writes it by itself, asking
    // nothing, and says so after the reply.
    const auto watch = [&](std::int64_t ms) {
        // Steps of a second: an outage's start and end are known to within that.
        for (std::int64_t t = 0; t < ms; t += 1000) {
            b.h.sched.advance(1000);
            const bool up = b.state() == "ON";
            if (!up && downSince < 0) {
                downSince = b.h.sched.monoNow();
                ++outages;
            } else if (up && downSince >= 0) {
                longest = std::max(longest, b.h.sched.monoNow() - downSince);
                downSince = -1;
            }
        }
    };
    while (b.h.sched.monoNow() < end) {
        watch(std::uniform_int_distribution<int>(60, 300)(rng) * 1000);
        ++faults;
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: sim.injectFault(SimFault::garbage("r")); break;
        case 1: sim.injectFault(SimFault::splitAt(std::uniform_int_distribution<int>(1, 10)(rng), 200, "r")); break;
        case 2: sim.injectFault(SimFault::mergeWithNext("r")); break;
        case 3: sim.injectFault(SimFault::wrongReply("#", "r")); break;
        case 4: sim.injectFault(SimFault::silence("r")); break;
        case 5:
            b.h.port->vanish();
            watch(std::uniform_int_distribution<int>(1, 30)(rng) * 1000);
            b.h.port->reappear();
            break;
        }
    }
    watch(30000);
    unrecovered = downSince >= 0;
    b.h.ui.script.clear(); // the standing No of the last step, for a question that did not come
    std::printf("soak: %d faults, %d outages, longest recovery %lld ms, %zu polls\n", faults, outages,
                static_cast<long long>(longest), b.pollTimes.size());
    EXPECT_FALSE(unrecovered);
    EXPECT_GT(outages, 0);
    EXPECT_LE(longest, 30000 + 5000 + 2000); // the longest hang-up, then one watchdog cycle
    EXPECT_TRUE(OnePollPerSlot(b.pollTimes, 0));
    EXPECT_GT(b.pollTimes.size(), 24u * 720 * 9 / 10);
    QStringList boxes; // anything but the message naming the file the curve went to
    for (const ScriptedUi::Call& c : b.h.ui.calls)
        if ((c.kind == ScriptedUi::Kind::Message || c.kind == ScriptedUi::Kind::MessageBox) &&
            !(c.kind == ScriptedUi::Kind::Message && c.text.contains("/TQ_data/TH_")))
            boxes << c.text;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

// A day of processes on a heating block with a random fault every few minutes: every status reply that
// reached the program whole adds exactly one sample to the curve since its last start, and nothing else does.
// What an outage does to the curve: while the line is down no status arrives, the watchdog ticks the block's
// Off-Line box and the curve gets nothing; when the line is back the identification writes the unsaved curve
// by itself (asking nothing), unticks the box, and the chart starts a fresh curve for the live block (and
// once more at the first status, which shows the block running). A fault the link rides out (garbage, a wrong
// reply, silence) costs that slot its sample; a reply held back and merged with the next one counts once, in
// the next slot. The identification's read-back asks for the status too, so its slot may get a second sample.
TEST(Soak, ADayOfProcessesOnAHeatingBlockGetsOneSamplePerAnsweredStatus)
{
    FieldBench b;
    InstrumentSim& sim = b.plug("COM2", InstrumentKind::FirstFamily);
    b.start("COM2");
    ProcessChart& chart = *b.main().areas().blockChart[0];
    BlockFrontPanel& panel = *b.main().areas().frontPanels[0];

    // A process started with the panel's keys: 37 °C for 10 minutes.
    panel.spb_czas->click();
    panel.spb_temp->click();
    panel.spb_ok->click();
    b.h.sched.advance(10000);
    ASSERT_EQ(b.main().session().blocks[0].State, 1);

    struct Poll {
        qint64 slot;
        int points;            // of the curve when the poll went out
        bool answered;         // its whole reply reached the program before the next poll
        bool restarted = false; // the chart started again before the next poll
    };
    std::vector<Poll> polls;
    bool lineDown = false;
    std::optional<SimFault::Kind> injected;
    double firstPoint = -1000; // a new curve shows as a new first point
    int lastState = 0;
    const auto write = b.h.port->onWrite;
    b.h.port->onWrite = [&](const QByteArray& bytes) {
        const int pending = sim.pendingFaults();
        write(bytes);
        if (bytes != "\x02oh\r")
            return;
        const bool faulted = sim.pendingFaults() < pending;
        bool answered = !lineDown && (!faulted || injected == SimFault::Kind::SplitAt);
        if (faulted && injected == SimFault::Kind::MergeWithNext)
            answered = false; // its reply comes with the next one
        // A chart start between two polls: fewer points, another first point, or the block seen starting
        // (the instrument's own start restarts the chart, also the first status after an identification).
        const double first = chart.lines().curve->isEmpty() ? -1000 : chart.lines().curve->Y(0);
        const int state = b.main().session().blocks[0].State;
        if (!polls.empty() && (chart.lines().curve->Count() < polls.back().points || first != firstPoint ||
                               ((lastState == 0 || lastState == 3) && (state == 1 || state == 2))))
            polls.back().restarted = true;
        firstPoint = first;
        lastState = state;
        polls.push_back({SlotOf(b.h.sched.wallNow()), chart.lines().curve->Count(), answered});
    };

    std::mt19937 rng(20240611);
    const std::int64_t end = b.h.sched.monoNow() + 24LL * 3600 * 1000;
    int faults = 0, starts = 0;
    const auto watch = [&](std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 1000) {
            const int before = chart.lines().curve->Count();
            // The process ended: it is started again with the instrument's own key.
            if (b.main().session().blocks[0].State == 3 && sim.model().blocks[0].state == 3) {
                sim.model().blocks[0].state = 1;
                ++starts;
            }
            b.h.sched.advance(1000);
            if (chart.lines().curve->Count() < before && !polls.empty())
                polls.back().restarted = true;
        }
    };
    while (b.h.sched.monoNow() < end) {
        watch(std::uniform_int_distribution<int>(60, 300)(rng) * 1000);
        ++faults;
        const int pick = std::uniform_int_distribution<int>(0, 5)(rng);
        switch (pick) {
        case 0: sim.injectFault(SimFault::garbage("oh")); injected = SimFault::Kind::Garbage; break;
        case 1:
            sim.injectFault(SimFault::splitAt(std::uniform_int_distribution<int>(1, 60)(rng), 200, "oh"));
            injected = SimFault::Kind::SplitAt;
            break;
        case 2: sim.injectFault(SimFault::mergeWithNext("oh")); injected = SimFault::Kind::MergeWithNext; break;
        case 3: sim.injectFault(SimFault::wrongReply("os", "oh")); injected = SimFault::Kind::WrongReply; break;
        case 4: sim.injectFault(SimFault::silence("oh")); injected = SimFault::Kind::Silence; break;
        case 5:
            lineDown = true;
            b.h.port->vanish();
            watch(std::uniform_int_distribution<int>(1, 30)(rng) * 1000);
            b.h.port->reappear();
            lineDown = false;
            break;
        }
    }
    watch(30000);

    // Samples per slot, counted between one status request and the next, wherever the chart did not start
    // again (nor just before: the first reply after a start belongs to the start).
    std::map<qint64, int> got, expected;
    int twice = 0; // status requests beside a poll in its slot (the identification's read-back)
    // A slot with a restart in it is left out whole (its samples belong partly to the old curve). After an
    // identification the next slot is left out too: the status read-back beside the poll, answered after that
    // slot's tick, is its one sample while the poll it held back comes out after it.
    std::set<qint64> restartedSlots;
    for (std::size_t i = 0; i + 1 < polls.size(); ++i)
        if (polls[i].restarted || (i > 0 && polls[i - 1].restarted)) {
            restartedSlots.insert(polls[i].slot);
            if (polls[i + 1].slot == polls[i].slot || (i > 0 && polls[i - 1].slot == polls[i].slot))
                restartedSlots.insert(polls[i].slot + 1);
        }
    for (std::size_t i = 0; i + 1 < polls.size(); ++i) {
        if (restartedSlots.count(polls[i].slot))
            continue;
        got[polls[i].slot] += polls[i + 1].points - polls[i].points;
        // One sample per answered slot, also where the identification's read-back asked beside the poll.
        expected[polls[i].slot] = std::max(expected[polls[i].slot], polls[i].answered ? 1 : 0);
    }
    for (std::size_t i = 1; i < polls.size(); ++i)
        twice += polls[i - 1].slot == polls[i].slot;
    int expectedTotal = 0, gotTotal = 0;
    QStringList wrong;
    for (const auto& [slot, n] : got) {
        expectedTotal += expected[slot];
        gotTotal += n;
        if (n != expected[slot] && wrong.size() < 10)
            wrong << QString("slot %1: %2 samples, %3 expected").arg(slot).arg(n).arg(expected[slot]);
    }
    b.h.ui.script.clear(); // the standing No of the last step, for a question that did not come
    std::printf("soak of a heating block: %d faults, %d processes, %zu status requests, %d beside a poll, "
                "samples expected %d, got %d\n",
                faults, starts + 1, polls.size(), twice, expectedTotal, gotTotal);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(" | ").toStdString();
    EXPECT_EQ(gotTotal, expectedTotal);
    EXPECT_GT(starts, 24 * 60 / 15);
    // Most of the day counts; left out are the slots around each restart (a process or an outage).
    EXPECT_GT(expectedTotal, 24 * 720 * 85 / 100);
    EXPECT_EQ(b.state(), "ON");
}

struct RandomInput : LinkTest {};

TEST_F(RandomInput, RandomAndMutatedRepliesNeverBreakTheReceivePathOrItsBound)
{
    std::mt19937 rng(1302);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Valid replies of every instrument, to mutate.
    QList<QByteArray> valid;
    for (InstrumentKind kind : {InstrumentKind::FirstFamily, InstrumentKind::SecondFamily, InstrumentKind::Thermometer}) {
        InstrumentModel model(kind);
        for (const char* body : {"i", "os", "oq", "ot", "on", "oc", "oh", "ok", "ou", "om", "r", "d", "#", "t", "3",
                                 "zt0u m100", "f"})
            valid << model.answer(body, 0);
    }
    const char* codes[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "15", "99", ""};
    port.open();
    probe(link).tim_TimeOut.setInterval(5000);
    for (int k = 0; k < 6000; ++k) {
        QByteArray bytes;
        if (pick(2) == 0) {
            const int n = pick(300);
            for (int i = 0; i < n; ++i)
                bytes += char(pick(4) == 0 ? "\x02\x03\r\n#rk"[pick(8)] : pick(256));
        } else {
            bytes = valid[pick(int(valid.size()))];
            for (int m = pick(6); m > 0 && !bytes.isEmpty(); --m) {
                const int at = pick(int(bytes.size()));
                switch (pick(4)) {
                case 0: bytes[at] = char(pick(256)); break;
                case 1: bytes.remove(at, 1 + pick(4)); break;
                case 2: bytes.insert(at, char(pick(256))); break;
                case 3: bytes += bytes.left(at); break;
                }
            }
        }
        // Any link state the parser may meet.
        const int type = pick(4);
        probe(link).TypeTh = type == 1;
        probe(link).TypeRk = type == 2;
        probe(link).TypeR7 = type == 3;
        link.MarkOnline(1, pick(2) == 0);
        probe(link).LastRequestCode = codes[pick(int(std::size(codes)))];
        probe(link).TestListFlag = pick(2) == 0;
        probe(link).WriteReady = pick(2) == 0;
        if (!port.isOpen())
            port.open();

        port.deliver(bytes);
        sched.advance(pick(3) == 0 ? 5 : 20);
        ASSERT_LE(probe(link).ReceiveBuffer.size(), MaxReceiveBuffer + 1);
        if (pick(50) == 0)
            sched.advance(6000); // the watchdog ticks now and then
        ClassifyReplyLine(bytes,
                          {probe(link).LastRequestCode, link.typeTh(), link.typeRk(), link.typeR7(),
                           probe(link).TestListFlag, pick(3), pick(2) == 0, pick(2) == 0},
                          pick(2) == 0);
        win.applied.clear();
        ui.calls.clear();
    }
}

} // namespace
