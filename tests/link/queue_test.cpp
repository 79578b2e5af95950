// The request queues and their pumps: one request per answer, writes first, the progress window, and a pump's
// message that waits for the notice queue instead of opening a box inside the tick.
#include "link/queues.h"
#include "link_fixture.h"
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// SendCondition takes the write gate, the read gate, the watchdog state and the last request code.
// Only both gates open, the watchdog off and code "00" give true. Any other code, "07" or an empty
// one, holds the pump.
TEST(PumpRules, SendConditionNeedsBothGatesNoWatchdogAndNoGroupOpen)
{
    const struct { bool w, r, watchdog; const char* code; bool expected; } cases[] = {
        {true, true, false, "00", true},   {false, true, false, "00", false}, {true, false, false, "00", false},
        {true, true, true, "00", false},   {true, true, false, "07", false},  {true, true, false, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendCondition(c.w, c.r, c.watchdog, c.code), c.expected) << c.w << c.r << c.watchdog << c.code;
}

// SplitQueuedLine takes the first character as the prefix and trims the rest. "ztCum950 " gives
// "z" and "tCum950", "\x02i\r" gives STX and "i", and an empty line gives two empty strings.
TEST(PumpRules, QueuedLineSplitsIntoPrefixAndTrimmedText)
{
    const struct { QString line, prefix, text; } cases[] = {
        {"zo1", "z", "o1"},
        {"ztCum950 ", "z", "tCum950"},
        {"za1 1.5", "z", "a1 1.5"},
        {"\x02i\r", "\x02", "i"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QueuedRequest r = SplitQueuedLine(c.line);
        EXPECT_EQ(r.prefix, c.prefix);
        EXPECT_EQ(r.text, c.text);
    }
}

using PumpTest = LinkTest;

// Nine reads are requested. The status request goes out at once because both gates are open, so
// only the other eight wait in the queue, each with its code in memBufor_odczytuP at the same
// index.
TEST_F(PumpTest, EightQueuedReadsGoOnePerAnswerInQueueOrder)
{
    identified();
    attachSim(InstrumentKind::FirstFamily);
    link.RequestStatus();
    link.RequestServiceData();
    link.RequestStandardIds();
    link.RequestTemperatureTable();
    link.RequestTimeTable();
    link.RequestTestPoints();
    link.RequestUserCalibrationPoints();
    link.RequestCalibrationData();
    link.RequestErrorRegister();
    // The codes keep call order: the time table ("05") follows the temperature table ("06"), just
    // as RequestTimeTable follows RequestTemperatureTable.
    EXPECT_EQ(probe(link).memBufor_odczytuP, (QStringList{"02", "03", "04", "06", "05", "09", "08", "10"}));

    // The status reply takes about half a second at 2400 baud; nothing else goes out meanwhile.
    sched.advance(300);
    EXPECT_EQ(sim->requests().size(), 1);

    // Each request leaves only once the one before has been answered in full.
    qsizetype seen = 1;
    // The scheduler is stepped 5 ms at a time, so any second request sent before the previous
    // reply ended would show up as a jump of more than one.
    for (int t = 0; t < 20000 && probe(link).memBufor_odczytu.size() + seen > 1; t += 5) {
        sched.advance(5);
        if (sim->requests().size() > seen) {
            EXPECT_EQ(sim->requests().size(), seen + 1);
            seen = sim->requests().size();
        }
    }
    // The extra 3000 ms lets the last reply, the error register, arrive in full.
    sched.advance(3000);
    // "oh" is the status sent directly. The other eight follow in queue order.
    EXPECT_EQ(sim->requests(), (QList<QByteArray>{"oh", "os", "oq", "ot", "oc", "on", "ou", "ok", "om"}));
    EXPECT_TRUE(probe(link).memBufor_odczytu.isEmpty() && probe(link).memBufor_odczytuP.isEmpty());
    EXPECT_FALSE(probe(link).timBufor_odczytu.Enabled());
    EXPECT_FALSE(ui.busyCursor());
    // When the pumps finish, the code is back at "00", both gates are open, and both queues and
    // the read pump timer are idle.
    EXPECT_EQ(probe(link).LastRequestCode, "00");
    EXPECT_TRUE(probe(link).ReadReady && probe(link).WriteReady);
    EXPECT_FALSE(probe(link).TestListFlag);
    EXPECT_FALSE(win.showed(LinkState::Unrecognised)) << "no line was unrecognised";
    // Each reply was read with its own code: the last line of every group arrived.
    for (const char* code : {reply::Mains, reply::ServiceDate, reply::CheckId, reply::TemperatureTableLine, reply::TimeTableLine, reply::TestPointLine, reply::CalibrationPointLine, reply::CalibrationPoint, reply::ErrorRegister})
        EXPECT_TRUE(codes().contains(code)) << code;
}

TEST_F(PumpTest, AReadAnsweredNdEndsAndTheNextRequestGoesAtOnce)
{
    // Each refusable read is run against a fresh simulator that answers it with "nd". The check is
    // that the refusal closes the exchange the same way a full reply does.
    for (const RefusableRead& r : RefusableReads()) {
        SCOPED_TRACE(r.request);
        win.applied.clear();
        identified();
        attachSim(InstrumentKind::FirstFamily).injectFault(SimFault::answerNd(r.request));
        r.send(link);
        sched.advance(1000);
        ASSERT_EQ(sim->requests(), QList<QByteArray>{r.request});
        // Only the NotDone line is applied, marked last, and none of the group's own data codes
        // appear.
        EXPECT_EQ(win.applied, (std::vector<AppliedLine>{{reply::NotDone, "", true}})) << "not the group's own data";
        EXPECT_TRUE(probe(link).ReadReady && probe(link).WriteReady);
        EXPECT_EQ(probe(link).LastRequestCode, "00");
        EXPECT_FALSE(probe(link).tim_TimeOut.Enabled());
        EXPECT_TRUE(link.online());
        // The bytes written so far are taken here, so the next comparison covers only what
        // RequestStatus writes.
        sent();
        link.RequestStatus();
        // The refusal left the gates open and the code at "00", so the status frame is written at
        // once instead of being queued.
        EXPECT_EQ(sent(), frame("oh"));
        sched.advance(2000);
        EXPECT_TRUE(codes().contains(reply::Mains)) << "the status after the refusal was read in full";
        // The simulator is detached so that the next round's attachSim starts with an empty
        // request list.
        sim->detach();
    }
}

// The status leaves at once, and the three later calls queue up. The buzzer write, though queued
// after two reads, goes out before them: "oh", "zo0", "os", "oc".
TEST_F(PumpTest, AWriteQueuedBehindReadsGoesBeforeTheNextRead)
{
    identified();
    attachSim(InstrumentKind::FirstFamily);
    link.RequestStatus();
    link.RequestServiceData();
    link.RequestTimeTable();
    link.WriteBuzzer(false);
    sched.advance(10000);
    EXPECT_EQ(sim->requests(), (QList<QByteArray>{"oh", "zo0", "os", "oc"}));
    EXPECT_FALSE(sim->model().buzzer);
}

// A read pump tick that finds a write waiting sends nothing. It stops itself and starts the write
// pump, which then sends "zo1" and sets the code to "99", the value the receive side treats as a
// write awaiting its answer.
TEST_F(PumpTest, ReadPumpHandsOverToTheWritePump)
{
    identified();
    probe(link).memBufor_odczytu << "os";
    probe(link).memBufor_odczytuP << "02";
    probe(link).memBufor_zapisu << "zo1";
    link.timBufor_odczytuTimer();
    EXPECT_FALSE(probe(link).timBufor_odczytu.Enabled());
    EXPECT_TRUE(probe(link).timBufor_zapisu.Enabled());
    EXPECT_TRUE(sent().isEmpty());
    link.timBufor_zapisuTimer();
    EXPECT_EQ(sent(), frame("zo1"));
    EXPECT_EQ(probe(link).LastRequestCode, "99");
}

// The first status leaves at once. The window takes "zapis" with 3 for the three writes, then
// "zapis" with 0, then "odczyt" with 5 for the five queued reads. Its position ends at 5 and it
// closes once, for 1 + 3 + 5 = 9 requests in all.
TEST_F(PumpTest, ProgressWindowShowsWritesThenReadsAndClosesWhenBothQueuesAreEmpty)
{
    identified();
    attachSim(InstrumentKind::FirstFamily);
    link.RequestStatus();
    link.WriteBuzzer(true);
    link.WriteUserTemperature(1, "500");
    link.WriteUserTime(2, "0100");
    link.RequestServiceData();
    link.RequestTemperatureTable();
    link.RequestTimeTable();
    link.RequestErrorRegister();
    link.RequestStatus();
    win.progressVisible = true;
    win.progressMax = 0;
    sched.advance(15000);
    EXPECT_EQ(win.progressTaken,
              (std::vector<std::pair<QString, int>>{{"zapis", 3}, {"zapis", 0}, {"odczyt", 5}}));
    EXPECT_EQ(win.progressPos, 5);
    EXPECT_EQ(win.progressClosed, 1);
    EXPECT_FALSE(probe(link).timBufor_zapisu.Enabled() || probe(link).timBufor_odczytu.Enabled());
    EXPECT_EQ(sim->requests().size(), 9);
}

// Lines that are only blanks and controls are removed together with their code, and the tick that
// drops one sends nothing. The blank write "  " is dropped the same way.
TEST_F(PumpTest, BlankQueuedLinesAreDroppedWithTheirCodes)
{
    identified();
    probe(link).memBufor_odczytu << " \r" << "os";
    probe(link).memBufor_odczytuP << "07" << "02";
    probe(link).memBufor_zapisu << "  ";
    link.timBufor_zapisuTimer();
    EXPECT_TRUE(probe(link).memBufor_zapisu.isEmpty());
    link.timBufor_odczytuTimer();
    EXPECT_EQ(probe(link).memBufor_odczytu, QStringList{"os"});
    EXPECT_EQ(probe(link).memBufor_odczytuP, QStringList{"02"});
    EXPECT_TRUE(sent().isEmpty());
    // Only on the next tick does "os" go out, and its queued code "02" becomes the last request
    // code.
    link.timBufor_odczytuTimer();
    EXPECT_EQ(sent(), frame("os"));
    EXPECT_EQ(probe(link).LastRequestCode, "02");
}

// Both gates are open here, but code "07" marks a group still being answered. The tick sends
// nothing, keeps the queue and shows the busy cursor.
TEST_F(PumpTest, AnOpenGroupHoldsThePumpEvenWithBothGatesOpen)
{
    identified();
    probe(link).LastRequestCode = "07";
    probe(link).memBufor_odczytu << "os";
    probe(link).memBufor_odczytuP << "02";
    link.timBufor_odczytuTimer();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(probe(link).memBufor_odczytu.size(), 1);
    EXPECT_TRUE(ui.busyCursor());
}

// For the default identified type, a queued line that starts with STX goes out behind one more
// STX, "\x02\x02i\r", and still sets its queue code "15".
TEST_F(PumpTest, QueuedIdentificationGoesWithTheQueueCode)
{
    identified();
    probe(link).memBufor_odczytu << "\x02i\r";
    probe(link).memBufor_odczytuP << "15";
    link.timBufor_odczytuTimer();
    EXPECT_EQ(sent(), "\x02\x02i\r");
    EXPECT_EQ(probe(link).LastRequestCode, "15");

    // The gates and watchdog are reset so that SendCondition passes again. For the thermometer
    // type the same queued line goes out as the ordinary frame of "i".
    probe(link).TypeRk = false;
    probe(link).TypeTh = true;
    probe(link).LastRequestCode = "00";
    probe(link).tim_TimeOut.setEnabled(false);
    probe(link).memBufor_odczytu << "\x02i\r";
    probe(link).memBufor_odczytuP << "15";
    link.timBufor_odczytuTimer();
    EXPECT_EQ(sent(), frame("i"));
}

// The port's open fails, so the first read tick raises the kom20 box. The box callback advances
// 2000 ms while the box is open, letting the pumps tick under it.
TEST_F(PumpTest, APumpTicksMessageWaitsForTheQueueAndNoSecondRequestGoesWhileItIsOpen)
{
    identified();
    port.close();
    port.failOpen = true;
    probe(link).memBufor_odczytu << "os" << "oc";
    probe(link).memBufor_odczytuP << "02" << "06";
    // The write queue is cleared, so only the read pump can act during the box.
    probe(link).memBufor_zapisu.clear();
    probe(link).timBufor_odczytu.setEnabled(true);
    std::size_t callsWhileOpen = 0;
    ui.okBox([&](const ScriptedUi::Call&, Form*) {
        sched.advance(2000); // the pumps tick on under the box
        callsWhileOpen = ui.calls.size();
    });
    sched.advance(200);
    // Only one UI call may be recorded while the box is open: no second box or request is started
    // under it.
    EXPECT_EQ(callsWhileOpen, 1u) << "a box opened under the open box";
    sched.advance(1000);
    // The second read's failure, the same text while the first is on screen, is not shown again.
    EXPECT_EQ(ui.messages(), (QStringList{"kom20COM3"}));
    EXPECT_TRUE(probe(link).memBufor_odczytu.isEmpty() && probe(link).memBufor_odczytuP.isEmpty());
    EXPECT_FALSE(probe(link).timBufor_odczytu.Enabled());
}

} // namespace
