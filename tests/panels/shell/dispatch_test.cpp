// The reply dispatcher's frame, the identification set-up and the "nd" acknowledgement.
#include "panels/dialogs/TfrmPasek.h"
#include "support/program_fixture.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// Fixture for the reply dispatcher. count() first lets the notice queue show its boxes, because
// notices raised inside a reply are not shown at once.
struct DispatchTest : ::testing::Test {
    ProgramHarness h;
    void SetUp() override { h.start(); }
    TfrmMain& m() { return h.main(); }
    Link& l() { return m().link(); }
    // The boxes shown of `msg`, once the notice queue has had its turn.
    int count(const QString& msg)
    {
        h.ui.letNoticesShow();
        return int(h.ui.messages().count(msg));
    }
};

TEST_F(DispatchTest, AnUnknownCodeShowsErOncePerOpenBoxAndCountsAsApplied)
{
    // An unknown code still counts as applied, so ApplyReply returns true.
    EXPECT_TRUE(m().ApplyReply("9999", "x", true));
    // A second unknown code while the first "er" box waits joins that box instead of opening its
    // own.
    EXPECT_TRUE(m().ApplyReply("0000", "", false)); // while the first one waits: the same box
    EXPECT_EQ(count("er"), 1);
    // The count above let the first box show and close, so this unknown code opens a second box.
    EXPECT_TRUE(m().ApplyReply("9999", "y", true)); // the box closed: a new one
    EXPECT_EQ(count("er"), 2);
    // Known codes without an action show nothing.
    for (const char* c : {reply::BlockLine, reply::Mode, reply::Refused, reply::Ok, reply::ThPrecision, reply::ThUserMode})
        EXPECT_TRUE(m().ApplyReply(c, "", true)) << c;
    EXPECT_EQ(count("er"), 2);
}

TEST_F(DispatchTest, ALineOutsideAnyBlockIsToldInTheModelsWords)
{
    // Block 0 means the line arrives outside any block.
    probe(l()).CurrentBlock = 0;
    const std::pair<const char*, const char*> lines[] = {
        {reply::CalibrationPoint, "03:372"}, {reply::CalibrationDate, "14.02.24"}, {reply::CoefficientB, "1.5"}};
    // A calibration point is answered with ERR53, while a calibration date and coefficient B are
    // answered with "error".
    const QStringList shown[] = {{"ERR53"}, {"error"}, {"error"}};
    for (size_t i = 0; i < std::size(lines); ++i) {
        // Cleared for each line, so messages() holds only that line's notice.
        h.ui.calls.clear();
        EXPECT_TRUE(m().ApplyReply(lines[i].first, lines[i].second, true)) << lines[i].first;
        h.ui.letNoticesShow();
        EXPECT_EQ(h.ui.messages(), shown[i]) << lines[i].first;
    }
}

TEST_F(DispatchTest, ABlocksLinesAreDroppedWhileItsSaveQuestionIsOpen)
{
    // While block 1's save question is open, its lines are dropped, so even an unknown code shows
    // no "er".
    m().session().curve(Curve::B1).QuestionOpen = true;
    probe(l()).CurrentBlock = 1;
    EXPECT_TRUE(m().ApplyReply("9999", "", true));
    EXPECT_EQ(count("er"), 0);
    probe(l()).CurrentBlock = 2;
    // A line for block 2 is dispatched normally.
    EXPECT_TRUE(m().ApplyReply("9999", "", true)); // block 2 has no question open
    EXPECT_EQ(count("er"), 1);
    m().session().curve(Curve::B1).QuestionOpen = false;
    // The same rule in reverse: block 2's question drops block 2's lines.
    m().session().curve(Curve::B2).QuestionOpen = true;
    EXPECT_TRUE(m().ApplyReply("9999", "", true));
    EXPECT_EQ(count("er"), 1);
}

TEST_F(DispatchTest, FirstFamilyIdentificationSetsUpTheWindow)
{
    // The type flag is set by hand, as the parser would set it before the identification is
    // dispatched.
    probe(l()).TypeRk = true; // the parser has set the type already
    // Panel 5 is preset so the test can show that the identification leaves it alone.
    control<StatusBar>(m(), "stb_status")->setPanelText(5, "21.0");
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "rk", true));
    TfrmMain& w = m();
    // The first family's watchdog interval is 5000 ms, against 10000 ms for the second family
    // below.
    EXPECT_EQ(probe(l()).tim_TimeOut.Interval(), 5000);
    EXPECT_EQ(w.session().DeviceCaption, "TEVRALUX RK/ RK5/ RLK ");
    EXPECT_EQ(w.windowTitle(), "TEVRALUX RK/ RK5/ RLK ");
    EXPECT_EQ(QApplication::applicationName(), "TEVRALUX RK/ RK5/ RLK "); // the application title
    EXPECT_EQ(QApplication::applicationDisplayName(), ""); // so nothing is appended to a caption
    EXPECT_EQ(control<StatusBar>(w, "stb_status")->panelText(1), "RK/ RK5/ RLK ");
    EXPECT_EQ(control<StatusBar>(w, "stb_status")->panelText(5), "21.0");
    EXPECT_TRUE(control<QAction>(w, "mei_dralo")->isChecked());
    EXPECT_FALSE(control<QAction>(w, "mei_thermo")->isChecked() || control<QAction>(w, "mei_r7")->isChecked());
    EXPECT_TRUE(control<QWidget>(w, "pan_dralo")->isVisible() && control<QWidget>(w, "pan_v_proces")->isVisible() && control<QWidget>(w, "pan_b1_proces")->isVisible());
    EXPECT_FALSE(control<QWidget>(w, "pan_thermo")->isVisible() || control<QWidget>(w, "pan_b2_proces")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(w, "grbSpPrawy")->isHidden() && control<QGroupBox>(w, "grbKaPrawy")->isHidden());
    for (QPushButton* b : w.areas().certificates->copyButtons)
        EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(control<QGroupBox>(w, "grbSpLewy")->title(), QString());
    EXPECT_EQ(control<QGroupBox>(w, "grb_v_b1")->title(), QString());
    // All six of block 2's calibration fields exist, are disabled and are shown in clBtnFace.
    for (const char* f : {"edi_b2_us_a", "edi_b2_us_b", "dtp_b2_us_data", "edi_b2_us_idwz", "dtp_b2_us_d1",
                          "edi_b2_us_idwzp"}) {
        QWidget* c = findControl(&w, f);
        ASSERT_NE(c, nullptr) << f;
        EXPECT_FALSE(c->isEnabled()) << f;
        EXPECT_EQ(colorOf(c), clBtnFace) << f;
    }
    EXPECT_TRUE(control<QPushButton>(w, "btn_v_Wykres")->font().bold());
    EXPECT_FALSE(control<QPushButton>(w, "btn_v_Sprawdzenie")->font().bold());
    EXPECT_FALSE(control<CheckBox>(w, "chb_b1_off")->isChecked());
    EXPECT_TRUE(l().online());
    EXPECT_FALSE(l().onlineB2());
    EXPECT_FALSE(control<QWidget>(w, "panOffline")->isVisible());
    // The identification shows the progress window with its "zapis" text and leaves the link
    // polling.
    EXPECT_TRUE(h.program->frmPasek->isVisible());
    EXPECT_EQ(control<QLabel>(*h.program->frmPasek, "labKomunikat")->text(), w.GetText("panPostep", "zapis"));
    EXPECT_TRUE(l().polling());
}

TEST_F(DispatchTest, SecondFamilyIdentificationShowsBothBlocks)
{
    probe(l()).TypeR7 = true;
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "r7", true));
    TfrmMain& w = m();
    EXPECT_EQ(probe(l()).tim_TimeOut.Interval(), 10000);
    EXPECT_EQ(w.windowTitle(), "TEVRALUX R7 / R8");
    EXPECT_TRUE(control<QWidget>(w, "pan_b2_proces")->isVisible());
    EXPECT_FALSE(control<QGroupBox>(w, "grbSpPrawy")->isHidden() || control<QGroupBox>(w, "grbKaPrawy")->isHidden());
    EXPECT_EQ(control<QGroupBox>(w, "grbSpLewy")->title(), w.GetText("panDraloSprawdzenie", "grbPanel1"));
    EXPECT_EQ(control<QGroupBox>(w, "grb_v_b1")->title(), w.GetText("panDraloProces", "grbBlok1"));
    EXPECT_TRUE(findControl(&w, "edi_b2_us_a")->isEnabled());
    EXPECT_EQ(colorOf(findControl(&w, "dtp_b2_us_d1")), clWindow);
    EXPECT_TRUE(l().online() && l().onlineB2());
    EXPECT_FALSE(control<CheckBox>(w, "chb_b1_off")->isChecked() || control<CheckBox>(w, "chb_b2_off")->isChecked());
}

TEST_F(DispatchTest, ThermometerIdentificationClearsStatusPanelsTwoToFour)
{
    probe(l()).TypeTh = true;
    // Panels 2 to 5 are all filled, so that clearing 2 to 4 can be told apart from panel 5 being
    // kept.
    for (int p = 2; p <= 5; ++p)
        control<StatusBar>(m(), "stb_status")->setPanelText(p, "x");
    // The watchdog is already running before the reply. The identification keeps it enabled and
    // sets its interval to 5000 ms.
    l().StartWatchdog();
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "th", true));
    for (int p = 2; p <= 4; ++p)
        EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(p), QString()) << p;
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(5), "x");
    EXPECT_EQ(probe(l()).tim_TimeOut.Interval(), 5000);
    EXPECT_TRUE(probe(l()).tim_TimeOut.Enabled());
    EXPECT_TRUE(control<QWidget>(m(), "pan_thermo")->isVisible() && control<QWidget>(m(), "pan_t_proces")->isVisible());
    EXPECT_FALSE(control<QWidget>(m(), "pan_dralo")->isVisible());
    EXPECT_TRUE(l().online());
}

TEST_F(DispatchTest, AnOffLineBoxWithALoadedCurveStaysTicked)
{
    probe(l()).TypeRk = true;
    control<CheckBox>(m(), "chb_b1_off")->setChecked(true);
    // With a curve file shown and the curve marked Offline, the identification keeps the box
    // ticked even though the link goes online.
    m().areas().statusBar->ShowCurveFile(Curve::B1, "curve.dbd"); // as a loaded curve file shows itself
    m().session().curve(Curve::B1).Offline = true;
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "rk", true));
    EXPECT_TRUE(control<CheckBox>(m(), "chb_b1_off")->isChecked());
    EXPECT_TRUE(l().online());
}

TEST_F(DispatchTest, AnIdentificationAsksNothingAndWritesEachFlaggedCurveByItself)
{
    probe(l()).TypeR7 = true;
    for (Curve c : {Curve::Th, Curve::B1, Curve::B2}) {
        m().session().curve(c).Unsaved = true;
        // A fixed Since time, so the reset to UnsavedSinceReset below can be seen.
        m().session().curve(c).Since = QDateTime(QDate(2024, 3, 5), QTime(11, 0));
    }
    // With no instrument behind this harness the identification's read fails at once and says so in a plain
    // box; what counts here is that nothing is asked and that one message names the files.
    const auto questions = [&] {
        // Only calls with buttons other than a lone Ok count as questions. The plain box from the
        // failed read is not one.
        return std::count_if(h.ui.calls.begin(), h.ui.calls.end(),
                             [](const ScriptedUi::Call& c) { return c.buttons != Buttons::Ok; });
    };
    const QString savedText = m().GetText(keys::CurveSavedBySelf);
    const auto savedMessages = [&] {
        QStringList out;
        for (const ScriptedUi::Call& c : h.ui.calls)
            if (c.text.startsWith(savedText))
                out << c.text;
        return out;
    };
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "r7", true));
    EXPECT_EQ(questions(), 0); // nothing asked inside the reply
    const QStringList th = QDir(h.appDir + "TQ_data").entryList({"TH_*.dbq"}, QDir::Files);
    const QStringList b1 = QDir(h.appDir + "TR7_data").entryList({"B1_*.dbd"}, QDir::Files);
    const QStringList b2 = QDir(h.appDir + "TR7_data").entryList({"B2_*.dbd"}, QDir::Files);
    // Exactly one file per flagged curve: the thermometer curve in TQ_data, and blocks 1 and 2 in
    // TR7_data.
    ASSERT_EQ(th.size() + b1.size() + b2.size(), 3);
    for (Curve c : {Curve::Th, Curve::B1, Curve::B2}) {
        EXPECT_FALSE(m().session().curve(c).Unsaved);
        EXPECT_EQ(m().session().curve(c).Since, UnsavedSinceReset());
    }
    EXPECT_FALSE(control<CheckBox>(m(), "chb_b1_off")->isChecked() || control<CheckBox>(m(), "chb_b2_off")->isChecked());
    EXPECT_TRUE(l().online() && l().onlineB2());
    // After the reply one message names the three files.
    h.sched.advance(0);
    ASSERT_EQ(savedMessages().size(), 1);
    for (const QString& f : {th[0], b1[0], b2[0]})
        EXPECT_TRUE(savedMessages().first().contains(f)) << f.toStdString();

    // A service level writes nothing and keeps the flags.
    m().session().curve(Curve::B1).Unsaved = true;
    m().session().ServiceLevelFull = true;
    // With a service level, the second identification writes no file. The saved-message count and
    // block 1's file count stay at one, and the flag is kept.
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "r7", true));
    h.sched.advance(0);
    EXPECT_EQ(savedMessages().size(), 1);
    EXPECT_EQ(questions(), 0);
    EXPECT_TRUE(m().session().curve(Curve::B1).Unsaved);
    EXPECT_EQ(QDir(h.appDir + "TR7_data").entryList({"B1_*.dbd"}, QDir::Files).size(), 1);
}

TEST_F(DispatchTest, ABlockLineArrivingWhileItsQuestionIsOpenIsDropped)
{
    probe(l()).TypeR7 = true;
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "r7", true));
    control<CheckBox>(m(), "chb_b1_off")->setChecked(true);
    // The user takes block 1 on-line again with an unsaved curve: its question opens, and a block-1 status
    // line that arrives meanwhile is dropped, with no note.
    m().session().curve(Curve::B1).Unsaved = true;
    probe(l()).CurrentBlock = 1;
    bool applied = false;
    // The answer callback runs while block 1's question is open and dispatches a block-1 line from
    // inside it. The line counts as applied but shows no "er".
    h.ui.answer(mrNo, [&](const ScriptedUi::Call&, Form*) { applied = m().ApplyReply("9999", "", true); });
    control<CheckBox>(m(), "chb_b1_off")->setChecked(false);
    EXPECT_TRUE(applied);
    EXPECT_EQ(count("er"), 0);
}

TEST_F(DispatchTest, NotDoneUnderAModalProgressWindowEndsItWithCancel)
{
    Link& link = l();
    // All three link buffers get content, so the test can show that "nd" empties each of them.
    probe(link).memBufor_zapisu << "zX";
    probe(link).memBufor_odczytu << "oY";
    probe(link).memBufor_odczytuP << "05";
    int result = -1;
    // The reply is applied from inside the progress window's modal loop. The window then returns
    // mrCancel rather than the queued mrOk.
    h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form*) {
        EXPECT_TRUE(m().ApplyReply(reply::NotDone, "nd", true));
    });
    result = h.program->frmPasek->ShowModal();
    EXPECT_EQ(result, mrCancel);
    const LinkProbe in = probe(link);
    EXPECT_TRUE(in.memBufor_zapisu.isEmpty() && in.memBufor_odczytu.isEmpty() && in.memBufor_odczytuP.isEmpty());
    // No box may open while the progress window is up.
    EXPECT_TRUE(h.ui.messages().isEmpty()) << "a box opened over the progress window";
    // The refusal is told once the window has closed; the pumps wait for it to be read.
    EXPECT_FALSE(in.timBufor_zapisu.Enabled() && in.timBufor_odczytu.Enabled());
    EXPECT_EQ(count(m().GetText("komunikaty", "kom03")), 1);
    // The timers run again once the notice has been read, and the busy cursor is gone.
    EXPECT_TRUE(in.timBufor_zapisu.Enabled() && in.timBufor_odczytu.Enabled());
    EXPECT_FALSE(h.ui.busyCursor());
}

} // namespace
