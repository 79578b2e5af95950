// Automatic port detection: the pass over the ports, the hit, the give-up question and the cancel.
#include "instrument_sim.h"
#include "link/detection.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "platform/qt_serial.h"
#include "pty_server.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include "support/link_probe.h"

namespace {

TEST(DetectRules, PortsProgressPlacementAndLogName)
{
    EXPECT_EQ(detection::ProgressMaximum(3), 60);
    EXPECT_EQ(detection::ProgressMaximum(0), 0);
    EXPECT_EQ(detection::NextPort(0, 3), 1);
    EXPECT_EQ(detection::NextPort(2, 3), -1);
    EXPECT_EQ(detection::NextPort(-1, 0), -1);
    EXPECT_EQ(detection::CentredOver(QRect(100, 100, 800, 600), QSize(300, 120)), QPoint(350, 340));
    EXPECT_EQ(detection::CentredOver(QRect(0, 0, 801, 603), QSize(300, 120)), QPoint(250, 242)); // halves to even
    EXPECT_EQ(detection::LogFileName("/p/", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59))),
              "/p/serv/a2024-03-05 14_07.log");
    EXPECT_EQ(detection::LogEntry(QTime(14, 7, 0, 5)), "\r\nTime Out: {14:07:00.005}\x02i\r");
}

struct DetectTest : ::testing::Test {
    ProgramHarness h;
    std::unique_ptr<InstrumentSim> sim;
    static constexpr int PassStart = 350; // start-up continuation at 200, window at 250, pass 100 ms later

    ~DetectTest() override
    {
        if (sim)
            sim->detach();
    }
    TfrmAutowykrywanie& det() { return *h.program->frmAutowykrywanie; }
    TfrmMain& m() { return h.main(); }
    Link& link() { return m().link(); }

    // Starts the program with automatic detection over `ports`; an instrument answers on `on`.
    void start(const QStringList& ports, InstrumentKind kind = InstrumentKind::Thermometer, const QString& on = {})
    {
        h.create();
        h.port->ports = ports;
        if (!on.isEmpty()) {
            sim = std::make_unique<InstrumentSim>(kind);
            sim->setResponseDelayMs(0); // these tests count the milliseconds of the pass
            sim->attach(*h.port);
            h.port->onWrite = [this, on](const QByteArray& bytes) {
                if (h.port->name() == on)
                    sim->receive(bytes);
            };
        }
        m().show();
        h.sched.advance(200);
    }
    void until(std::int64_t t) { h.sched.advance(t - h.sched.monoNow()); }
    bool pictureShowsOpen() { return h.portPictureShowsOpen(); }
};

TEST_F(DetectTest, InstrumentOnTheSecondOfThreePortsIsFound)
{
    start({"COM1", "COM3", "COM4"}, InstrumentKind::Thermometer, "COM3");
    until(PassStart + 1900);
    EXPECT_TRUE(det().isVisible());
    EXPECT_TRUE(det().Searching);
    EXPECT_FALSE(pictureShowsOpen()) << "ports tried during the detection leave the picture alone";
    EXPECT_EQ(det().StatusBar1->panelText(0), "??:COM1");
    until(PassStart + 2000);
    EXPECT_EQ(det().StatusBar1->panelText(0), "??:COM3");
    EXPECT_EQ(det().maximum, 60);

    until(PassStart + 2500);
    EXPECT_FALSE(det().Searching);
    EXPECT_EQ(det().FoundPort, "COM3");
    EXPECT_TRUE(link().typeTh());
    EXPECT_FALSE(det().isVisible());
    EXPECT_EQ(det().position, det().maximum);
    EXPECT_TRUE(probe(link()).tim_TimeOut.Enabled());
    EXPECT_TRUE(h.port->isOpen());
    EXPECT_EQ(h.port->name(), "COM3");
    // The picture was left alone while ports were tried, and shows the port handed over open.
    EXPECT_TRUE(pictureShowsOpen());
}

TEST_F(DetectTest, StartUpFindsTheInstrumentWhichThenLosesTheLinkAndComesBack)
{
    start({"COM1", "COM3", "COM4"}, InstrumentKind::Thermometer, "COM3");
    until(PassStart + 2500);
    ASSERT_EQ(det().FoundPort, "COM3");
    until(PassStart + 4000); // the watchdog's identification is answered
    EXPECT_TRUE(link().typeTh());
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    EXPECT_FALSE(probe(link()).tim_TimeOut.Enabled());
    EXPECT_EQ(probe(link()).tim_TimeOut.Interval(), 5000);

    // The dispatcher makes the instrument live; pulling the link takes it down within the watchdog's interval.
    link().MarkOnline(1, true);
    probe(link()).tim_OdczytTemperatury.setEnabled(true);
    h.sched.advance(6000);
    sim->loseLink();
    const std::int64_t lost = h.sched.monoNow();
    while (control<StatusBar>(m(), "stb_status")->panelText(0) != "OFF" && h.sched.monoNow() < lost + 20000)
        h.sched.advance(100);
    EXPECT_LE(h.sched.monoNow(), lost + 5000 + 5000 + 500); // the next poll, then the watchdog
    EXPECT_FALSE(link().online());

    // It comes back by itself once the instrument answers again.
    sim->restoreLink();
    h.sched.advance(5500);
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    EXPECT_TRUE(link().typeTh());
}

TEST_F(DetectTest, SecondFamilyReplyEndsTheDetectionWithoutAType)
{
    start({"COM1", "COM3", "COM4"}, InstrumentKind::SecondFamily, "COM3");
    until(PassStart + 2500);
    EXPECT_EQ(det().FoundPort, "COM3");
    EXPECT_FALSE(link().typeTh() || link().heatingBlock());
    EXPECT_TRUE(probe(link()).tim_TimeOut.Enabled()); // the type comes with the watchdog's identification
}

TEST_F(DetectTest, NoInstrumentGivesUpAfterEachPortsTurnAndYesStartsAgain)
{
    std::int64_t askedAt = -1;
    h.ui.okBox([&](const ScriptedUi::Call&, Form*) { askedAt = h.sched.monoNow(); });
    h.ui.answer(mrYes);
    start({"COM1", "COM3", "COM4"});
    until(PassStart + 6000);
    EXPECT_EQ(det().StatusBar1->panelText(0), "??:COM4");
    EXPECT_EQ(askedAt, -1);
    until(PassStart + 6100);
    EXPECT_EQ(askedAt, PassStart + 6100);
    ASSERT_EQ(h.ui.calls.size(), 2u);
    EXPECT_EQ(h.ui.calls[0].kind, ScriptedUi::Kind::Message);
    EXPECT_TRUE(h.ui.calls[0].text.contains("\r\n")); // the two notice texts on two lines
    EXPECT_EQ(h.ui.calls[1].kind, ScriptedUi::Kind::MessageBox);
    EXPECT_EQ(h.ui.calls[1].buttons, Buttons::YesNo);

    // Yes: a new pass from the first port.
    until(PassStart + 6300);
    EXPECT_TRUE(det().Searching);
    EXPECT_EQ(h.port->name(), "COM1");
    EXPECT_EQ(det().position, 1);
}

TEST_F(DetectTest, TheGiveUpNoticeNamesThePortsTheUserMayNotOpenAndWhatToDo)
{
    start({"COM1", "COM3"});
    h.port->denyOpen = true;
    h.ui.okBox().answer(mrNo);
    until(PassStart + 4000 + 200);
    ASSERT_FALSE(h.ui.calls.empty());
    EXPECT_EQ(h.ui.calls[0].text, m().GetText("komunikaty", "kom25") + "\r\n" + m().GetText("komunikaty", "kom26") +
                                      "\r\n" + m().GetText("komunikaty", "kom36") + " COM1, COM3");
    EXPECT_EQ(detection::GiveUpNotice("a", "b", "c", {}), "a\r\nb"); // none refused: the notice as it was
}

TEST_F(DetectTest, AnAdapterPluggedInDuringAPassIsFoundAfterSearchAgain)
{
    // The instrument is behind COM3, which the system lists only once its adapter is plugged in.
    start({"COM1"}, InstrumentKind::FirstFamily, "COM3");
    until(PassStart + 1000);
    h.port->ports << "COM3";
    h.ui.okBox().answer(mrYes); // the first pass gives up: search again
    until(PassStart + 2100 + 100 + 2000 + 600);
    EXPECT_FALSE(det().Searching);
    EXPECT_EQ(det().FoundPort, "COM3");
    h.sched.advance(6000);
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    EXPECT_TRUE(link().typeRk());
}

TEST_F(DetectTest, NoAfterGivingUpIsACancel)
{
    h.ui.okBox();
    h.ui.answer(mrNo);
    start({"COM1"});
    until(PassStart + 2200);
    EXPECT_FALSE(det().Searching);
    EXPECT_EQ(det().FoundPort, "COM?");
    EXPECT_FALSE(h.port->isOpen());
    EXPECT_FALSE(control<QWidget>(m(), "panOffline")->isHidden());
    EXPECT_FALSE(det().isVisible());
}

TEST_F(DetectTest, EmptyPortListGivesUpAtTheFirstProgressTick)
{
    h.ui.okBox();
    h.ui.answer(mrNo);
    start({});
    until(PassStart + 99);
    EXPECT_TRUE(h.ui.calls.empty());
    EXPECT_EQ(det().maximum, 0);
    until(PassStart + 100);
    ASSERT_EQ(h.ui.calls.size(), 2u);
    EXPECT_EQ(det().FoundPort, "COM?");
    EXPECT_FALSE(det().Searching);
}

TEST_F(DetectTest, CloseBoxOnlyHidesTheWindowAndThePassRunsOn)
{
    start({"COM1", "COM3"});
    until(PassStart + 500);
    det().close();
    EXPECT_FALSE(det().isVisible());
    EXPECT_TRUE(det().Searching);
    until(PassStart + 2000);
    EXPECT_EQ(h.port->name(), "COM3");
    EXPECT_TRUE(h.port->isOpen());
}

TEST_F(DetectTest, EscapeCancelsThePass)
{
    start({"COM1", "COM3"});
    until(PassStart + 500);
    control<QRadioButton>(m(), "RadioButton1")->setChecked(true);
    control<QWidget>(m(), "pan_thermo")->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&det(), &escape);

    EXPECT_FALSE(det().Searching);
    EXPECT_EQ(det().FoundPort, "COM?");
    EXPECT_FALSE(h.port->isOpen());
    EXPECT_FALSE(pictureShowsOpen()); // the cancel's close came while still searching
    EXPECT_TRUE(control<QWidget>(m(), "pan_thermo")->isHidden());
    EXPECT_FALSE(control<QWidget>(m(), "panOffline")->isHidden());
    EXPECT_FALSE(control<QRadioButton>(m(), "RadioButton1")->isChecked());
    EXPECT_FALSE(det().isVisible());
    EXPECT_FALSE(det().windowFlags() & Qt::WindowStaysOnTopHint);

    // Nothing more is tried or asked.
    const int opens = h.port->openCount;
    h.sched.advance(10000);
    EXPECT_EQ(h.port->openCount, opens);
    EXPECT_TRUE(h.ui.calls.empty());
}

TEST_F(DetectTest, ServiceLoggingWritesOnePollALine)
{
    h.writeFile("morva.ini", "[conf]\nserv=True\n");
    h.sched.setWallClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0)));
    start({"COM1"});
    until(2000); // polls at 700, 1200 and 1700 on the open port
    EXPECT_EQ(h.readFile("serv/a2024-03-05 14_07.log"),
              "\r\nTime Out: {14:07:00.700}\x02i\r\r\nTime Out: {14:07:01.200}\x02i\r"
              "\r\nTime Out: {14:07:01.700}\x02i\r");
    EXPECT_EQ(h.port->written, QByteArray("\x02i\r\x02i\r\x02i\r"));
}

// The real program's port on the simulator served on a pseudo-terminal, as ./run --simulate runs it.
TEST(DetectOnPty, FindsTheSimulatorAtTheEndOfThePortList)
{
    ProgramHarness h;
    InstrumentSim sim(InstrumentKind::Thermometer);
    PtyServer server(sim);
    ASSERT_TRUE(server.open()) << server.errorText().toStdString();
    qputenv("TEVRALUX_EXTRA_PORTS", server.slavePath().toLocal8Bit());
    ProgramEnv env;
    env.appDir = h.appDir;
    env.makePort = MakeQtSerialPort;
    h.program = std::make_unique<Program>(env);
    h.program->CreateForms();
    h.main().show();

    const TfrmAutowykrywanie& det = *h.program->frmAutowykrywanie;
    const auto found = [&] { return control<StatusBar>(h.main(), "stb_status")->panelText(0) == "ON"; };
    // Virtual time for the timers, a few real milliseconds a round for the terminal's I/O.
    for (int round = 0; round < 3000 && !found(); ++round) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
        h.sched.advance(50);
    }
    qunsetenv("TEVRALUX_EXTRA_PORTS");
    EXPECT_TRUE(found());
    EXPECT_EQ(det.FoundPort, server.slavePath());
    EXPECT_TRUE(h.main().link().typeTh());
}

} // namespace

namespace {

TEST_F(DetectTest, TheWindowIsHiddenBeforeTheGiveUpNoticeAndTheQuestionOpen)
{
    start({"COM1"});
    int boxes = 0;
    const auto hidden = [&](const ScriptedUi::Call&, Form*) {
        ++boxes;
        EXPECT_FALSE(det().isVisible()) << "box " << boxes << " would open behind the detection window";
    };
    // The notice, then "Search again?" answered Yes: a new pass shows the window again.
    h.ui.okBox(hidden).answer(mrYes, hidden);
    until(PassStart + 2200);
    ASSERT_EQ(boxes, 2);
    h.sched.advance(300);
    EXPECT_TRUE(det().isVisible());
    EXPECT_TRUE(det().Searching);
    // The second give-up, answered No.
    h.ui.okBox(hidden).answer(mrNo, hidden);
    h.sched.advance(2500);
    EXPECT_EQ(boxes, 4);
    EXPECT_FALSE(det().Searching);
}

// The pass gives up while the user has the About box open: the notice waits for it, and the question follows
// the notice in the same turn, its Yes starting the next pass.
TEST_F(DetectTest, TheGiveUpNoticeAndItsQuestionWaitForTheUsersBoxAndComeAsOneTurn)
{
    start({"COM1"});
    until(PassStart + 1000);
    h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form*) {
        h.sched.advance(4000); // the pass is over under the box
        EXPECT_FALSE(det().isVisible());
        EXPECT_EQ(h.ui.calls.size(), 1u) << "a box opened over the About box";
    });
    h.ui.okBox().answer(mrYes);
    m().Informacjeoprogramie1Click();
    h.sched.advance(0);
    ASSERT_EQ(h.ui.calls.size(), 3u);
    EXPECT_EQ(h.ui.calls[0].kind, ScriptedUi::Kind::Modal);
    EXPECT_TRUE(h.ui.calls[1].text.startsWith(m().GetText("komunikaty", "kom25")));
    EXPECT_EQ(h.ui.calls[2].text, m().GetText("komunikaty", "kom01"));
    h.sched.advance(300);
    EXPECT_TRUE(det().Searching);
    EXPECT_TRUE(det().isVisible());
    h.ui.okBox().answer(mrNo);
    h.sched.advance(2500);
    EXPECT_FALSE(det().Searching);
}

// The instrument found by detection falls silent, the link goes down, and the user clicks "OFF" to search
// again; detection finds nothing. Only the give-up boxes open: the watchdog never tried the port under it.
void SearchAfterTheInstrumentFellSilent(DetectTest& t, bool portsRefuse)
{
    t.start({"COM1", "COM3"}, InstrumentKind::Thermometer, "COM3");
    t.until(DetectTest::PassStart + 4500);
    ASSERT_EQ(control<StatusBar>(t.m(), "stb_status")->panelText(0), "ON");
    t.sim->loseLink();
    t.h.sched.advance(11000);
    ASSERT_EQ(control<StatusBar>(t.m(), "stb_status")->panelText(0), "OFF");
    t.h.port->denyOpen = portsRefuse;
    const size_t boxesBefore = t.h.ui.calls.size();

    t.h.ui.okBox().answer(mrNo);
    t.m().stb_statusMouseDown(5);
    ASSERT_EQ(t.link().Mode(), LinkMode::Detecting);
    for (int step = 0; step < 600 && t.h.ui.calls.size() < boxesBefore + 2; ++step) {
        t.h.sched.advance(10);
        ASSERT_FALSE(t.det().Searching && probe(t.link()).tim_TimeOut.Enabled()) << "the watchdog runs under detection";
    }
    QStringList boxes;
    for (size_t i = boxesBefore; i < t.h.ui.calls.size(); ++i)
        boxes << t.h.ui.calls[i].text;
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith(t.m().GetText("komunikaty", "kom25"))) << "no box about a port first";
    EXPECT_EQ(boxes[1], t.m().GetText("komunikaty", "kom01"));
    EXPECT_EQ(t.link().Mode(), LinkMode::Closed);
}

TEST_F(DetectTest, TheWatchdogNeverOpensAPortThatRefusesWhileDetectionTriesIt)
{
    SearchAfterTheInstrumentFellSilent(*this, true);
}

TEST_F(DetectTest, TheWatchdogNeverAsksASilentInstrumentWhileDetectionTriesItsPort)
{
    SearchAfterTheInstrumentFellSilent(*this, false);
}

TEST_F(DetectTest, AnIdentificationRecordsThePortSoGoingOnLineDoesNotSearchBehindTheLiveLink)
{
    // The user declines detection (nothing answered yet) and connects by hand through the port button.
    h.ui.okBox().answer(mrNo);
    start({"COM1"});
    until(PassStart + 2200);
    ASSERT_EQ(det().FoundPort, "COM?");
    sim = std::make_unique<InstrumentSim>(InstrumentKind::FirstFamily);
    sim->attach(*h.port);
    control<QToolButton>(m(), "SpeedButton15")->click();
    EXPECT_EQ(det().FoundPort, "COM1") << "a connection made by hand records its port";
    h.sched.advance(20000);
    ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    // The identification unticked the Off-Line box: no detection behind the live link.
    EXPECT_FALSE(det().Searching);
    EXPECT_EQ(link().Mode(), LinkMode::Linked);
    EXPECT_TRUE(h.port->isOpen());
}

} // namespace
