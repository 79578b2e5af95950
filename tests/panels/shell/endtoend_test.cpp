// The whole program against the simulated instrument: it finds the instrument by itself, sets the window
// up for its type, reads its data under the progress window and polls it.
#include "panels/shell/TfrmAutowykrywanie.h"
#include "support/family_names.h"
#include "panels/dialogs/TfrmPasek.h"
#include "instrument_sim.h"
#include "support/program_fixture.h"
#include <QDir>
#include <gtest/gtest.h>
#include "support/link_probe.h"

namespace {

// Each test runs once per instrument kind. `sim` stays null until `startWithInstrumentOn` runs, so
// every test must call it before `count` or any use of the simulator.
struct EndToEnd : ::testing::TestWithParam<InstrumentKind> {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;

    TfrmMain& m() { return h.main(); }
    Link& link() { return m().link(); }

    void startWithInstrumentOn(const QString& portName)
    {
        // The harness creates the simulator and owns it; the fixture keeps only a pointer into it.
        sim = &h.createWithInstrument(GetParam(), portName);
    }
    // Counts the requests the simulator received whose bytes equal `body` exactly. A request that
    // only starts with `body` is not counted.
    int count(const QByteArray& body) const
    {
        int n = 0;
        for (const QByteArray& r : sim->requests())
            n += r == body;
        return n;
    }
};

TEST_P(EndToEnd, FindsIdentifiesReadsAndPolls)
{
    startWithInstrumentOn("COM2");
    // Twenty seconds of virtual time has to cover finding the port, identifying the instrument and
    // the reads queued for its type.
    h.sched.advance(20000);
    const InstrumentKind kind = GetParam();
    // The captions are compared byte for byte, including the trailing space in the first family's
    // caption.
    const char* caption = kind == InstrumentKind::Thermometer ? "TEVRALUX Q-Lin"
                          : kind == InstrumentKind::FirstFamily ? "TEVRALUX RK/ RK5/ RLK "
                                                                : "TEVRALUX R7 / R8";
    EXPECT_EQ(h.program->frmAutowykrywanie->FoundPort, "COM2");
    EXPECT_EQ(m().windowTitle(), caption);
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    EXPECT_TRUE(link().online());
    EXPECT_EQ(link().onlineB2(), kind == InstrumentKind::SecondFamily);
    EXPECT_EQ(link().typeTh(), kind == InstrumentKind::Thermometer);
    EXPECT_EQ(link().typeRk(), kind == InstrumentKind::FirstFamily);
    EXPECT_EQ(link().typeR7(), kind == InstrumentKind::SecondFamily);
    EXPECT_EQ(control<QWidget>(m(), "pan_thermo")->isVisible(), kind == InstrumentKind::Thermometer);
    EXPECT_EQ(control<QWidget>(m(), "pan_dralo")->isVisible(), kind != InstrumentKind::Thermometer);
    EXPECT_EQ(control<QWidget>(m(), "pan_b2_proces")->isVisible(), kind == InstrumentKind::SecondFamily);
    EXPECT_FALSE(control<QWidget>(m(), "panOffline")->isVisible());
    // The watchdog interval depends on the family: 10000 ms for the second family and 5000 ms for
    // the other two kinds.
    EXPECT_EQ(probe(link()).tim_TimeOut.Interval(), kind == InstrumentKind::SecondFamily ? 10000 : 5000);
    // The queued reads were answered and the progress window closed.
    EXPECT_FALSE(h.program->frmPasek->isVisible());
    // Both buffers being empty means no read or write is still waiting for an answer.
    EXPECT_TRUE(probe(link()).memBufor_odczytu.isEmpty() && probe(link()).memBufor_zapisu.isEmpty());
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();

    // Polling: one request per 5-second slot.
    const QByteArray poll = kind == InstrumentKind::Thermometer ? "r" : "oh";
    // The baseline is taken after set-up, so polls sent during identification are not counted.
    const int before = count(poll);
    EXPECT_TRUE(link().polling());
    h.sched.advance(60000);
    // 60000 ms divided into 5000 ms slots gives 12 polls.
    EXPECT_EQ(count(poll) - before, 12);
}

TEST_P(EndToEnd, ALostLinkGoesOffAndComesBackByItself)
{
    startWithInstrumentOn("COM2");
    h.sched.advance(20000);
    ASSERT_TRUE(link().online());
    sim->loseLink();
    // Twenty-five seconds of silence is longer than either watchdog interval checked in the first
    // test, so the link has to drop.
    h.sched.advance(25000);
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "OFF");
    EXPECT_FALSE(link().online());
    sim->restoreLink();
    // Thirty seconds gives the program time to find and identify the instrument again without any
    // help.
    h.sched.advance(30000);
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    EXPECT_TRUE(link().online());
    EXPECT_TRUE(link().polling());
}

TEST_P(EndToEnd, ARepeatedIdentificationWritesTheUnsavedCurveByItselfAndAsksNothing)
{
    // The thermometer's own curve, or block 1's; each in its family's folder.
    const InstrumentKind kind = GetParam();
    const Curve curve = kind == InstrumentKind::Thermometer ? Curve::Th : Curve::B1;
    const QString folder = h.appDir + (kind == InstrumentKind::Thermometer ? "TQ_data"
                                       : kind == InstrumentKind::FirstFamily ? "TRK_data"
                                                                              : "TR7_data");
    const QString pattern = kind == InstrumentKind::Thermometer ? "TH_*.dbq" : "B1_*.dbd";
    startWithInstrumentOn("COM2");
    h.sched.advance(20000);
    ASSERT_TRUE(link().online());
    // The curve is marked unsaved only after the first identification, so only the repeated
    // identification meets an unsaved curve.
    m().session().curve(curve).Unsaved = true;
    const QString caption = m().windowTitle();
    // Marks where the calls made during the reconnect begin.
    const size_t callsBefore = h.ui.calls.size();

    // The link goes down and comes back: the new identification asks nothing; the curve goes to its file
    // and the set-up and the polls go on at once.
    sim->loseLink();
    h.sched.advance(25000);
    sim->restoreLink();
    h.sched.advance(30000);
    const QStringList files = QDir(folder).entryList({pattern}, QDir::Files);
    EXPECT_EQ(files.size(), 1) << folder.toStdString();
    std::vector<ScriptedUi::Call> calls(h.ui.calls.begin() + std::ptrdiff_t(callsBefore), h.ui.calls.end());
    // Exactly one call is allowed, and it must be the notice about the file; any question would
    // add a call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ScriptedUi::Kind::Message);
    // The `isEmpty` guard is needed because `value(0)` on an empty list gives an empty string, and
    // every text contains that.
    EXPECT_TRUE(!files.isEmpty() && calls[0].text.contains(files.value(0))) << calls[0].text.toStdString();
    EXPECT_FALSE(m().session().curve(curve).Unsaved);
    EXPECT_FALSE(m().session().curve(curve).QuestionOpen);
    // An unchanged caption shows that the instrument was identified as the same type.
    EXPECT_EQ(m().windowTitle(), caption);
    EXPECT_TRUE(link().online());
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    const QByteArray poll = kind == InstrumentKind::Thermometer ? "r" : "oh";
    const int before = count(poll);
    h.sched.advance(60000);
    EXPECT_EQ(count(poll) - before, 12);
}

// `FamilyWord` gives each instance its name.
INSTANTIATE_TEST_SUITE_P(EachInstrument, EndToEnd,
                         ::testing::Values(InstrumentKind::FirstFamily, InstrumentKind::SecondFamily,
                                           InstrumentKind::Thermometer), FamilyWord);

} // namespace
