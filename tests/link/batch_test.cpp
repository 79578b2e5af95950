// A batch of requests and its outcome on the link with the simulator: done only when every request of it
// was answered, refused, cut short or not sent otherwise; the owner is told once, after the reply or tick.
#include "link_fixture.h"
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

struct BatchTest : LinkTest {
    std::vector<BatchOutcome> ended; // each call of the batch's `ended`
    bool endedInsideDispatcher = false;

    void begin()
    {
        ASSERT_TRUE(link.BeginBatch([this](BatchOutcome o) {
            ended.push_back(o);
            endedInsideDispatcher = endedInsideDispatcher || win.applying;
        }));
        win.progressVisible = true; // the owner shows the progress window
    }
    // The settings reads the settings panel makes, as one batch.
    void readBatch()
    {
        begin();
        link.RequestServiceData();
        link.RequestTemperatureTable();
        link.RequestTimeTable();
        link.EndBatch();
    }
    void settle(int ms = 8000) { sched.advance(ms); }
    // The dispatcher's case for "nd".
    void dispatchNotDone()
    {
        win.onApply = [this](const AppliedLine& a) {
            if (a.code == reply::NotDone)
                link.NotDone();
            return true;
        };
    }
};

TEST_F(BatchTest, ABatchOfReadsEndsDoneOnlyOnceItsLastAnswerIsIn)
{
    identified();
    attachSim(InstrumentKind::FirstFamily);
    readBatch();
    EXPECT_EQ(link.Outcome(), BatchOutcome::Running);
    // Poll and batch interleave: the poll is no part of it.
    probe(link).tim_OdczytTemperatury.setEnabled(true);
    while (sim->requests().size() < 3)
        sched.advance(5);
    EXPECT_TRUE(ended.empty()) << "the last read is still on its way";
    EXPECT_EQ(link.Outcome(), BatchOutcome::Running);
    settle();
    EXPECT_EQ(link.Outcome(), BatchOutcome::Done);
    EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::Done});
    EXPECT_FALSE(endedInsideDispatcher);
    EXPECT_EQ(win.closedWith, std::vector<BatchOutcome>{BatchOutcome::Done});
    EXPECT_TRUE(link.OutcomeMessage().isEmpty());
    EXPECT_FALSE(link.BeginBatch() && (link.EndBatch(), false)); // a new batch may start once one has ended
}

TEST_F(BatchTest, AReadAReplyOfTheBatchAsksForIsPartOfTheBatch)
{
    identified();
    attachSim(InstrumentKind::FirstFamily);
    // As the settings panel does: the version's reply asks for the standard identifiers.
    win.onApply = [this](const AppliedLine& a) {
        if (a.code == reply::Version)
            link.RequestStandardIds();
        return true;
    };
    QStringList appliedAtTheEnd;
    ASSERT_TRUE(link.BeginBatch([&](BatchOutcome) { appliedAtTheEnd = codes(); }));
    link.RequestServiceData();
    link.EndBatch();
    settle();
    EXPECT_EQ(link.Outcome(), BatchOutcome::Done);
    EXPECT_TRUE(appliedAtTheEnd.contains(reply::Version));
    EXPECT_TRUE(appliedAtTheEnd.contains(reply::LinearId)) << "the batch ended before the identifiers it asked for were in";
}

TEST_F(BatchTest, ASecondBatchCannotStartWhileOneRuns)
{
    identified();
    attachSim(InstrumentKind::FirstFamily);
    readBatch();
    EXPECT_FALSE(link.BeginBatch());
    settle();
    EXPECT_EQ(link.Outcome(), BatchOutcome::Done);
}

TEST_F(BatchTest, NothingOutstandingEndsTheBatchAtEndBatch)
{
    identified();
    begin();
    link.EndBatch();
    EXPECT_EQ(link.Outcome(), BatchOutcome::Done);
    EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::Done});
}

TEST_F(BatchTest, ErToAWriteOfTheBatchStopsItThereAndNamesTheFieldAndTheFieldsWrittenBefore)
{
    identified();
    struct Case {
        const char* refused;
        qsizetype sent;
        QString message;
    } cases[] = {
        {"zm0", 1, "kom_er_pole T1.\r\nkom_er_nic"},
        {"zo1", 4, "kom_er_pole Buzzer.\r\nkom_er_przed T1, T2."}, // a field of two writes is named once
        {"zm1", 5, "kom_er_pole T2.\r\nkom_er_przed T1, T2, Buzzer."},
    };
    InstrumentSim& sim = attachSim(InstrumentKind::FirstFamily);
    for (const Case& c : cases) {
        sim.injectFault(SimFault::answerEr(c.refused));
        const qsizetype from = sim.requests().size();
        ended.clear();
        begin();
        link.LabelWrites("T1");
        link.WriteUserTemperature(0, "37");
        link.WriteUserCalibrationValue(1, 0, "370");
        link.LabelWrites("T2");
        link.WriteTestValue(1, 0, "371");
        link.LabelWrites("Buzzer");
        link.WriteBuzzer(true);
        link.LabelWrites("T2");
        link.WriteUserTemperature(1, "50");
        link.WriteUserTemperature(2, "60");
        link.EndBatch();
        settle();
        // Nothing after the refused write went: the queue of the batch was dropped with it.
        const QList<QByteArray> sent = sim.requests().mid(from);
        EXPECT_EQ(sent.size(), c.sent) << c.refused;
        EXPECT_TRUE(sent.last().startsWith(c.refused)) << sent.last().toStdString();
        EXPECT_EQ(link.Outcome(), BatchOutcome::Refused) << c.refused;
        EXPECT_EQ(link.OutcomeMessage(), c.message);
        EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::Refused});
        EXPECT_FALSE(endedInsideDispatcher);
    }
}

TEST_F(BatchTest, NdToAReadOfTheBatchRefusesItAtOnceAndTheOwnerTellsTheUser)
{
    identified();
    attachSim(InstrumentKind::FirstFamily).injectFault(SimFault::answerNd("ot"));
    dispatchNotDone();
    readBatch();
    settle();
    EXPECT_EQ(sim->requests(), (QList<QByteArray>{"os", "ot"})) << "the rest of the batch is not sent";
    EXPECT_EQ(link.Outcome(), BatchOutcome::Refused);
    EXPECT_EQ(link.OutcomeMessage(), "kom03");
    EXPECT_TRUE(ui.messages().isEmpty()) << "the batch's owner shows it, in one box";
    EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::Refused});
    EXPECT_FALSE(endedInsideDispatcher);
}

TEST_F(BatchTest, APollsNdIsShownByTheLinkHoldsThePumpsUntilReadAndLeavesTheBatchToEndDone)
{
    identified();
    attachSim(InstrumentKind::FirstFamily).injectFault(SimFault::answerNd("oh"));
    dispatchNotDone();
    probe(link).tim_OdczytTemperatury.setEnabled(true);
    while (sim->requests().isEmpty())
        sched.advance(1); // the poll is out
    readBatch();
    EXPECT_EQ(probe(link).memBufor_odczytu.size(), 3) << "queued behind the poll";
    // The queued reads wait until the refusal has been read; polls go on meanwhile.
    ui.okBox([&](const ScriptedUi::Call&, Form*) {
        settle(12000);
        EXPECT_EQ(sim->requests().count("os"), 0) << "a pump sent under the refusal's box";
        EXPECT_GE(sim->requests().count("oh"), 2);
    });
    settle(); // the refusal's box comes and, read, lets the pumps go
    settle();
    EXPECT_EQ(ui.messages(), QStringList{"kom03"});
    EXPECT_EQ(link.Outcome(), BatchOutcome::Done);
    QList<QByteArray> reads = sim->requests();
    reads.removeAll("oh");
    EXPECT_EQ(sim->requests().first(), "oh");
    EXPECT_EQ(reads.mid(0, 3), (QList<QByteArray>{"os", "ot", "oc"}));
}

TEST_F(BatchTest, AWriteThatCannotBeWrittenFailsItsBatchAtOnceAsNotSent)
{
    identified();
    attachSim(InstrumentKind::FirstFamily);
    begin();
    link.WriteUserTemperature(0, "0370");
    link.WriteUserTemperature(1, "0500");
    link.WriteUserTemperature(2, "0600");
    link.EndBatch();
    while (sim->requests().isEmpty())
        sched.advance(1);
    port.failWrite = true; // the first went; the second will not
    settle(200);
    EXPECT_EQ(link.Outcome(), BatchOutcome::NotSent);
    EXPECT_EQ(link.OutcomeMessage(), "kom17");
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(probe(link).memBufor_zapisu.isEmpty()) << "the third write must not follow";
    EXPECT_EQ(win.status[0], "OFF") << "a write that fails takes the link down";
    port.failWrite = false;
    settle();
    EXPECT_EQ(sim->requests().count("zm10500"), 0);
    EXPECT_EQ(sim->requests().count("zm20600"), 0);
    EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::NotSent});
}

TEST_F(BatchTest, APortThatWillNotOpenFailsTheBatchWithItsMessageAndShowsNoBox)
{
    identified();
    port.close();
    port.denyOpen = true;
    begin();
    link.RequestServiceData();
    link.RequestTemperatureTable();
    link.EndBatch();
    EXPECT_EQ(link.Outcome(), BatchOutcome::NotSent);
    EXPECT_EQ(link.OutcomeMessage(), "kom20COM3 (Permission denied)\r\nkom36 COM3");
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::NotSent});
}

// A write and a read of the batch; the answer to `silent` never comes.
void LostAnswerCutsTheBatch(BatchTest& t, const QByteArray& silent, bool pollFirst)
{
    t.identified();
    t.attachSim(InstrumentKind::FirstFamily).injectFault(SimFault::silence(silent));
    if (pollFirst)
        t.link.RequestStatus(); // a poll's answer is the one lost
    t.begin();
    t.link.WriteUserTemperature(0, "0370");
    t.link.RequestTemperatureTable();
    t.link.EndBatch();
    t.sched.advance(5500);
    EXPECT_EQ(t.link.Outcome(), BatchOutcome::CutShort);
    EXPECT_EQ(t.link.OutcomeMessage(), "kom35") << "writes were lost";
    EXPECT_TRUE(t.ui.messages().isEmpty());
    EXPECT_EQ(t.ended, std::vector<BatchOutcome>{BatchOutcome::CutShort});
    EXPECT_TRUE(t.win.showed(LinkState::Down)); // then up again once the identification is answered
}

TEST_F(BatchTest, ALostAnswerToTheBatchsWriteCutsItAndNamesTheLostWrites)
{
    LostAnswerCutsTheBatch(*this, "zm", false);
}

TEST_F(BatchTest, ALostAnswerToAPollCutsTheBatchQueuedBehindIt) { LostAnswerCutsTheBatch(*this, "oh", true); }

TEST_F(BatchTest, UserModeToAThermometerWriteOfTheBatchRefusesIt)
{
    identified(true);
    attachSim(InstrumentKind::Thermometer);
    begin();
    link.RestoreFactorySettings(); // only in service mode
    link.EndBatch();
    settle(2000);
    EXPECT_EQ(link.Outcome(), BatchOutcome::Refused);
    EXPECT_EQ(link.OutcomeMessage(), "kom34");
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(BatchTest, AGarbledLineCutsTheBatchWhoseReadsWentWithTheQueue)
{
    identified();
    attachSim(InstrumentKind::FirstFamily).injectFault(SimFault::garbage("os"));
    readBatch();
    settle();
    EXPECT_EQ(link.Outcome(), BatchOutcome::CutShort);
    EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::CutShort});
}

} // namespace
