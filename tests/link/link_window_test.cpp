// The main window's side of the link: the link coming up, the "??" state, the progress window the
// pumps drive. (Block 1's edit mode after a point list comes back with the certificate area and its scan flags.)
#include "panels/dialogs/TfrmPasek.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include "support/link_probe.h"

namespace {

struct LinkWindowTest : ::testing::Test {
    ProgramHarness h;
    TfrmMain& m() { return h.main(); }
    Link& link() { return m().link(); }

    LinkWindowTest()
    {
        h.create();
        h.port->open();
        probe(link()).TypeRk = true;
        probe(link()).LastRequestCode = "02";
    }
    bool parse(const QByteArray& line)
    {
        QString code, value;
        return link().ParseReply(line, code, value, false);
    }
};

TEST_F(LinkWindowTest, FirstRecognisedLineAfterALossBringsTheWindowUpOnce)
{
    // The link's loss: the report button and every editing switch go off.
    m().LinkLost();
    control<StatusBar>(m(), "stb_status")->setPanelText(0, "OFF");
    ASSERT_FALSE(m().areas().settings->rbt_u_buzer_wl->isEnabled() || control<CheckBox>(m(), "chb_b1_kal")->isEnabled());

    EXPECT_TRUE(parse("Numer fabryczny: T240001\r\n"));
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    EXPECT_TRUE(control<QToolButton>(m(), "spb_raport")->isEnabled());
    EXPECT_TRUE(m().areas().settings->rbt_u_buzer_wl->isEnabled() && m().areas().settings->rbt_u_buzer_wyl->isEnabled());
    EXPECT_TRUE(control<CheckBox>(m(), "chb_b1_kal")->isEnabled() && control<CheckBox>(m(), "chb_b2_spr")->isEnabled());

    // Later lines leave the editing switches as they are.
    control<CheckBox>(m(), "chb_b1_kal")->setEnabled(false);
    EXPECT_TRUE(parse("Wersja oprogramowania: 2181\r\n"));
    EXPECT_FALSE(control<CheckBox>(m(), "chb_b1_kal")->isEnabled());
}

TEST_F(LinkWindowTest, UnrecognisedLineShowsQuestionMarks)
{
    EXPECT_FALSE(parse("Numer: 1\r\n"));
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "??");
    EXPECT_EQ(h.port->written, "\x02i\r");
}

TEST_F(LinkWindowTest, PumpsDriveAndCloseAModalProgressWindow)
{
    TfrmPasek& pasek = *h.program->frmPasek;
    probe(link()).LastRequestCode = "00";
    probe(link()).memBufor_odczytu << "os" << "oc";
    probe(link()).memBufor_odczytuP << "02" << "06";
    probe(link()).timBufor_odczytu.setEnabled(true);
    pasek.Start({}, 0);
    const QProgressBar* bar = control<QProgressBar>(pasek, "prg_postep");
    int maxSeen = -1;
    QString labelSeen;
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) {
        h.sched.advance(160); // the first read goes
        maxSeen = bar->maximum();
        labelSeen = control<QLabel>(pasek, "labKomunikat")->text();
        // The instrument answers, the second read goes, then the pump finds both queues empty.
        h.port->deliver("\x02Numer fabryczny: T1\r\nWersja oprogramowania: 1\r\nData produkcji: 1\r\n"
                        "Data serwisu: 1\r\n\x03");
        h.sched.advance(200);
        h.port->deliver("\x02" "00:10.00 u s\r\n\x03");
        h.sched.advance(400);
    });
    EXPECT_EQ(pasek.ShowModal(), mrOk);
    EXPECT_EQ(maxSeen, 2);
    EXPECT_EQ(labelSeen, m().GetText("panPostep", "odczyt"));
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(h.port->written, "\x02os\r\x02oc\r");
    EXPECT_FALSE(pasek.isVisible());
}

TEST_F(LinkWindowTest, TheWindowManagerCannotCloseTheProgressWindowWhileThePumpsOwnIt)
{
    TfrmPasek& pasek = *h.program->frmPasek;
    h.ui.answer(mrNone, [&](const ScriptedUi::Call&, Form*) {
        EXPECT_FALSE(pasek.close()); // the close box, Alt+F4
        EXPECT_TRUE(pasek.isVisible());
        EXPECT_EQ(pasek.ModalResult(), mrNone);
        m().areas().progress->Ended(BatchOutcome::CutShort); // the watchdog cut the batch short
    });
    EXPECT_EQ(pasek.ShowModal(), mrAbort);
    EXPECT_FALSE(pasek.isVisible());
}

} // namespace
