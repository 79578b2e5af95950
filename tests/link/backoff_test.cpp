// An instrument that damages the same line on every read: after two identification reads in a row ended so,
// the link stays up and waits longer and longer before it identifies again, and tells the user once.
#include "link/watchdog.h"
#include "link_fixture.h"
#include "support/link_probe.h"

namespace {

TEST(BackOffRules, TwoFailedIdentificationReadsThenTenTwentyFortyAndSixtySeconds)
{
    EXPECT_FALSE(BacksOff(0));
    EXPECT_FALSE(BacksOff(1));
    EXPECT_TRUE(BacksOff(2));
    EXPECT_TRUE(BacksOff(9));
    const int expected[] = {10000, 20000, 40000, 60000, 60000};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(BackOffDelayMs(n), expected[n]) << n;
}

struct BackOffTest : LinkTest {
    BackOffTest()
    {
        identified();
        InstrumentSim& s = attachSim(InstrumentKind::FirstFamily);
        line = s.model().temperatureLines().value(0).toLatin1();
        damage();
        readOnIdentification([](Link& l) { l.RequestTemperatureTable(); });
    }
    void damage() { sim->injectFault(SimFault::alter("ot", line, DamagedTableLine(line)).always()); }
    int identifications() const { return int(sim->requests().count("i")); }
    int notices() const { return int(ui.messages().filter("kom_linia_nieznana").size()); }
    // Runs until the next identification's read has begun and failed (to within 10 ms).
    void untilAReadFails()
    {
        for (int i = 0; i < 20000 && link.Outcome() != BatchOutcome::Running; ++i)
            sched.advance(10);
        for (int i = 0; i < 20000 && link.Outcome() == BatchOutcome::Running; ++i)
            sched.advance(10);
    }
    // Asks for the identification and runs until the third read in a row has failed (it backs off).
    void identify()
    {
        link.RequestIdentification();
        link.StartWatchdog();
        for (int read = 0; read < 3; ++read)
            untilAReadFails();
    }
    QByteArray line;
};

TEST_F(BackOffTest, TheThirdFailureKeepsTheLinkUpAndWaitsBeforeIdentifyingAgain)
{
    identify();
    // Two reads failed and identified again (once the watchdog let the identification go); the third only
    // ends its read.
    EXPECT_EQ(identifications(), 3);
    EXPECT_EQ(sim->requests().count("ot"), 3);
    EXPECT_EQ(win.status[0], "ON");
    EXPECT_TRUE(link.typeRk());
    EXPECT_EQ(link.Outcome(), BatchOutcome::CutShort);
    EXPECT_FALSE(probe(link).tim_TimeOut.Enabled());
    ASSERT_EQ(notices(), 1);
    EXPECT_TRUE(ui.messages().last().contains("odczyt_t") && ui.messages().last().contains(DamagedTableLine(line)))
        << ui.messages().last().toStdString();
    EXPECT_TRUE(logFile("!pyt!.txt").endsWith("\"\r\nnr_pytania: 04"));

    // 10 s after the failure the identification goes, its read fails the same way: no notice again, 20 s.
    sched.advance(9900);
    EXPECT_EQ(identifications(), 3);
    sched.advance(200);
    EXPECT_EQ(identifications(), 4);
    untilAReadFails();
    sched.advance(19900);
    EXPECT_EQ(identifications(), 4);
    sched.advance(200);
    EXPECT_EQ(identifications(), 5);
    EXPECT_EQ(notices(), 1);

    // A complete identification read starts the count again: the next failure identifies at once.
    untilAReadFails();
    sim->clearFaults();
    sched.advance(42000);
    EXPECT_EQ(identifications(), 6);
    EXPECT_EQ(link.Outcome(), BatchOutcome::Done);
    damage();
    const size_t shown = win.statesShown.size();
    identify();
    EXPECT_EQ(identifications(), 9);
    EXPECT_EQ(std::count(win.statesShown.begin() + std::ptrdiff_t(shown), win.statesShown.end(), LinkState::Unrecognised), 2);
    EXPECT_EQ(notices(), 2); // the same line after a whole read is news
}

TEST_F(BackOffTest, AUsersReadThatFailsSoIsRefusedWithTheNoticeAndDoesNotIdentify)
{
    identify();
    ASSERT_EQ(identifications(), 3);
    BatchOutcome ended = BatchOutcome::None;
    link.BeginBatch([&](BatchOutcome o) { ended = o; });
    link.RequestTemperatureTable();
    link.EndBatch();
    sched.advance(2000);
    EXPECT_EQ(ended, BatchOutcome::CutShort);
    // Its owner tells it, with the notice: the link adds no box of its own.
    EXPECT_FALSE(link.OutcomeTold());
    EXPECT_TRUE(link.OutcomeMessage().contains("kom_linia_nieznana"));
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(identifications(), 3);
    EXPECT_EQ(win.status[0], "ON");
}

} // namespace
