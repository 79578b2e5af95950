// The simulator on a loopback line: request framing, 2400-baud pacing on virtual time, and the faults.
#include <algorithm>
#include "sim_support.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The expected replies come from a separate first-family model asked directly, so each test
// compares the bytes on the line with what the model itself answers; built once, before any test
// runs.
const QByteArray rkStatus = InstrumentModel(InstrumentKind::FirstFamily).answer("oh", 0);
const QByteArray rkService = InstrumentModel(InstrumentKind::FirstFamily).answer("os", 0);

} // namespace

TEST(SimLine, IdentificationOfEachKind)
{
    const struct {
        InstrumentKind kind;
        QByteArray reply;
    } cases[] = {
        {InstrumentKind::FirstFamily, QByteArray("\x02rrk\r\n\x03")},
        {InstrumentKind::SecondFamily, QByteArray("\x02rr7\r\n\x03")},
        {InstrumentKind::Thermometer, QByteArray("\x02th\r\n")},
    };
    // A fresh line for each kind, so requests() holds only this case's request, recorded without
    // its STX and CR.
    for (const auto& c : cases) {
        SimLine line(c.kind);
        EXPECT_EQ(line.ask("i"), c.reply);
        EXPECT_EQ(line.sim.requests(), QList<QByteArray>{"i"});
    }
}

TEST(SimLine, RepliesArePacedAt2400BaudInChunks)
{
    // The three pairs give 240 characters a second, ten bits each at 2400 baud, so a single
    // character takes about 4.17 ms.
    EXPECT_EQ(InstrumentSim::transmitMs(1), 4);
    EXPECT_EQ(InstrumentSim::transmitMs(24), 100);
    EXPECT_EQ(InstrumentSim::transmitMs(240), 1000);

    // The request itself, STX "os" CR, is on the wire first: the instrument answers once its CR is in.
    const std::int64_t request = InstrumentSim::transmitMs(4);
    // The delay is set to zero so that every arrival time below is wire time only.
    for (int chunk : {1, 8, 64}) {
        SimLine line(InstrumentKind::FirstFamily);
        line.sim.setResponseDelayMs(0);
        line.sim.setChunkSize(chunk);
        EXPECT_EQ(line.ask("os"), rkService);
        const int n = int(rkService.size());
        // The reply comes in ceil(n / chunk) arrivals, for example (20 + 8 - 1) / 8 = 3 for a
        // 20-byte reply in chunks of 8.
        ASSERT_EQ(line.arrivals.size(), (n + chunk - 1) / chunk) << chunk;
        // A chunk arrives when its last byte is through; with chunk 64, larger than the reply, the
        // first arrival is the whole reply.
        EXPECT_EQ(line.arrivals.first().first, request + InstrumentSim::transmitMs(std::min(chunk, n)));
        // Chunking adds no time: the last byte arrives after the whole reply's wire time, whatever
        // the chunk size.
        EXPECT_EQ(line.arrivals.last().first, request + InstrumentSim::transmitMs(n)); // about 4.17 ms a character
        // Every chunk but the last is full; only the last may be short.
        for (int i = 0; i + 1 < line.arrivals.size(); ++i)
            EXPECT_EQ(line.arrivals[i].second.size(), chunk);
    }
}

TEST(SimLine, ResponseDelayAndABusyLineHoldTheNextReplyBack)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.setResponseDelayMs(30);
    line.send("os");
    // The expected time holds one request time and one 30 ms delay: the second request and its
    // delay pass while the first reply is still on the wire.
    line.send("oh"); // asked at once: its reply waits until the first is through
    line.sched.advance(5000);
    EXPECT_EQ(line.got, rkService + rkStatus);
    EXPECT_EQ(line.arrivals.last().first, InstrumentSim::transmitMs(4) + 30 + InstrumentSim::transmitMs(rkService.size()) +
                                              InstrumentSim::transmitMs(rkStatus.size()));
}

TEST(SimLine, TheDefaultDelayBeforeTheFirstByteIsTwentyToFiftyMillisecondsAndVaries)
{
    SimLine line(InstrumentKind::Thermometer);
    QList<std::int64_t> delays;
    // Forty replies on one line, so the delay can show both ends of its range.
    for (int k = 0; k < 40; ++k) {
        line.ask("r", 1000);
        ASSERT_FALSE(line.arrivals.isEmpty());
        // Time from the request being written to the first chunk's arrival.
        const std::int64_t firstChunk = line.arrivals.first().first - line.sent;
        // Less the request's wire time (STX "r" CR) and the first chunk's.
        delays << firstChunk - InstrumentSim::transmitMs(3)
                      - InstrumentSim::transmitMs(std::min<qsizetype>(line.sim.chunkSize(), line.got.size()));
    }
    const auto [lo, hi] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_GE(*lo, 20);
    EXPECT_LE(*hi, 50);
    // A constant delay would pass the two bounds, so the spread must also exceed 10 ms.
    EXPECT_GT(*hi - *lo, 10) << "the delay should vary from reply to reply";
}

TEST(SimLine, RequestArrivingInPiecesIsAnsweredOnceItsCrIsIn)
{
    SimLine line(InstrumentKind::FirstFamily);
    // Bytes before the STX, \x13 among them, are dropped, and an empty write changes nothing; 50
    // ms between pieces shows that no answer comes before the CR.
    for (const char* piece : {"\x13noise\x02", "o", "", "h"}) {
        line.port.write(piece);
        line.sched.advance(50);
    }
    EXPECT_TRUE(line.got.isEmpty());
    line.port.write("\r");
    line.sched.advance(2000);
    EXPECT_EQ(line.got, rkStatus);
    EXPECT_EQ(line.sim.requests(), QList<QByteArray>{"oh"});

    // Without its STX a frame is noise: no answer.
    line.got.clear();
    // The CR ends a frame, but with no STX in front of it nothing is answered.
    line.port.write("oh\r");
    line.sched.advance(2000);
    EXPECT_TRUE(line.got.isEmpty());
}

TEST(SimLine, TableWrittenThroughThePortReadsBackChanged)
{
    SimLine line(InstrumentKind::SecondFamily);
    EXPECT_EQ(line.ask("zm385"), QByteArray("\x02ok\r\n\x03"));
    EXPECT_EQ(line.ask("zt9us42"), QByteArray("\x02ok\r\n\x03"));
    // The lines are counted from the first one after the STX, so rows[3] is the line numbered 03.
    const QStringList rows = replyLines(line.ask("ot"));
    EXPECT_EQ(rows[3], "03:85 u m");
    EXPECT_EQ(rows[9], "09:42 u s");
}

TEST(SimLine, StatusPolledEveryFiveSecondsShowsTheTemperatureRising)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.ask("zh1201"); // 65 degrees, 30 minutes
    double last = 0;
    for (int poll = 0; poll < 12; ++poll) {
        // Each poll lets 5000 ms of virtual time pass, so twelve polls cover one minute of
        // heating.
        const QStringList s = replyLines(line.ask("oh", 5000));
        // The text after "t = " is taken from the first line that holds it; a missing line reads
        // as 0.0, which fails the rising check.
        const double t = s.filter("t = ").value(0).mid(4).toDouble();
        EXPECT_GT(t, last);
        last = t;
    }
    // After one minute the block is warmer than 30 degrees but still short of its 65-degree
    // target.
    EXPECT_GT(last, 30.0);
    EXPECT_LT(last, 65.0);
}

TEST(SimFaults, SilenceLeavesOnlyTheMatchingRequestUnanswered)
{
    SimLine line(InstrumentKind::FirstFamily);
    // The fault matches only "oh" requests, so "os" does not use it up.
    line.sim.injectFault(SimFault::silence("oh"));
    EXPECT_EQ(line.ask("os"), rkService);
    EXPECT_TRUE(line.ask("oh").isEmpty());
    EXPECT_EQ(line.ask("oh"), rkStatus);
    // The fault acts once: the second "oh" is answered and no fault is left.
    EXPECT_EQ(line.sim.pendingFaults(), 0);
}

TEST(SimFaults, UnansweredWritesAreNotCarriedOut)
{
    // Whether the reply is missing, garbled or belongs to another request, the write is not
    // carried out, so the buzzer stays on.
    for (SimFault f : {SimFault::silence(), SimFault::garbage(), SimFault::wrongReply("os")}) {
        SimLine line(InstrumentKind::FirstFamily);
        line.sim.injectFault(f);
        line.ask("zo0");
        EXPECT_TRUE(line.sim.model().buzzer) << int(f.kind);
    }
}

TEST(SimFaults, RefusedWriteIsAnsweredAndNotCarriedOut)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.injectFault(SimFault::answerNd("zo"));
    line.sim.injectFault(SimFault::answerEr("zf"));
    // A refused write gets "er" or "nd" and changes nothing: the serial stays T240001 and the
    // buzzer stays on.
    EXPECT_EQ(line.ask("zfT249999"), QByteArray("\x02" "er\r\n\x03"));
    EXPECT_EQ(line.ask("zo0"), QByteArray("\x02" "nd\r\n\x03"));
    EXPECT_TRUE(line.sim.model().buzzer);
    EXPECT_EQ(line.sim.model().serial, "T240001");
    // Each fault acts once, so the next "zo0" is carried out and turns the buzzer off.
    EXPECT_EQ(line.ask("zo0"), QByteArray("\x02" "ok\r\n\x03"));
    EXPECT_FALSE(line.sim.model().buzzer);
}

TEST(SimFaults, TheNthMatchingRequestLosesItsAnswer)
{
    SimLine line(InstrumentKind::FirstFamily);
    // dropAnswer counts only requests that start with "z"; silence with no request named counts
    // every request.
    line.sim.injectFault(SimFault::dropAnswer("z").onNth(2));
    line.sim.injectFault(SimFault::silence().onNth(4));
    EXPECT_FALSE(line.ask("zo0").isEmpty()); // 1st request, 1st write
    EXPECT_FALSE(line.ask("oh").isEmpty());  // 2nd request
    EXPECT_TRUE(line.ask("zfT249999").isEmpty()); // 2nd write: done, its answer lost
    EXPECT_EQ(line.sim.model().serial, "T249999");
    // The fourth request is silenced and not carried out, so the serial keeps the value set by the
    // second write.
    EXPECT_TRUE(line.ask("zfT240005").isEmpty()); // 4th request: not done either
    EXPECT_EQ(line.sim.model().serial, "T249999");
    EXPECT_EQ(line.sim.pendingFaults(), 0);
    EXPECT_EQ(line.ask("os"), QByteArray(rkService).replace("T240001", "T249999"));
}

TEST(SimFaults, AlteredAnswerCarriesALineTheInstrumentNeverSends)
{
    SimLine line(InstrumentKind::FirstFamily);
    // Only the named line changes, and only in the first matching reply.
    line.sim.injectFault(SimFault::alter("ot", "05:120 u m", "16:12x u m"));
    const QByteArray table = line.sim.model().answer("ot", 0);
    EXPECT_EQ(line.ask("ot"), QByteArray(table).replace("05:120", "16:12x"));
    EXPECT_EQ(line.ask("ot"), table);
}

TEST(SimFaults, GarbageReplacesTheAnswer)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.injectFault(SimFault::garbage());
    EXPECT_EQ(line.ask("oh"), SimFault::defaultGarbage());
    // The default garbage ends like a block reply, with CR LF ETX.
    EXPECT_TRUE(SimFault::defaultGarbage().endsWith("\r\n\x03"));
    line.sim.injectFault(SimFault::garbage({}, "\x7F\x7F"));
    // The given bytes replace the whole reply.
    EXPECT_EQ(line.ask("oh"), QByteArray("\x7F\x7F"));
}

TEST(SimFaults, SplitReplyPausesAfterTheGivenByte)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.setResponseDelayMs(0); // the test counts milliseconds from the request
    line.sim.setChunkSize(64);
    line.sim.injectFault(SimFault::splitAt(5, 100));
    EXPECT_EQ(line.ask("oh"), rkStatus);
    ASSERT_GE(line.arrivals.size(), 2);
    EXPECT_EQ(line.arrivals[0].second, rkStatus.left(5));
    const std::int64_t request = InstrumentSim::transmitMs(4); // STX "oh" CR
    EXPECT_EQ(line.arrivals[0].first, request + InstrumentSim::transmitMs(5));
    // After the first five bytes the line pauses 100 ms, then a full 64-byte chunk is timed.
    EXPECT_EQ(line.arrivals[1].first, request + InstrumentSim::transmitMs(5) + 100 + InstrumentSim::transmitMs(64));
}

TEST(SimFaults, ALateReplyComesAfterItsDelayAndInFrontOfWhatWasAskedMeanwhile)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.setResponseDelayMs(0);
    line.sim.injectFault(SimFault::late(12000, "os"));
    // Nothing arrives within 11000 ms, because the reply is held back 12000 ms.
    EXPECT_TRUE(line.ask("os", 11000).isEmpty());
    // The late reply arrives during the next request's window, ahead of that request's own answer.
    EXPECT_EQ(line.ask("i", 3000), rkService + InstrumentModel(InstrumentKind::FirstFamily).answer("i", 0));
    // The times are taken from the scheduler's start, so the late reply comes no earlier than
    // 12000 ms after the "os" was sent.
    EXPECT_GE(line.arrivals.first().first, 12000);
}

TEST(SimFaults, MergedReplyComesWithTheNextOne)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.injectFault(SimFault::mergeWithNext("os"));
    // The held reply goes out only together with the reply to the next request.
    EXPECT_TRUE(line.ask("os").isEmpty());
    EXPECT_EQ(line.ask("oh"), rkService + rkStatus);
    // One chunk straddles the two replies: the end of one and the start of the next arrive together.
    bool straddles = false;
    for (const auto& a : line.arrivals)
        straddles = straddles || a.second.contains("\x03\x02");
    EXPECT_TRUE(straddles);
}

TEST(SimFaults, WrongReplyAnswersAnotherRequest)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.injectFault(SimFault::wrongReply("os"));
    EXPECT_EQ(line.ask("oh"), rkService);
    // With no request named: the answer to the request before.
    line.sim.injectFault(SimFault::wrongReply());
    // "i" gets the reply meant for the request before it, "oh".
    EXPECT_EQ(line.ask("i"), rkStatus);
}

TEST(SimFaults, LostLinkStaysQuietUntilRestored)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.injectFault(SimFault::lostLink("oh"));
    // Requests before the trigger are answered as usual.
    EXPECT_EQ(line.ask("i"), QByteArray("\x02rrk\r\n\x03"));
    EXPECT_TRUE(line.ask("oh").isEmpty());
    EXPECT_TRUE(line.sim.linkLost());
    EXPECT_TRUE(line.ask("i").isEmpty());
    EXPECT_TRUE(line.ask("zo0").isEmpty());
    // While the link is lost, writes are not carried out either.
    EXPECT_TRUE(line.sim.model().buzzer);
    line.sim.restoreLink();
    EXPECT_EQ(line.ask("i"), QByteArray("\x02rrk\r\n\x03"));
}

TEST(SimFaults, LinkLostMidReplyDropsTheRest)
{
    SimLine line(InstrumentKind::FirstFamily);
    line.sim.setResponseDelayMs(0);
    line.send("oh");
    // Just enough time for the request and 16 characters of the reply.
    line.sched.advance(InstrumentSim::transmitMs(4) + InstrumentSim::transmitMs(16)); // the request, 16 back
    EXPECT_EQ(line.got, rkStatus.left(16));
    line.sim.loseLink();
    line.sched.advance(2000);
    // Nothing more arrives once the link is lost, however long the line runs.
    EXPECT_EQ(line.got, rkStatus.left(16));
}

TEST(SimLifetime, PendingChunksOutliveNeitherSimulatorNorPort)
{
    VirtualScheduler sched;
    SchedulerScope current(sched);
    auto port = std::make_unique<LoopbackPort>();
    port->open();
    int events = 0;
    port->OnRxChar = [&](int) { ++events; };
    {
        InstrumentSim sim(InstrumentKind::FirstFamily);
        sim.setResponseDelayMs(0);
        sim.attach(*port);
        port->write("\x02oh\r");
        // 57 ms covers the request's wire time and one chunk; destroying the simulator must cancel
        // the chunks still pending.
        sched.advance(57); // the request through, one chunk in, the rest still on its way
    }
    sched.advance(2000);
    // Exactly one receive event, from the chunk that was already in; no chunk arrives after the
    // simulator is gone, and onWrite is cleared.
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(port->onWrite);

    // A receive event queued for a port that is then destroyed must not reach OnRxChar.
    port->deliver("x"); // a receive event queued, then the port goes away
    port.reset();
    sched.advance(10);
    EXPECT_EQ(events, 1);
}
