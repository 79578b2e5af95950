// Start-up and close of the whole program, headless on virtual time.
#include "core/TfrmKonfiguracja.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "platform/inifile.h"
#include "reports/TfrmPreview.h"
#include "support/program_fixture.h"

#include <QDir>
#include <gtest/gtest.h>
#include "support/link_probe.h"

namespace {

// Each test first writes the settings files it needs into the harness's program folder, and only
// then calls start or create. ini() reads back the main settings file that the close writes.
struct StartupTest : ::testing::Test {
    ProgramHarness h;
    TfrmMain& main() { return h.main(); }
    QString ini() { return h.readFile("morva.ini"); }
};

TEST_F(StartupTest, FirstStartWithNoSettingsFiles)
{
    // A worked example of the centring, with an 800×600 window: left = (1024 − 800) / 2 = 112, and
    // top = (1023 − 600) / 2 = 211.5. The expected 212 shows that the half is rounded up.
    h.ui.screen = QSize(1024, 1023); // a free height of 423 gives a top of 212
    h.start();
    TfrmMain& m = main();
    EXPECT_EQ(m.languageName(), "english");
    EXPECT_EQ(m.helpFile(), h.appDir + "english.hlp");
    EXPECT_EQ(m.size(), QSize(800, 600));
    EXPECT_EQ(m.pos(), QPoint(112, 212));
    EXPECT_EQ(m.windowTitle(), "TEVRALUX");
    // The four data and log folders are made at start, even with no settings files present.
    for (const char* f : {"TQ_data", "TRK_data", "TR7_data", "serv"})
        EXPECT_TRUE(QDir(h.appDir + f).exists()) << f;

    // Automatic detection starts; no service logging.
    EXPECT_TRUE(h.program->frmAutowykrywanie->Searching);
    EXPECT_TRUE(h.program->frmAutowykrywanie->tim_pyt.Enabled());
    // Either the detection window's timer is already armed or its start is still queued on the
    // virtual scheduler. Both orders count as detection having begun.
    EXPECT_TRUE(m.detectionWindowTimer().Enabled() || h.sched.pendingCount() > 0);
    EXPECT_FALSE(probe(m.link()).tim_TimeOut.Enabled());
    EXPECT_FALSE(m.serviceLogging());
    EXPECT_FALSE(h.ui.messages().contains("Service Mode"));
    // With no settings file the port gets 1024-byte buffers. Compare BadNumbersGiveDefaults, where
    // a Buffer key that is present but bad leaves the port's own 9182.
    EXPECT_EQ(h.port->inputBufferSize, 1024);
    EXPECT_EQ(h.port->outputBufferSize, 1024);
    EXPECT_EQ(h.port->syncMethod, SyncMethod::WindowSync);
    EXPECT_FALSE(m.showTimer().Enabled());

    // The configuration dialog's boxes from the defaults.
    const TfrmKonfiguracja& k = *h.program->frmKonfiguracja;
    EXPECT_FALSE(k.chb_autozapis->isChecked());
    EXPECT_EQ(k.edi_nazwa->text(), "proces");
    EXPECT_TRUE(k.chbAutoPort->isChecked());
    EXPECT_EQ(k.UserIndex, -1);
    EXPECT_FALSE(h.program->frmPreview->chbBW->isChecked());

    // Start values of the window and the link.
    const Link& l = m.link();
    EXPECT_TRUE(probe(l).WriteReady && probe(l).ReadReady);
    EXPECT_FALSE(l.typeTh() || l.heatingBlock() || l.online() || l.onlineB2() || probe(l).TestListFlag);
    EXPECT_TRUE(probe(l).LastRequestCode.isEmpty());
    EXPECT_EQ(probe(m.link()).PollSlot, 1);
    EXPECT_EQ(m.session().DeviceCaption, "TEVRALUX");
    // The curve's start time is a fixed placeholder until a curve is loaded or recorded.
    EXPECT_EQ(m.session().curve(Curve::B1).Since, QDateTime(QDate(2001, 1, 1), QTime(1, 1, 1, 1)));
    EXPECT_TRUE(m.session().AcceptBuzzerReply());

    // The window shows the device-choice area: no instrument panel, certificate editing off.
    EXPECT_FALSE(control<QWidget>(m, "pan_thermo")->isVisible());
    EXPECT_FALSE(control<QWidget>(m, "pan_dralo")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(m, "grbSpPrawy")->isHidden());
    for (CheckBox* c : {control<CheckBox>(m, "chb_b1_kal"), control<CheckBox>(m, "chb_b2_kal"), control<CheckBox>(m, "chb_b1_spr"), control<CheckBox>(m, "chb_b2_spr")})
        EXPECT_FALSE(c->isEnabled() || c->isChecked());
    EXPECT_FALSE(m.areas().settings->rbt_u_buzer_wl->isEnabled());
}

TEST_F(StartupTest, OnlyExactlyTrueSwitchesAnythingOn)
{
    // Each value here is spelled "true" or "TRUE", not "True", so none of them is taken. "smnone"
    // differs from "smNone" only in case, so the delivery mode stays WindowSync.
    h.writeFile("morva.ini", "[conf]\nserv=true\nzap=true\nauto_port=true\nczb=TRUE\nsmWindowSync=smnone\n");
    h.start();
    EXPECT_FALSE(main().serviceLogging());
    EXPECT_TRUE(h.ui.messages().isEmpty());
    EXPECT_FALSE(h.program->frmKonfiguracja->chb_autozapis->isChecked());
    EXPECT_FALSE(h.program->frmKonfiguracja->chbAutoPort->isChecked());
    EXPECT_FALSE(h.program->frmPreview->chbBW->isChecked());
    // No automatic detection: the watchdog starts instead.
    EXPECT_FALSE(h.program->frmAutowykrywanie->Searching);
    // With automatic port search off, the link's timeout watchdog runs in place of the detection.
    EXPECT_TRUE(probe(main().link()).tim_TimeOut.Enabled());
    // A delivery mode in another case changes nothing.
    EXPECT_EQ(h.port->syncMethod, SyncMethod::WindowSync);
    // With service logging off, no log file is written into serv.
    EXPECT_TRUE(QDir(h.appDir + "serv").entryList(QDir::Files).isEmpty());
}

TEST_F(StartupTest, ServiceModeLogsTheDeliveryModeAndBufferSizes)
{
    // Here each switch is spelled exactly "True" and the mode "smNone", so all of them take
    // effect. The service log records the mode and the buffer size.
    h.writeFile("morva.ini", "[conf]\nserv=True\nsmWindowSync=smNone\nBuffer=4096\nuzytk=2\nzap=True\nnazwa=run1\n");
    h.start();
    EXPECT_TRUE(main().serviceLogging());
    EXPECT_EQ(h.ui.messages(), QStringList{"Service Mode"});
    EXPECT_EQ(h.port->syncMethod, SyncMethod::None);
    EXPECT_EQ(h.port->inputBufferSize, 4096);
    EXPECT_EQ(h.program->frmKonfiguracja->UserIndex, 2);
    EXPECT_EQ(h.program->frmKonfiguracja->edi_nazwa->text(), "run1");
    // The virtual clock starts at 2024-03-05 12:00:00; start-up runs 200 ms later.
    EXPECT_EQ(h.readFile("serv/2024-03-05 12_00.log"), "\r\nSyncMethod=smNone\r\n\r\nBuffer=4096\r\n");
}

TEST_F(StartupTest, BadNumbersGiveDefaults)
{
    // Every value that fails to parse falls back on its own. Buffer leaves the port's size
    // untouched, uzytk gives −1, a width of "9x" gives 800 while a good height of 700 is kept, and
    // prec gives combo index 0.
    h.writeFile("morva.ini", "[conf]\nBuffer=big\nuzytk=x\nwidth=9x\nheight=700\n[th]\nprec=abc\n");
    h.start();
    EXPECT_EQ(h.port->inputBufferSize, 9182); // unchanged
    EXPECT_EQ(h.program->frmKonfiguracja->UserIndex, -1);
    EXPECT_EQ(main().size(), QSize(800, 700));
    EXPECT_EQ(findControl<QComboBox>(&main(), "th_cob_precyzja")->currentIndex(), 0);
}

// The start is done by hand here: create, open the port, show, then 200 ms of virtual time for the
// delayed start-up. The refused delivery mode gives exactly one message, and the detection still
// starts after it.
TEST_F(StartupTest, ARefusedDeliveryModeChangeIsReportedAndStartUpGoesOn)
{
    h.writeFile("morva.ini", "[conf]\nsmWindowSync=smThreadSync\n");
    h.create();
    h.port->open();
    h.main().show();
    h.sched.advance(200);
    EXPECT_EQ(h.ui.messages(), QStringList{"Error SyncMethod"});
    EXPECT_TRUE(h.program->frmAutowykrywanie->Searching);
}

TEST_F(StartupTest, WindowStateTable)
{
    // wsNormal and wsMinimized apply the stored bounds. wsMaximized ignores them and maximizes. A
    // value in the wrong case matches no state, so the window stays in no state and its bounds are
    // not applied either.
    struct Case { const char* ws; bool boundsApplied; Qt::WindowState state; };
    const Case cases[] = {
        {"wsNormal", true, Qt::WindowNoState},
        {"wsMaximized", false, Qt::WindowMaximized},
        {"wsMinimized", true, Qt::WindowMinimized},
        {"wsmaximized", false, Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh harness, so it reads only its own settings file.
        ProgramHarness p;
        p.writeFile("morva.ini", QString("[conf]\nwidth=900\nheight=650\ntop=10\nleft=20\nwsState=%1\n").arg(c.ws));
        p.create();
        TfrmMain& m = p.main();
        EXPECT_EQ(m.size() == QSize(900, 650) && m.pos() == QPoint(20, 10), c.boundsApplied) << c.ws;
        EXPECT_EQ(m.windowState(), c.state) << c.ws;
    }
}

TEST_F(StartupTest, CloseWritesEveryKeyInOrder)
{
    // The close rewrites the file in a fixed section and key order and keeps the keys it read,
    // such as serv and t1. Block 0's LastTime becomes c1 and block 1's LastTemp becomes t2. c2 is
    // written empty, and the precision is written as −1 because no item is chosen.
    h.writeFile("morva.ini", "[conf]\nserv=False\n[bl]\nt1=37.0\n");
    h.start();
    TfrmMain& m = main();
    m.session().blocks[0].LastTime = "00:30";
    m.session().blocks[1].LastTemp = "100.0";
    findControl<QComboBox>(&m, "th_cob_precyzja")->setCurrentIndex(-1);
    m.resize(1000, 700);
    m.move(5, 6);
    m.Zakocz1Click();
    EXPECT_EQ(ini(), "[conf]\r\nserv=False\r\nwidth=1000\r\nheight=700\r\ntop=6\r\nleft=5\r\nwsState=wsNormal\r\n"
                     "[bl]\r\nt1=37.0\r\nc1=00:30\r\nt2=100.0\r\nc2=\r\n[th]\r\nprec=-1\r\n");
}

// Closed while maximized, the file holds wsMaximized together with the maximized size, not the
// normal bounds.
TEST_F(StartupTest, CloseInTheMaximizedStateStoresTheMaximizedBounds)
{
    h.start();
    TfrmMain& m = main();
    m.showMaximized();
    const QSize g = m.size();
    m.close();
    IniFile ini(h.appDir + "morva.ini");
    EXPECT_EQ(ini.readString("conf", "wsState", ""), "wsMaximized");
    EXPECT_EQ(ini.readString("conf", "width", ""), QString::number(g.width()));
    EXPECT_EQ(ini.readString("conf", "height", ""), QString::number(g.height()));

    // The next start opens maximized and does not apply the stored bounds.
    ProgramHarness again;
    // A second harness starts from a copy of the first one's saved file.
    QFile::copy(h.appDir + "morva.ini", again.appDir + "morva.ini");
    again.create();
    EXPECT_EQ(again.main().windowState(), Qt::WindowMaximized);
}

// A folder without serv has nothing to delete, and serv is created. With serv present, only the
// files whose names begin "!error" are removed. "!pyt!.txt" and the run log are kept, listed in
// name order.
TEST_F(StartupTest, RefusalNotesOfEarlierRunsAreDeleted)
{
    // A program folder without serv: nothing to delete, serv is made.
    h.create();
    EXPECT_TRUE(QDir(h.appDir + "serv").exists());

    ProgramHarness p;
    p.writeFile("serv/!error1.txt", "x");
    p.writeFile("serv/!error_2024.log", "x");
    p.writeFile("serv/2024-03-05 12_00.log", "keep");
    p.writeFile("serv/!pyt!.txt", "keep");
    p.create();
    EXPECT_EQ(QDir(p.appDir + "serv").entryList(QDir::Files, QDir::Name),
              (QStringList{"!pyt!.txt", "2024-03-05 12_00.log"}));
}

// The language name read from rk.ini also chooses the help file, as appDir + name + ".hlp".
TEST_F(StartupTest, LanguageNameComesFromRkIni)
{
    h.writeFile("rk.ini", "[rk]\nlanguage=polski\n");
    h.create();
    EXPECT_EQ(main().languageName(), "polski");
    EXPECT_EQ(main().helpFile(), h.appDir + "polski.hlp");
}

} // namespace
