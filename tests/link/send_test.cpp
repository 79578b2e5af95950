// Request framing and sending: the gate rules, the frames, the three branches, failures and the log.
#include "link/sending.h"
#include "link_fixture.h"

#include <QDirIterator>
#include "support/link_probe.h"

namespace {

// One row of the routing table: the link kind, the request's prefix, the two gates, whether the
// watchdog runs, the code of the last request, whether writes wait in the queue, and the route
// expected. The name is printed when a row fails.
struct RouteCase {
    const char* name;
    LinkKind kind;
    const char* prefix;
    bool writeReady, readReady, watchdog;
    const char* lastCode;
    bool writesQueued;
    Route expected;
};

TEST(GateRules, DecideWhereARequestGoes)
{
    using K = LinkKind;
    using R = Route;
    // The rows give these rules. A block write goes only with the write gate open and the last
    // code "00". A block read needs the read gate open, no watchdog, a non-empty code and no
    // queued writes. An empty or STX prefix is the identification and passes every gate.
    // Thermometer requests check only their own gate, and reads also check the watchdog. With no
    // kind known, everything goes unless the watchdog runs, and then the identification is queued.
    const RouteCase cases[] = {
        {"block write, idle", K::HeatingBlock, "z", true, true, false, "00", false, R::SendNow},
        {"block write, write gate closed", K::HeatingBlock, "z", false, true, false, "00", false, R::QueueWrite},
        {"block write while a read is awaited", K::HeatingBlock, "z", true, false, true, "07", false, R::QueueWrite},
        {"block write, group not ended", K::HeatingBlock, "z", true, true, false, "07", false, R::QueueWrite},
        {"block write before any answer (code empty)", K::HeatingBlock, "z", true, true, false, "", false, R::QueueWrite},
        {"block write with the read gate closed only", K::HeatingBlock, "z", true, false, false, "00", false, R::SendNow},
        {"block read, idle", K::HeatingBlock, "o", true, true, false, "00", false, R::SendNow},
        {"block read behind queued writes", K::HeatingBlock, "o", true, true, false, "00", true, R::QueueRead},
        {"block read, read gate closed", K::HeatingBlock, "o", true, false, false, "00", false, R::QueueRead},
        {"block read, watchdog running", K::HeatingBlock, "o", true, true, true, "00", false, R::QueueRead},
        {"block read before any answer", K::HeatingBlock, "o", true, true, false, "", false, R::QueueRead},
        {"block read with the write gate closed only", K::HeatingBlock, "o", false, true, false, "00", false, R::SendNow},
        {"block identification passes every gate", K::HeatingBlock, "", false, false, true, "07", true, R::SendNow},
        {"queued identification (prefix STX) passes", K::HeatingBlock, "\x02", false, false, true, "", true, R::SendNow},
        {"thermometer read ignores code and queue", K::Thermometer, "o", true, true, false, "07", true, R::SendNow},
        {"thermometer read, watchdog running", K::Thermometer, "o", true, true, true, "00", false, R::QueueRead},
        {"thermometer read, read gate closed", K::Thermometer, "o", true, false, false, "00", false, R::QueueRead},
        {"thermometer write, write gate closed", K::Thermometer, "z", false, true, false, "00", false, R::QueueWrite},
        {"thermometer write ignores the code", K::Thermometer, "z", true, true, false, "", false, R::SendNow},
        {"no type, watchdog off", K::None, "o", false, false, false, "07", true, R::SendNow},
        {"no type, watchdog running", K::None, "z", true, true, true, "00", false, R::QueueIdentification},
    };
    // The braced list follows RouteCase's field order, without name and expected. Reordering the
    // fields would silently swap the booleans.
    for (const RouteCase& c : cases)
        EXPECT_EQ(DecideRoute({c.kind, c.prefix, c.writeReady, c.readReady, c.watchdog, c.lastCode, c.writesQueued}),
                  c.expected)
            << c.name;
}

TEST(GateRules, GateClosedByPrefixOrFirstCharacter)
{
    // When a prefix is given, it alone names the gate. A "z" closes the write gate whatever the
    // frame holds.
    EXPECT_EQ(GateClosedBy("z", "\x02z\r"), ClosedGate::Write);
    EXPECT_EQ(GateClosedBy("o", "\x02s\r"), ClosedGate::Read); // the thermometer's frame has no prefix
    // With no prefix, the frame's content decides. Here a 'z' after the STX and a space closes the
    // write gate.
    EXPECT_EQ(GateClosedBy("", "\x02 zx\r"), ClosedGate::Write);
    EXPECT_EQ(GateClosedBy("\x02", "\x02\x02oh\r"), ClosedGate::Read);
    // The identification frame closes no gate, whether its prefix is empty or STX.
    EXPECT_EQ(GateClosedBy("", "\x02i\r"), ClosedGate::None);
    EXPECT_EQ(GateClosedBy("\x02", "\x02\x02i\r"), ClosedGate::None);
}

TEST(Framing, FramesOfEachKind)
{
    // A block frame is STX, then the prefix, command and arguments run together, then CR. For
    // example "z", "a", "1" and "1.5" give "\x02za11.5\r".
    EXPECT_EQ(BuildFrame(LinkKind::HeatingBlock, "z", "a", "1", "1.5"), "\x02za11.5\r");
    // The thermometer frame drops the prefix. The literal is split because 'c' is a hex digit and
    // would otherwise be absorbed into the \x02 escape.
    EXPECT_EQ(BuildFrame(LinkKind::Thermometer, "z", "c", "AB", "CD"), "\x02" "cABCD\r");
    // With no kind known, every frame is the identification, whatever the arguments.
    EXPECT_EQ(BuildFrame(LinkKind::None, "o", "h", "x", "y"), "\x02i\r");
    // A test-point read is recognised by "on" after the STX. "ou" is not one.
    EXPECT_TRUE(IsTestPointRead("\x02on\r"));
    EXPECT_FALSE(IsTestPointRead("\x02ou\r"));
    // Day, month and two-digit year: 5 March 2023 gives "050323".
    EXPECT_EQ(DateToDdmmyy(QDate(2023, 3, 5)), "050323");
}

using SendRequestTest = LinkTest;

TEST_F(SendRequestTest, HeatingBlockSendsAndClosesTheReadGate)
{
    identified();
    // A status read goes at once as "oh" and records "07". It closes only the read gate and starts
    // the watchdog that waits for its answer.
    EXPECT_TRUE(link.RequestStatus());
    EXPECT_EQ(sent(), frame("oh"));
    EXPECT_EQ(probe(link).LastRequestCode, "07");
    EXPECT_FALSE(probe(link).ReadReady);
    EXPECT_TRUE(probe(link).WriteReady);
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled());
}

TEST_F(SendRequestTest, WriteWhileAReadIsAwaitedIsQueued)
{
    identified();
    link.RequestStatus();
    sent();
    // The status read left the read gate closed and the watchdog running. So the buzzer write is
    // queued unframed as prefix plus command, "zo1", and the write-queue timer starts. The last
    // code stays "07".
    EXPECT_TRUE(link.WriteBuzzer(true));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(probe(link).memBufor_zapisu, QStringList{"zo1"});
    EXPECT_TRUE(probe(link).timBufor_zapisu.Enabled());
    EXPECT_EQ(probe(link).LastRequestCode, "07");
}

TEST_F(SendRequestTest, ReadWaitsBehindQueuedWritesEvenWhenIdle)
{
    identified();
    // A queued write holds the read back even with both gates open. The read goes to the read
    // queue as "os", with its code "02" in the parallel list memBufor_odczytuP.
    probe(link).memBufor_zapisu << "zo1";
    EXPECT_TRUE(link.RequestServiceData());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(probe(link).memBufor_odczytu, QStringList{"os"});
    EXPECT_EQ(probe(link).memBufor_odczytuP, QStringList{"02"});
    EXPECT_TRUE(probe(link).timBufor_odczytu.Enabled());
}

TEST_F(SendRequestTest, TypeChosenBeforeAnyAnswerQueuesAllButTheIdentification)
{
    identified();
    // An empty last code means no answer yet. Per the routing table, block reads and writes then
    // both queue.
    probe(link).LastRequestCode.clear(); // the device menu chose the type; nothing answered yet
    link.RequestStatus();
    link.WriteBuzzer(false);
    EXPECT_TRUE(sent().isEmpty());
    // The identification still goes, records "01" and leaves both gates open.
    EXPECT_TRUE(link.RequestIdentification());
    EXPECT_EQ(sent(), frame("i"));
    EXPECT_EQ(probe(link).LastRequestCode, "01");
    EXPECT_TRUE(probe(link).ReadReady && probe(link).WriteReady); // the identification closes no gate
}

TEST_F(SendRequestTest, ThermometerReadGoesDespiteCodeAndQueuedWrites)
{
    identified(true);
    // Code "07" and a queued write would hold a block read back, but the thermometer ignores both.
    // The reading goes without a prefix and leaves the last code unchanged.
    probe(link).LastRequestCode = "07";
    probe(link).memBufor_zapisu << "zf";
    EXPECT_TRUE(link.RequestReading());
    EXPECT_EQ(sent(), frame("r")); // no prefix to the thermometer
    EXPECT_EQ(probe(link).LastRequestCode, "07");
    EXPECT_FALSE(probe(link).ReadReady);
}

TEST_F(SendRequestTest, ThermometerWriteClosesTheWriteGateByItsPrefix)
{
    identified(true);
    // The number command is framed as "3" with no prefix, yet the write gate closes. GateClosedBy
    // decides from the prefix when one is given.
    EXPECT_TRUE(link.SendNumberCommand(3));
    EXPECT_EQ(sent(), frame("3"));
    EXPECT_FALSE(probe(link).WriteReady);
    EXPECT_TRUE(probe(link).ReadReady);
}

TEST_F(SendRequestTest, NoTypeKnownEveryRequestIsTheIdentificationWithoutWatchdog)
{
    port.open();
    // No kind is known, so the status request becomes the identification. It records "01", starts
    // no watchdog and leaves the read gate open.
    EXPECT_TRUE(link.RequestStatus());
    EXPECT_EQ(sent(), frame("i"));
    EXPECT_EQ(probe(link).LastRequestCode, "01");
    EXPECT_FALSE(probe(link).tim_TimeOut.Enabled());
    EXPECT_TRUE(probe(link).ReadReady);
}

TEST_F(SendRequestTest, NoTypeKnownWhileAnAnswerIsAwaitedTheIdentificationWaits)
{
    port.open();
    // With no kind known and the watchdog running, the identification is queued as a full STX…CR
    // frame with code "15". That STX prefix lets it pass every gate when taken from the queue.
    link.StartWatchdog();
    EXPECT_TRUE(link.WriteBuzzer(true));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(probe(link).memBufor_odczytu, QStringList{"\x02i\r"});
    EXPECT_EQ(probe(link).memBufor_odczytuP, QStringList{"15"});
}

TEST_F(SendRequestTest, TestPointReadSetsTheListFlagWhenSentNotWhenQueued)
{
    identified();
    // The running watchdog makes the first test-point read queue, so the flag stays clear. Only
    // after the watchdog is stopped and both read lists are emptied does the read go out as "on"
    // and set the flag.
    link.StartWatchdog();
    link.RequestTestPoints();
    EXPECT_FALSE(probe(link).TestListFlag);
    probe(link).tim_TimeOut.setEnabled(false);
    probe(link).memBufor_odczytu.clear();
    probe(link).memBufor_odczytuP.clear();
    link.RequestTestPoints();
    EXPECT_EQ(sent(), frame("on"));
    EXPECT_TRUE(probe(link).TestListFlag);
}

TEST_F(SendRequestTest, PortThatDoesNotOpenGivesOneMessageAndNothingIsQueued)
{
    identified();
    // The port is closed and cannot open. Opening comes before routing, so the running watchdog
    // queues nothing. One box is shown, "kom20" followed by the port name.
    port.close();
    port.failOpen = true;
    link.StartWatchdog(); // would queue, but the port comes first
    EXPECT_FALSE(link.RequestStatus());
    EXPECT_EQ(ui.messages(), QStringList{"kom20COM3"}); // one message for one failure
    EXPECT_TRUE(probe(link).memBufor_odczytu.isEmpty());
}

TEST_F(SendRequestTest, AClosedPortIsOpenedOnDemandAndAsksWhoIsThereFirst)
{
    identified();
    // identified() opened the port once, and the request opens it again, making two opens in all.
    // Nothing is sent now; the next watchdog tick, 5000 ms on, sends the identification.
    port.close();
    EXPECT_TRUE(link.RequestStatus());
    EXPECT_EQ(port.openCount, 2);
    // Another instrument may be on the line now: nothing counts as live, and the identification goes first.
    EXPECT_FALSE(link.online());
    EXPECT_EQ(sent(), "");
    sched.advance(5000);
    EXPECT_EQ(sent(), frame("i"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SendRequestTest, NoTypeKnownAndPortNotOpenableShowsOnlyTheOpenFailure)
{
    // The failed open returns before the identification records "01". So the last code stays empty
    // and only the open failure is shown.
    port.failOpen = true;
    EXPECT_FALSE(link.RequestIdentification());
    EXPECT_EQ(ui.messages(), QStringList{"kom20COM3"});
    EXPECT_TRUE(probe(link).LastRequestCode.isEmpty());
}

TEST_F(SendRequestTest, OpenPortOnAnOpenPortRefusesUnlessItsSettingsChanged)
{
    port.open();
    // With the port already open under the same settings, OpenPort refuses and shows one box built
    // from "kom18", the port name and "kom19".
    ui.okBox();
    EXPECT_FALSE(link.OpenPort());
    EXPECT_EQ(ui.messages(), QStringList{"kom18COM3kom19"});

    // Another name or other line settings than those in use: the port is opened again with them.
    for (auto change : {+[](SerialSettings& s) { s.BaudRate = 9600; }, +[](SerialSettings& s) { s.Port = "COM4"; },
                        +[](SerialSettings& s) { s.Stop = StopBits::Two; }}) {
        // The changes accumulate: the second pass keeps 9600 baud and also names COM4. Each change
        // makes OpenPort reopen exactly once, with the changed settings.
        const int opens = port.openCount;
        change(port.settings);
        EXPECT_TRUE(link.OpenPort());
        EXPECT_EQ(port.openCount, opens + 1);
        EXPECT_EQ(port.openedWith(), port.settings);
    }
    // Only the refusal box was shown; reopening shows none.
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(SendRequestTest, TheOpenFailureNamesThePortWhyAndForAPermissionWhatToDo)
{
    // A denied open appends the system reason in parentheses. For a permission error only, it adds
    // a second line: "kom36", then the port name.
    port.denyOpen = true;
    ui.okBox();
    EXPECT_FALSE(link.OpenPort());
    EXPECT_EQ(ui.messages(), QStringList{"kom20COM3 (Permission denied)\r\nkom36 COM3"});
    port.denyOpen = false;
    // A vanished port gives "No such file or directory" without that second line. ConnectPort
    // leaves the watchdog stopped.
    port.vanish();
    EXPECT_FALSE(link.ConnectPort());
    EXPECT_EQ(ui.messages().last(), "kom20COM3 (No such file or directory)");
    EXPECT_FALSE(probe(link).tim_TimeOut.Enabled());
}

TEST_F(SendRequestTest, AVanishedPortIsTriedAgainQuietlyAndTheWatchdogRuns)
{
    identified();
    // Losing the port sets Lost and "OFF" at once. The watchdog keeps running to retry the port
    // without boxes.
    port.vanish();
    EXPECT_EQ(link.Mode(), LinkMode::Lost);
    EXPECT_EQ(win.status[0], "OFF") << "the link goes down at once";
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled()) << "the quiet retry runs";
    ui.okBox();
    // A request the user asks for while the port is gone fails and shows "kom16" with the port
    // name.
    EXPECT_FALSE(link.RequestStatus());
    EXPECT_EQ(ui.messages(), QStringList{"kom16COM3"}) << "a request asked for says why it did not go";
    // Over 25 s of ticks with the port gone, nothing is sent and no further box appears.
    sched.advance(5000); // the watchdog: the identification cannot go, the watchdog runs on
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled());
    sched.advance(20000);
    EXPECT_EQ(ui.messages().size(), 1) << ui.messages().join(" | ").toStdString();
    port.reappear();
    // Drains earlier output so the last check sees only what the next tick writes: the port
    // reopened, Linked, and the identification sent.
    sent();
    sched.advance(5000);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(link.Mode(), LinkMode::Linked);
    EXPECT_EQ(sent(), frame("i"));
}

TEST_F(SendRequestTest, FailedWriteShowsKom17AndTakesTheLinkDownAsALostPortDoes)
{
    identified();
    port.failWrite = true;
    EXPECT_FALSE(link.RequestTestPoints());
    EXPECT_EQ(ui.messages(), QStringList{"kom17"});
    // The write failed, so none of the request's effects took hold. The code stays "00", the list
    // flag stays clear and the read gate stays open.
    EXPECT_EQ(probe(link).LastRequestCode, "00");
    EXPECT_FALSE(probe(link).TestListFlag);
    EXPECT_TRUE(probe(link).ReadReady);
    EXPECT_EQ(win.status[0], "OFF");
    EXPECT_EQ(link.Mode(), LinkMode::Lost);
    // The link then goes down as for a lost port, and the watchdog retries. Once writing works,
    // the next tick sends the identification.
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled()) << "the quiet retry";
    port.failWrite = false;
    sent();
    sched.advance(5000);
    EXPECT_EQ(sent(), frame("i")) << "the port is opened again and asked for the identification";
    EXPECT_EQ(link.Mode(), LinkMode::Linked);
}

TEST_F(SendRequestTest, TrafficLogHeadersPerBranch)
{
    // Each of the three branches writes its own header: "Write to port3:" with no kind known,
    // "Write to Port" for a block, "Write to port 2:" for the thermometer. Each entry opens with
    // CRLF, then the time in braces with milliseconds padded to three digits (45 gives 045), then
    // the quoted frame. The file is named by the wall clock's date and hours_minutes.
    link.setServiceLogging(true);
    sched.setWallClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 45)));
    port.open();
    link.RequestIdentification(); // no type known
    identified();
    link.RequestStatus();
    // The status read closed the read gate and started the watchdog. Both are undone, and the kind
    // is switched to thermometer by hand, so the reading goes at once.
    probe(link).tim_TimeOut.setEnabled(false);
    probe(link).ReadReady = true;
    probe(link).TypeRk = false;
    probe(link).TypeTh = true;
    link.RequestReading();
    EXPECT_EQ(logFile("2024-03-05 14_07.log"), "\r\nWrite to port3: {14:07:09.045}\"\x02i\r\""
                                               "\r\nWrite to Port {14:07:09.045}\"\x02oh\r\""
                                               "\r\nWrite to port 2: {14:07:09.045}\"\x02r\r\"");
}

TEST_F(SendRequestTest, NothingIsLoggedWithoutServiceLogging)
{
    // Without setServiceLogging, the "serv" directory under the application dir stays empty.
    identified();
    link.RequestStatus();
    EXPECT_TRUE(QDir(link.appDir() + "serv").isEmpty());
}

} // namespace
