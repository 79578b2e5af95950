// The link watchdog: a missing answer takes the link down and asks for the identification again.
#include "support/instrument_probe.h"
#include "link/watchdog.h"
#include "link_fixture.h"
#include "support/program_fixture.h"
#include "support/link_probe.h"

namespace {

TEST(WatchdogRules, IntervalFollowsTheKnownType)
{
    // With no kind known, the current interval is kept. Thermometer or first family gives 5000 ms,
    // and second family gives 10000 ms, whatever the current value; for example {10000, rk} falls
    // back to 5000.
    struct Case { int current; bool th, rk, r7; int expected; };
    const Case cases[] = {
        {500, false, false, false, 500},    // no type known: unchanged
        {500, true, false, false, 5000},    {500, false, true, false, 5000},
        {500, false, false, true, 10000},   {5000, false, false, true, 10000},
        {10000, false, true, false, 5000},  {5000, true, false, false, 5000},
        {10000, false, false, true, 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WatchdogInterval(c.current, c.th, c.rk, c.r7), c.expected)
            << c.current << " th" << c.th << " rk" << c.rk << " r7" << c.r7;
}

struct WatchdogTest : LinkTest {
    // Lets the watchdog elapse once.
    void elapse()
    {
        // Advancing exactly one interval after the start makes the tick fire once.
        link.StartWatchdog();
        sched.advance(probe(link).tim_TimeOut.Interval());
    }
};

TEST_F(WatchdogTest, NoTypeKnownEachTickSendsTheIdentificationAtTheSameInterval)
{
    // With no kind known, the tick sends the identification and shows "OFF". It keeps the 500 ms
    // interval and the timer running, so the identification goes again 500 ms later.
    port.open();
    elapse();
    EXPECT_EQ(sent(), frame("i"));
    EXPECT_EQ(win.status[0], "OFF");
    EXPECT_EQ(probe(link).tim_TimeOut.Interval(), 500);
    EXPECT_TRUE(probe(link).tim_TimeOut.Enabled());
    sched.advance(500);
    EXPECT_EQ(sent(), frame("i"));
}

TEST_F(WatchdogTest, AReplyTheProgramHadNotTakenYetIsDroppedBeforeTheIdentificationIsAsked)
{
    identified();
    link.RequestServiceData();
    sent();
    // The late reply is in the port, the program has not come round to it (a box, a stall).
    port.deliver("\x02Numer fabryczny: 0001234\r\nWersja oprogramowania: 2181\r\n\x03");
    // The reply waits unread in the port when the tick is called directly. The tick empties the
    // port before asking for the identification. So 100 ms later nothing is left to read, nothing
    // reaches the window and the checked file stays empty.
    link.tim_TimeOutTimer();
    EXPECT_EQ(sent(), frame("i"));
    sched.advance(100);
    EXPECT_TRUE(port.readAll().isEmpty());
    EXPECT_TRUE(win.applied.empty());
    EXPECT_TRUE(logFile("!pyt!.txt").isEmpty());
}

TEST_F(WatchdogTest, TheLinkShowsItselfUpOnceEachTimeItComesBack)
{
    identified();
    const auto serviceData = [&] {
        probe(link).LastRequestCode = "02";
        receive("\x02Numer fabryczny: T1\r\nWersja oprogramowania: 2181\r\n\x03");
    };
    // Two replies in a row show Up once. Then a silent interval shows Down, a reply shows Up, a
    // line under code "04" that nobody recognises shows Unrecognised, and an identification shows
    // Up again. Repeats are collapsed.
    serviceData();
    serviceData();
    EXPECT_EQ(win.statesShown, std::vector<LinkState>{LinkState::Up});
    elapse(); // nothing answers
    serviceData();
    probe(link).LastRequestCode = "04";
    // The literal is split because '0' is a hex digit and would join the \x02 escape.
    receive("\x02" "01:37.5 u s\r\n\x03"); // a line nobody recognises
    identified();
    serviceData();
    serviceData();
    EXPECT_EQ(win.statesShown, (std::vector<LinkState>{LinkState::Up, LinkState::Down, LinkState::Up,
                                                       LinkState::Unrecognised, LinkState::Up}));
    // The window's part comes once per return, after the state shows.
    EXPECT_EQ(win.cameUpShowing, (QStringList{"ON", "ON", "ON"}));
}

TEST_F(WatchdogTest, MissingAnswerTakesTheLinkDownForEachType)
{
    struct Case { bool th, r7; int interval; };
    for (const Case& c : {Case{false, false, 5000}, Case{true, false, 5000}, Case{false, true, 10000}}) {
        // For each kind, the link is marked online, both gates are closed, a write and a read are
        // queued, and the interval is cut to 500 ms. One tick must clear all of it.
        identified(c.th, c.r7);
        link.MarkOnline(2, c.r7);
        probe(link).WriteReady = probe(link).ReadReady = false;
        probe(link).memBufor_zapisu = {"zx"};
        probe(link).memBufor_odczytu = {"oh"};
        probe(link).memBufor_odczytuP = {"07"};
        ui.setBusyCursor(true);
        probe(link).tim_TimeOut.setInterval(500);
        sent();

        elapse();
        EXPECT_EQ(win.status[0], "OFF");
        EXPECT_FALSE(link.online() || link.onlineB2());
        EXPECT_TRUE(probe(link).memBufor_zapisu.isEmpty() && probe(link).memBufor_odczytu.isEmpty() &&
                    probe(link).memBufor_odczytuP.isEmpty());
        EXPECT_FALSE(ui.busyCursor());
        // The interval is reset to the kind's own value, not kept at the 500 ms set above.
        EXPECT_EQ(probe(link).tim_TimeOut.Interval(), c.interval);
        // The identification went out at once through the open gates and the watchdog runs again.
        EXPECT_EQ(sent(), frame("i"));
        EXPECT_TRUE(probe(link).tim_TimeOut.Enabled());
        EXPECT_TRUE(probe(link).WriteReady && probe(link).ReadReady); // the identification closes no gate
        // Stops the watchdog so the next kind starts with it off.
        probe(link).tim_TimeOut.setEnabled(false);
    }
}

TEST_F(WatchdogTest, PortThatCannotBeOpenedLeavesTheLinkDown)
{
    // When the port cannot be opened, the tick stops the watchdog instead of retrying. No later
    // tick sends anything.
    port.failOpen = true;
    elapse();
    EXPECT_FALSE(probe(link).tim_TimeOut.Enabled());
    sched.advance(10000);
    EXPECT_TRUE(sent().isEmpty());
}

// ---- the window's side, on the whole program

struct WatchdogWindowTest : ::testing::Test {
    ProgramHarness h;
    TfrmMain& m() { return h.main(); }
    void SetUp() override
    {
        // The program starts with auto_port=False written to its ini file.
        h.writeFile("morva.ini", "[conf]\nauto_port=False\n");
        h.start();
    }
    // Calls the watchdog's handler directly instead of waiting for the interval.
    void tick() { m().link().tim_TimeOutTimer(); }
};

TEST_F(WatchdogWindowTest, LinkLostShowsTheDeviceChoiceAndEndsEditing)
{
    probe(m().link()).TypeRk = true;
    control<QToolButton>(m(), "spb_raport")->setEnabled(true);
    control<CheckBox>(m(), "chb_b1_kal")->setEnabled(true);
    control<CheckBox>(m(), "chb_b1_kal")->setChecked(true);
    m().areas().settings->rbt_u_buzer_wl->setEnabled(true);
    control<QRadioButton>(m(), "RadioButton2")->setChecked(true);
    // The tick resets block 0's State from 3 to 0 and leaves block 1's State 4 as it is.
    // AcceptBuzzerReply goes from false back to true.
    m().session().blocks[0].State = 3;
    m().session().blocks[1].State = 4;
    probe(m().session()).AcceptBuzzerReply = false;
    control<QGroupBox>(m(), "grbKaLewy")->setTitle("Block 1");
    CheckBox* offB1 = control<CheckBox>(m(), "chb_b1_off");
    CheckBox* offB2 = control<CheckBox>(m(), "chb_b2_off");
    offB1->setChecked(false); // as an identification leaves them
    offB2->setChecked(false);

    tick();
    EXPECT_FALSE(control<QWidget>(m(), "panOffline")->isHidden());
    EXPECT_FALSE(control<QRadioButton>(m(), "RadioButton2")->isChecked());
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "OFF");
    EXPECT_FALSE(control<QToolButton>(m(), "spb_raport")->isEnabled());
    EXPECT_FALSE(control<CheckBox>(m(), "chb_b1_kal")->isEnabled() || control<CheckBox>(m(), "chb_b1_kal")->isChecked());
    EXPECT_FALSE(m().areas().settings->rbt_u_buzer_wl->isEnabled());
    EXPECT_TRUE(m().session().AcceptBuzzerReply());
    EXPECT_EQ(m().session().blocks[0].State, 0);
    EXPECT_EQ(m().session().blocks[1].State, 4);
    // First family: block 1's Off-Line box only, and the block-2 halves go.
    EXPECT_TRUE(offB1->isChecked());
    EXPECT_FALSE(offB2->isChecked());
    EXPECT_TRUE(control<QGroupBox>(m(), "grbKaPrawy")->isHidden());
    EXPECT_TRUE(control<QGroupBox>(m(), "grbKaLewy")->title().isEmpty());
}

TEST_F(WatchdogWindowTest, SecondFamilyKeepsTheBlock2HalvesAndTicksBothBoxes)
{
    // Second family, with an instrument panel visible. The device choice stays hidden, block 2's
    // Off-Line box is ticked, the right half stays, the left title is kept and the interval
    // becomes 10000 ms.
    probe(m().link()).TypeR7 = true;
    control<QGroupBox>(m(), "grbKaLewy")->setTitle("Block 1");
    control<QWidget>(m(), "pan_dralo")->show(); // an instrument panel on screen: no device choice
    CheckBox* offB2 = control<CheckBox>(m(), "chb_b2_off");
    offB2->setChecked(false); // as an identification leaves it

    tick();
    EXPECT_TRUE(control<QWidget>(m(), "panOffline")->isHidden());
    EXPECT_TRUE(offB2->isChecked());
    EXPECT_FALSE(control<QGroupBox>(m(), "grbKaPrawy")->isHidden());
    EXPECT_EQ(control<QGroupBox>(m(), "grbKaLewy")->title(), "Block 1");
    EXPECT_EQ(probe(m().link()).tim_TimeOut.Interval(), 10000);
}

} // namespace
