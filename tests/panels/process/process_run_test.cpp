// A process run through the whole program against the simulated instrument: started with the front panel's
// keys, heated and held by the instrument, ended by itself; the live curve gets one sample per poll, its end
// mark a whole number of minutes after its start mark, and it turns unsaved as the rules say.
#include "instrument_sim.h"
#include "panels/process/BlockFrontPanel.h"
#include "panels/process/front_panel_rules.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <set>
#include "support/chart_probe.h"

namespace {

struct ProcessRun : ::testing::Test {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    // Per poll that went out: its 5-s slot and the points of each block's curve at that moment.
    std::vector<qint64> pollSlots;
    std::array<std::vector<int>, 2> pointsAtPoll;
    bool recording = false;

    TfrmMain& m() { return h.main(); }
    BlockFrontPanel& panel(int b) { return *m().areas().frontPanels[size_t(b)]; }
    ProcessChart& chart(int b) { return *m().areas().blockChart[size_t(b)]; }
    CurveState& curve(int b) { return m().session().curve(b == 0 ? Curve::B1 : Curve::B2); }

    void startWith(InstrumentKind kind)
    {
        sim = &h.createWithInstrument(kind, "COM1", [this](const QByteArray& bytes) {
            if (recording && bytes == "\x02oh\r") {
                pollSlots.push_back((h.sched.wallNow().toSecsSinceEpoch() + 2) / 5);
                for (int b = 0; b < 2; ++b)
                    pointsAtPoll[size_t(b)].push_back(chart(b).lines().curve->Count());
            }
        });
        h.sched.advance(20000);
        ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    }
    // Chooses a set temperature and a time with the panel's keys and presses OK.
    void startProcess(int b, int tempPresses, int timePresses)
    {
        BlockFrontPanel& p = panel(b);
        ASSERT_TRUE(p.spb_ok->isEnabled());
        for (int i = 0; i < timePresses; ++i)
            p.spb_czas->click();
        for (int i = 0; i < tempPresses; ++i)
            p.spb_temp->click();
        p.spb_ok->click();
    }
    // Runs until both of `blocks` ended (state 3) or `maxMs` passed, in steps of a second.
    void runToEnd(int blocks, std::int64_t maxMs)
    {
        const std::int64_t end = h.sched.monoNow() + maxMs;
        const auto ended = [&] {
            for (int b = 0; b < blocks; ++b)
                if (m().session().blocks[size_t(b)].State != 3)
                    return false;
            return true;
        };
        while (!ended() && h.sched.monoNow() < end)
            h.sched.advance(1000);
        // The reply to the last poll.
        h.sched.advance(2000);
        recording = false;
    }
    // One sample between one poll and the next, none elsewhere; every poll in a slot of its own.
    void expectOneSamplePerPoll(int b, int finalPoints)
    {
        SCOPED_TRACE(b);
        const std::vector<int>& at = pointsAtPoll[size_t(b)];
        ASSERT_GT(at.size(), 100u);
        for (size_t i = 1; i < at.size(); ++i)
            ASSERT_EQ(at[i] - at[i - 1], 1) << "poll " << i;
        EXPECT_EQ(finalPoints - at.back(), 1);
        EXPECT_EQ(std::set<qint64>(pollSlots.begin(), pollSlots.end()).size(), pollSlots.size());
    }
    // The end mark lies a whole number of minutes (12 samples) after the start mark, near the planned time.
    void expectMarks(int b, int heldMinutes)
    {
        SCOPED_TRACE(b);
        const ProcessChart& c = chart(b);
        ASSERT_TRUE(c.state().StartMark && c.state().EndMark);
        const double span = *c.state().EndMark - *c.state().StartMark;
        EXPECT_EQ(std::fmod(span, 12.0), 0.0) << span;
        // The clock runs from the start: heating, then the held time.
        EXPECT_GE(span, heldMinutes * 12);
        EXPECT_LE(span, (heldMinutes + 4) * 12);
        EXPECT_LE(*c.state().EndMark, c.lines().curve->Count());
        EXPECT_EQ(panel(b).edi_p_czas->text(), frontpanel::End);
    }
};

TEST_F(ProcessRun, FirstFamilyBlockFromTheKeysToItsEnd)
{
    startWith(InstrumentKind::FirstFamily);
    // The idle curve's first sample started its 5 minutes.
    ASSERT_FALSE(curve(0).Unsaved);
    ASSERT_NE(curve(0).Since, UnsavedSinceReset());
    recording = true;
    startProcess(0, 2, 1);
    EXPECT_EQ(panel(0).edi_p_temp->text(), "50 °C");
    EXPECT_EQ(panel(0).edi_p_czas->text(), "00:10");
    // The start emptied the chart and asked nothing; the started process's first sample marks the new curve
    // unsaved: a process gets no five minutes.
    for (int i = 0; i < 100 && !(m().session().blocks[0].State == 1 && chart(0).lines().curve->Count() == 1); ++i)
        h.sched.advance(100);
    ASSERT_EQ(chart(0).lines().curve->Count(), 1);
    EXPECT_TRUE(curve(0).Unsaved);
    h.sched.advance(6000);
    ASSERT_EQ(sim->model().blocks[0].state, 1);
    ASSERT_EQ(m().session().blocks[0].State, 1);
    runToEnd(1, 20 * 60000);
    ASSERT_EQ(sim->model().blocks[0].state, 3);
    ASSERT_EQ(m().session().blocks[0].State, 3);

    expectOneSamplePerPoll(0, chart(0).lines().curve->Count());
    expectMarks(0, 10);
    EXPECT_TRUE(curve(0).Unsaved);
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
}

TEST_F(ProcessRun, AnEndInStateThreeMarksASavedCurveUnsavedAtOnce)
{
    startWith(InstrumentKind::FirstFamily);
    startProcess(0, 1, 1);
    h.sched.advance(9 * 60000);
    ASSERT_EQ(m().session().blocks[0].State, 2);
    // Saved after every sample of the hold, as a save leaves the flag: down, its 5 minutes not started.
    const std::int64_t until = h.sched.monoNow() + 10 * 60000;
    while (m().session().blocks[0].State != 3 && h.sched.monoNow() < until) {
        curve(0).Unsaved = false;
        curve(0).Since = UnsavedSinceReset();
        h.sched.advance(1000);
    }
    ASSERT_EQ(m().session().blocks[0].State, 3);
    h.sched.advance(1000); // the rest of the end's reply
    // Raised by the end's own reply, not 5 minutes after the save.
    EXPECT_TRUE(curve(0).Unsaved);
    EXPECT_TRUE(chart(0).state().EndMark.has_value());
    h.sched.advance(30000);
    EXPECT_TRUE(curve(0).Unsaved);
}

TEST_F(ProcessRun, SecondFamilyBothBlocksAtOnce)
{
    startWith(InstrumentKind::SecondFamily);
    recording = true;
    startProcess(0, 2, 1); // 50 °C, 10 minutes
    startProcess(1, 1, 1); // 37 °C, 10 minutes: heats sooner, ends first
    EXPECT_EQ(panel(1).edi_p_temp->text(), "37 °C");
    h.sched.advance(11000);
    ASSERT_EQ(sim->model().blocks[0].state, 1);
    ASSERT_EQ(sim->model().blocks[1].state, 1);
    runToEnd(2, 20 * 60000);
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(sim->model().blocks[size_t(b)].state, 3) << b;
        expectOneSamplePerPoll(b, chart(b).lines().curve->Count());
        expectMarks(b, 10);
        EXPECT_TRUE(curve(b).Unsaved) << b;
    }
    // Each block's curve is its own: block 2 held a lower temperature.
    EXPECT_LT(chart(1).lines().curve->MaxY(), chart(0).lines().curve->MaxY());
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
}

TEST_F(ProcessRun, TheTimeAxisBetweenTheOKKeyAndTheFirstSampleNumbersNoSamples)
{
    startWith(InstrumentKind::FirstFamily);
    const auto shown = [&] {
        probe(chart(0)).chart.grab();
        QStringList texts;
        for (const auto& l : chart(0).view().BottomAxis().labelsShown())
            texts << l.text;
        return texts;
    };
    ASSERT_FALSE(shown().isEmpty()); // the idle curve's times
    startProcess(0, 2, 1);
    ASSERT_TRUE(chart(0).lines().curve->isEmpty());
    EXPECT_EQ(shown(), QStringList{});
    while (chart(0).lines().curve->isEmpty())
        h.sched.advance(100);
    EXPECT_EQ(shown(), QStringList{"00:00"});
}

TEST_F(ProcessRun, AStatusReadBesideThePollAddsNoSecondSampleToItsSlot)
{
    startWith(InstrumentKind::FirstFamily);
    startProcess(0, 1, 1);
    h.sched.advance(30000);
    const int before = chart(0).lines().curve->Count();
    const long long clock = chart(0).state().SampleClock;
    // A read of the status right after the poll (the parameter panels' read-back does this): its reply still
    // marks, but the slot keeps one point and the curve's clock one step.
    while (m().link().pollSlotTime() == chart(0).state().SampledSlot)
        h.sched.advance(100);
    h.sched.advance(1500); // the poll's reply
    m().link().RequestStatus();
    h.sched.advance(1500);
    EXPECT_EQ(chart(0).lines().curve->Count(), before + 1);
    EXPECT_EQ(chart(0).state().SampleClock, clock + 5);
}

} // namespace
