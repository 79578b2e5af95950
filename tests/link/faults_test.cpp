// Faults of the line, end to end and in bulk: a table of faults the simulator injects into a live link,
// a day-long soak with random faults, and random bytes through the receive path and the parser.
#include "field_bench.h"
#include "link/parser.h"
#include "link/receive.h"
#include "link_fixture.h"

#include <QDateTime>
#include <cstdio>
#include <random>
#include <set>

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
        const int interval = b.link().tim_TimeOut.Interval();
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
    // The readings make an unsaved curve, so an identification after an outage asks whether to save it;
    // the user answers No each time.
    const auto answerNo = [&] {
        if (b.h.ui.script.empty())
            b.h.ui.answer(mrNo);
    };
    const auto watch = [&](std::int64_t ms) {
        // Steps of a second: an outage's start and end are known to within that.
        for (std::int64_t t = 0; t < ms; t += 1000) {
            answerNo();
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
    std::printf("soak: %d faults, %d outages, longest recovery %lld ms, %zu polls\n", faults, outages,
                static_cast<long long>(longest), b.pollTimes.size());
    EXPECT_FALSE(unrecovered);
    EXPECT_GT(outages, 0);
    EXPECT_LE(longest, 30000 + 5000 + 2000); // the longest hang-up, then one watchdog cycle
    EXPECT_TRUE(OnePollPerSlot(b.pollTimes, 0));
    EXPECT_GT(b.pollTimes.size(), 24u * 720 * 9 / 10);
    QStringList boxes; // anything but the curve's save question
    for (const ScriptedUi::Call& c : b.h.ui.calls)
        if ((c.kind == ScriptedUi::Kind::Message || c.kind == ScriptedUi::Kind::MessageBox) &&
            c.buttons != Buttons::YesNoCancel)
            boxes << c.text;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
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
    link.tim_TimeOut.setInterval(5000);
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
        link.TypeTh = type == 1;
        link.TypeRk = type == 2;
        link.TypeR7 = type == 3;
        link.Online = pick(2) == 0;
        link.LastRequestCode = codes[pick(int(std::size(codes)))];
        link.TestListFlag = pick(2) == 0;
        link.WriteReady = pick(2) == 0;
        if (!port.isOpen())
            port.open();

        port.deliver(bytes);
        sched.advance(pick(3) == 0 ? 5 : 20);
        ASSERT_LE(link.ReceiveBuffer.size(), MaxReceiveBuffer + 1);
        if (pick(50) == 0)
            sched.advance(6000); // the watchdog ticks now and then
        ClassifyReplyLine(bytes, {link.LastRequestCode, link.TypeTh, link.TypeRk, link.TypeR7, link.TestListFlag,
                                  pick(3), pick(2) == 0, pick(2) == 0},
                          pick(2) == 0);
        win.applied.clear();
        ui.calls.clear();
    }
}

} // namespace
