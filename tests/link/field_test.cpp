// The link in the field, through the whole program and the simulator: a port that vanishes and comes
// back, a port changed under a live link, a lost identification, refused and cut-short writes.
#include "field_bench.h"
#include "link_fixture.h"
#include "panels/dialogs/TfrmPasek.h"

#include <gtest/gtest.h>
#include "support/link_probe.h"

namespace {

TEST(Field, AVanishedPortTakesTheLinkDownAndItComesBackByItself)
{
    enum class Moment { Idle, MidReply, DuringReadBack };
    struct Case {
        const char* name;
        InstrumentKind kind;
        Moment moment;
    };
    const Case cases[] = {
        {"first family, idle between polls", InstrumentKind::FirstFamily, Moment::Idle},
        {"first family, a poll's reply on its way", InstrumentKind::FirstFamily, Moment::MidReply},
        {"first family, during the read-back", InstrumentKind::FirstFamily, Moment::DuringReadBack},
        {"second family, idle", InstrumentKind::SecondFamily, Moment::Idle},
        {"thermometer, a reading on its way", InstrumentKind::Thermometer, Moment::MidReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldBench b;
        b.plug("COM2", c.kind);
        if (c.moment == Moment::DuringReadBack) {
            b.start("COM2", 0);
            ASSERT_TRUE(b.runUntil([&] { return b.state() == "ON"; }, 10000));
            b.h.sched.advance(300);
            ASSERT_FALSE(probe(b.link()).memBufor_odczytu.isEmpty()) << "the read-back should still be queued";
        } else {
            b.start("COM2");
            if (c.moment == Moment::MidReply) {
                const int polls = b.polls("COM2");
                ASSERT_TRUE(b.runUntil([&] { return b.polls("COM2") > polls; }, 6000));
                b.h.sched.advance(35); // the first characters are on their way
            }
        }
        const int interval = probe(b.link()).tim_TimeOut.Interval();
        const std::int64_t lost = b.h.sched.monoNow();
        b.h.port->vanish();
        ASSERT_TRUE(b.runUntil([&] { return b.state() == "OFF"; }, interval + 500));
        EXPECT_LE(b.h.sched.monoNow() - lost, interval);
        EXPECT_TRUE(b.offlineBoxesTicked());
        EXPECT_FALSE(b.link().online());

        // A long outage: no box of the link (the status bar says it), the port tried again quietly. A read the
        // unplug cut short says which of its reads did not complete, once.
        b.h.sched.advance(8 * interval);
        const auto linkBoxes = [&] {
            QStringList out = b.h.ui.messages();
            out.removeIf([&](const QString& m) { return m.contains(b.h.main().GetText(keys::ReadsIncomplete)); });
            return out;
        };
        EXPECT_TRUE(linkBoxes().isEmpty()) << b.h.ui.messages().join(" | ").toStdString();
        EXPECT_LE(b.h.ui.messages().size(), 1);
        EXPECT_EQ(b.state(), "OFF");

        // Back under the same name: "ON" and polling by itself.
        b.h.port->reappear();
        const std::int64_t back = b.h.sched.monoNow();
        ASSERT_TRUE(b.runUntil([&] { return b.state() == "ON"; }, interval + 2000));
        EXPECT_LE(b.h.sched.monoNow() - back, interval + 1000);
        b.h.sched.advance(20000); // the read-back
        EXPECT_TRUE(b.link().online());
        const int before = b.polls("COM2");
        b.h.sched.advance(60000);
        EXPECT_EQ(b.polls("COM2") - before, 12);
        EXPECT_TRUE(linkBoxes().isEmpty());
    }
}

TEST(Field, APortChangedInTheSetupDialogIsThePortUsedAfterwards)
{
    FieldBench b;
    InstrumentSim& block = b.plug("COM1", InstrumentKind::FirstFamily);
    InstrumentSim& thermo = b.plug("COM2", InstrumentKind::Thermometer);
    b.start("COM1");
    ASSERT_EQ(b.h.main().windowTitle(), "TEVRALUX RK/ RK5/ RLK ");
    const int opens = b.h.port->openCount;

    qsizetype blockRequests = 0;
    b.h.ui.portSetup = [](SerialSettings& s) { s.Port = "COM2"; };
    b.h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form*) {
        blockRequests = block.requests().size();
        b.h.sched.advance(20000); // the polls and the watchdog tick on under the dialog
        EXPECT_FALSE(b.h.port->isOpen()) << "the old port was reopened behind the dialog";
        EXPECT_EQ(b.h.port->openCount, opens);
        EXPECT_EQ(block.requests().size(), blockRequests);
    });
    control<QAction>(b.h.main(), "Komunikacja1")->trigger();
    EXPECT_TRUE(b.h.port->isOpen());
    EXPECT_EQ(b.h.port->openedWith().Port, "COM2");

    ASSERT_TRUE(b.runUntil([&] { return b.state() == "ON" && b.link().typeTh(); }, 15000));
    b.h.sched.advance(20000);
    EXPECT_EQ(b.h.main().windowTitle(), "TEVRALUX Q-Lin");
    EXPECT_EQ(block.requests().size(), blockRequests);
    const int before = b.polls("COM2");
    b.h.sched.advance(30000);
    EXPECT_EQ(b.polls("COM2") - before, 6);
    EXPECT_FALSE(thermo.requests().isEmpty());
    EXPECT_TRUE(b.h.ui.messages().isEmpty()) << b.h.ui.messages().join(" | ").toStdString();
}

TEST(Field, TheIdentificationAfterAnUnrecognisedLineRunsUnderTheWatchdog)
{
    FieldBench b;
    InstrumentSim& sim = b.plug("COM2", InstrumentKind::FirstFamily);
    b.start("COM2");
    // A status reply whose first line is recognised (which stops the watchdog) and whose second is not;
    // the identification sent at once after it is lost.
    sim.injectFault(SimFault::garbage("oh", "\x02" "Blok 1\r\nSomething else\r\n\x03"));
    sim.injectFault(SimFault::silence("i"));
    ASSERT_TRUE(b.runUntil([&] { return b.state() == "??"; }, 6000));
    const std::int64_t unrecognised = b.h.sched.monoNow();
    ASSERT_TRUE(b.runUntil([&] { return b.state() == "ON"; }, 12000)) << "stuck at ??";
    EXPECT_LE(b.h.sched.monoNow() - unrecognised, 5000 + 1000);
    b.h.sched.advance(20000);
    EXPECT_TRUE(b.link().polling());
}

TEST(Field, AThermometerWriteAnsweredUserModeIsDroppedAndTheUserTold)
{
    FieldBench b;
    InstrumentSim& sim = b.plug("COM2", InstrumentKind::Thermometer);
    b.start("COM2");
    ASSERT_TRUE(b.h.main().session().install.ThermoAccessCode.isEmpty()); // as shipped: the thermometer's code is not set
    Link& link = b.link();
    // The factory reset, as the thermometer panel sends it: the access code, then the write.
    b.h.ui.okBox(); // the refusal's box
    link.SendTextRequest(b.h.main().session().install.ThermoAccessCode);
    link.RestoreFactorySettings();
    link.RequestThermoD();
    b.h.sched.advance(3000);
    EXPECT_EQ(b.h.ui.messages(), QStringList{b.h.main().GetText("komunikaty", "kom34")});
    EXPECT_TRUE(probe(link).WriteReady);
    EXPECT_TRUE(sim.requests().contains("d")) << "the read after the refused write did not go";

    // Later writes go on.
    link.SendNumberCommand(1);
    b.h.sched.advance(2000);
    EXPECT_EQ(sim.model().thermo.decimals, 1);
    EXPECT_EQ(b.state(), "ON");
    EXPECT_EQ(b.h.ui.messages().size(), 1);
}

TEST(Field, AReadRefusedWithNdEndsItsBatchAsCancelledAndPollingGoesOn)
{
    for (const RefusableRead& r : RefusableReads()) {
        SCOPED_TRACE(r.request);
        FieldBench b;
        InstrumentSim& sim = b.plug("COM2", InstrumentKind::FirstFamily);
        b.start("COM2");
        Link& link = b.link();
        TfrmPasek& pasek = *b.h.program->frmPasek;
        sim.injectFault(SimFault::answerNd(r.request));
        // The refused read first, another read queued behind it: the refusal drops the rest of the batch.
        const qsizetype before = sim.requests().size();
        r.send(link);
        link.RequestCalibrationData();
        pasek.Start({}, 0); // as the owner shows it
        b.h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form*) { b.h.sched.advance(3000); })
            .okBox(); // the refusal's box, once the progress window has closed
        EXPECT_EQ(pasek.ShowModal(), mrCancel);
        EXPECT_EQ(b.h.ui.messages(), QStringList{}) << "a box opened over the progress window";
        b.h.ui.letNoticesShow();
        EXPECT_EQ(b.h.ui.messages(), QStringList{b.h.main().GetText("komunikaty", "kom03")});
        EXPECT_EQ(sim.pendingFaults(), 0);
        EXPECT_FALSE(sim.requests().mid(before).contains("ok")) << "the batch went on after the refusal";

        const int polls = b.polls("COM2");
        b.h.sched.advance(30000);
        EXPECT_GE(b.polls("COM2") - polls, 5) << "polling stopped after the refusal";
        EXPECT_EQ(b.state(), "ON");
        // Open again by the end of the poll in flight (the moment may fall inside one).
        EXPECT_TRUE(b.runUntil([&] { return probe(link).ReadReady && probe(link).WriteReady; }, 1000));
        EXPECT_EQ(b.h.ui.messages().size(), 1);

        // Reads on demand go through as before.
        link.RequestCalibrationData();
        b.h.sched.advance(3000);
        EXPECT_TRUE(sim.requests().mid(before).contains("ok"));
    }
}

TEST(Field, AWriteBatchCutShortEndsItsProgressWindowAsFailed)
{
    FieldBench b;
    InstrumentSim& sim = b.plug("COM2", InstrumentKind::FirstFamily);
    b.start("COM2");
    Link& link = b.link();
    TfrmPasek& pasek = *b.h.program->frmPasek;
    sim.injectFault(SimFault::lostLink("zt2")); // the instrument stops answering at the third row
    for (int row = 0; row < 6; ++row)
        link.WriteServiceTemperature(row, true, false, QString::number(100 + row));
    pasek.Start({}, 0); // as the owner shows it
    b.h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form*) {
        b.h.sched.advance(15000);
        sim.restoreLink();
    }).okBox(); // the box that tells the user, once the progress window has closed
    EXPECT_EQ(pasek.ShowModal(), mrAbort);
    b.h.ui.letNoticesShow();
    EXPECT_TRUE(b.h.ui.messages().contains(b.h.main().GetText("komunikaty", "kom35")));
    b.h.sched.advance(20000);
    for (const QByteArray& r : sim.requests())
        EXPECT_FALSE(r.startsWith("zt3") || r.startsWith("zt4") || r.startsWith("zt5")) << r.constData();
    EXPECT_EQ(sim.model().temps[1].value, 101);
    EXPECT_NE(sim.model().temps[3].value, 103);

    // A batch that goes through still ends with OK, once its last answer is in.
    for (int row = 3; row < 5; ++row)
        link.WriteServiceTemperature(row, true, false, QString::number(100 + row));
    pasek.Start({}, 0); // as the owner shows it
    b.h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { b.h.sched.advance(3000); });
    EXPECT_EQ(pasek.ShowModal(), mrOk);
    EXPECT_EQ(sim.model().temps[4].value, 104);
}

} // namespace
