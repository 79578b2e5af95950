// The Off-Line boxes and the questions about unsaved curves: the boxes', the identification's and the close
// query's, with a curve writer that saves, is cancelled or fails.
#include "core/TfrmKonfiguracja.h"
#include "panels/offline/OfflineSwitches.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QDir>
#include <gtest/gtest.h>
#include "support/link_probe.h"
#include "link/reply_codes.h"
#include "support/chart_probe.h"

namespace {

using offline::Outcome;

// Checks offline::OutcomeOf as a plain table: only mrNo, or mrYes followed by a successful save,
// gives Drop, while a Yes whose save did not happen, Cancel and mrNone all give Keep.
TEST(OfflineRules, AnAnswerDropsTheCurveOnlyAfterNoOrASave)
{
    const struct {
        int answer;
        bool saved;
        Outcome outcome;
    } cases[] = {
        {mrNo, false, Outcome::Drop},    {mrYes, true, Outcome::Drop},    {mrYes, false, Outcome::Keep},
        {mrCancel, false, Outcome::Keep}, {mrNone, false, Outcome::Keep}, // the box closed some other way
    };
    for (const auto& c : cases)
        EXPECT_EQ(offline::OutcomeOf(c.answer, c.saved), c.outcome) << c.answer << " " << c.saved;
}

// Plain table for offline::RestartsDetection: detection starts again only with automatic port
// search on and no real port found, where both an empty name and the placeholder "COM?" count as
// none found; a found port such as COM3, or the search switched off, never restarts it.
TEST(OfflineRules, DetectionStartsAgainOnlyWhenSwitchedOnAndNoPortWasFound)
{
    const struct {
        bool autoPort;
        const char* found;
        bool restarts;
    } cases[] = {
        {true, "", true}, {true, "COM?", true}, {true, "COM3", false}, {false, "", false}, {false, "COM?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offline::RestartsDetection(c.autoPort, c.found), c.restarts) << c.autoPort << " " << c.found;
}

// A curve writer: saves, is cancelled, or fails (and says so, as the real one does).
enum class Save { Saved, Cancelled, Failed };
// The failing writer shows this text, so the tests can pick the writer's report out from among the
// program's own questions and messages.
const QString kWriteFailed = "the curve file could not be written";

// Installed through SetSaveChartData, it records in call order each curve kind the program asks it
// to save, and returns true only in Saved mode, so a cancelled save and a failed save both look
// unsaved to the caller.
struct Writer {
    Save mode = Save::Saved;
    std::vector<int> kinds;
    void install(OfflineSwitches& o)
    {
        o.SetSaveChartData([this](int kind) {
            // The kind is recorded before the mode is looked at, so a cancelled or failed save
            // still shows up in kinds.
            kinds.push_back(kind);
            // A failed save shows one message through the current UiServices, which is one more UI
            // call; that is why the failed cases expect two calls and queue an extra OK box.
            if (mode == Save::Failed)
                UiServices::current().showMessage(kWriteFailed);
            return mode == Save::Saved;
        });
    }
};

// The few texts these questions show, so that each question can be told from the others.
void writeTexts(ProgramHarness& h)
{
    // Only these keys are written, so each text is distinct: kom14 is the curve question, kom32
    // the settings question, kom11 the write-failure prefix, kom02 the caption, and grbBlok1/2 the
    // block prefixes.
    h.writeFile("english.lng", "[komunikaty]\nkom02=Question\nkom11=Not written\nkom14=Save the curve?\n"
                               "kom32=Save the settings?\n[panDraloProces]\ngrbBlok1=Block 1\ngrbBlok2=Block 2\n");
}

// A click of the mouse on a box's tick.
void clickByHand(QWidget* box)
{
    // Five pixels in from the left edge at mid-height; press and release go straight to the
    // widget, so the toggle takes the mouse path rather than setChecked.
    const QPointF at(5, box->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press carries the left button among the held buttons and the release carries none,
        // as a real click does.
        QMouseEvent e(type, at, box->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    }
}

// ---- one box taken on-line with an unsaved curve on its chart

struct Box {
    const char* name;
    Family family;
    Curve curve;
    // The number the writer receives for this curve: 0 for the thermometer, 1 for the first-family
    // block, 2 and 3 for the second family's blocks.
    int kind;
    const char* prefix; // the block name's key before kom14, none for the only block and the thermometer
};
// Both second-family rows share Family::R7 and differ only in curve, kind and the prefix of their
// question.
const Box kBoxes[] = {
    {"thermometer", Family::Th, Curve::Th, 0, nullptr},
    {"first-family block", Family::Rk, Curve::B1, 1, nullptr},
    {"second-family block 1", Family::R7, Curve::B1, 2, "grbBlok1"},
    {"second-family block 2", Family::R7, Curve::B2, 3, "grbBlok2"},
};

struct Answer {
    const char* name;
    bool service; // a service level is on: nothing is asked
    int answer;
    Save save;
    bool dropped;
};
// The service-level row asks nothing and still drops the curve, so its mrNone is never shown; only
// the two Yes rows whose save does not succeed keep the curve.
const Answer kAnswers[] = {
    {"service level", true, mrNone, Save::Saved, true},
    {"No", false, mrNo, Save::Saved, true},
    {"Yes, saved", false, mrYes, Save::Saved, true},
    {"Yes, save cancelled", false, mrYes, Save::Cancelled, false},
    {"Yes, save failed", false, mrYes, Save::Failed, false},
};

// Builds a fresh program for each case, installs the writer before any box is touched, then picks
// the box's family through its menu handler; the test expects that display's off-line box to be
// ticked afterwards.
struct OneBox {
    ProgramHarness h;
    Writer writer;
    const Box& box;
    explicit OneBox(const Box& b) : box(b)
    {
        writeTexts(h);
        h.start();
        writer.install(*m().areas().offline);
        switch (b.family) {
        case Family::Th: m().mei_thermoClick(); break;
        case Family::Rk: m().mei_draloClick(); break;
        case Family::R7: m().mei_r7Click(); break;
        }
    }
    TfrmMain& m() { return h.main(); }
    CheckBox* check() const
    {
        TfrmMain& w = *h.program->frmMain;
        // Block 1 of either family uses chb_b1_off; only Curve::B2 uses the second block's box.
        return box.curve == Curve::Th ? control<CheckBox>(w, "chb_th_off") : box.curve == Curve::B1 ? control<CheckBox>(w, "chb_b1_off") : control<CheckBox>(w, "chb_b2_off");
    }
    ProcessChart& chart()
    {
        Areas& a = m().areas();
        // Block 1 of either family is blockChart[0]; only Curve::B2 uses the second chart.
        return box.curve == Curve::Th ? *a.thermoChart : *a.blockChart[box.curve == Curve::B1 ? 0 : 1];
    }
    CurveState& state() { return m().session().curve(box.curve); }
    // Block 2 has its own on-line flag in the link; the thermometer and block 1 both read
    // online().
    bool live() { return box.curve == Curve::B2 ? m().link().onlineB2() : m().link().online(); }
    // Status panel 7 holds block 2's file name, and panel 6 holds the file name for the
    // thermometer and block 1.
    int statusPanel() const { return box.curve == Curve::B2 ? 7 : 6; }
    // The display's own controls: the reading display, or the block's keys.
    bool controlsOn()
    {
        if (box.curve == Curve::Th)
            return m().areas().thermometer->th_mem_temp->isEnabled();
        return m().areas().frontPanels[box.curve == Curve::B1 ? 0 : 1]->spb_ok->isEnabled();
    }
    void unsavedCurve(int points)
    {
        // Points go in straight through the chart probe, with no link involved: x runs from 0 and
        // y from 30, so 3 points give (0,30), (1,31) and (2,32).
        for (int i = 0; i < points; ++i)
            probe(chart()).curve->Add(i, 30 + i);
        state().Unsaved = true;
    }
    QString questionText()
    {
        const QString kom14 = m().GetText("komunikaty", "kom14");
        // Only second-family blocks carry a prefix, so with writeTexts their question reads "Block
        // 1: Save the curve?" while the others show kom14 on its own.
        return box.prefix ? m().GetText("panDraloProces", box.prefix) + ": " + kom14 : kom14;
    }
};

TEST(OfflineBoxes, GoingOnLineAsksAboutAnUnsavedCurveAndKeepsItUnlessNoOrSaved)
{
    // Every box meets every answer, both clicked by hand and set by code, on a fresh program each
    // time: 4 × 5 × 2 = 40 runs.
    for (const Box& b : kBoxes) {
        for (const Answer& a : kAnswers) {
            for (bool byHand : {false, true}) {
                const std::string what =
                    std::string(b.name) + ", " + a.name + (byHand ? ", by hand" : ", by code");
                OneBox t(b);
                ASSERT_TRUE(t.check()->isChecked()) << what;
                ASSERT_FALSE(t.controlsOn()) << what;
                t.unsavedCurve(3);
                t.m().session().ServiceLevelFull = a.service;
                t.writer.mode = a.save;
                // A file name in the status panel lets the test see whether going on-line clears
                // it (the curve is dropped) or leaves it in place (the curve is kept).
                control<StatusBar>(t.m(), "stb_status")->setPanelText(t.statusPanel(), "old.dbd");
                const auto asked = t.h.ui.calls.size();
                // Under a service level no answer is queued, since nothing should be asked.
                if (!a.service)
                    t.h.ui.answer(a.answer, [&](const ScriptedUi::Call& c, Form*) {
                        // These checks run while the question is still open: the box already shows
                        // un-ticked and QuestionOpen is set, but nothing else has changed yet.
                        EXPECT_EQ(c.text, t.questionText()) << what;
                        EXPECT_EQ(c.caption, t.m().GetText("komunikaty", "kom02")) << what;
                        EXPECT_EQ(c.buttons, Buttons::YesNo) << what;
                        EXPECT_TRUE(t.state().QuestionOpen) << what;
                        EXPECT_FALSE(t.check()->isChecked()) << what;
                        // Nothing has changed yet: the display is still off-line, the curve still there.
                        EXPECT_FALSE(t.live() || t.controlsOn()) << what;
                        EXPECT_EQ(t.chart().lines().curve->Count(), 3) << what;
                    });
                if (byHand)
                    clickByHand(t.check());
                else
                    t.check()->setChecked(false);

                // Expected UI calls: none under a service level, two when Yes meets a failing
                // writer (the question and the writer's report), otherwise one; so "Yes, save
                // failed" gives 2 and "No" gives 1.
                EXPECT_EQ(t.h.ui.calls.size() - asked, a.service ? 0u : a.save == Save::Failed ? 2u : 1u) << what;
                EXPECT_FALSE(t.state().QuestionOpen) << what;
                // The writer is called once, with the box's kind, and only after Yes; No and the
                // service level never call it.
                EXPECT_EQ(t.writer.kinds, a.answer == mrYes ? std::vector<int>{b.kind} : std::vector<int>{})
                    << what;
                EXPECT_EQ(t.h.ui.messages().contains(kWriteFailed), a.save == Save::Failed && a.answer == mrYes)
                    << what;
                if (a.dropped) {
                    EXPECT_FALSE(t.check()->isChecked()) << what;
                    EXPECT_EQ(t.chart().lines().curve->Count(), 0) << what;
                    EXPECT_FALSE(t.state().Offline) << what;
                    EXPECT_TRUE(t.live()) << what;
                    EXPECT_TRUE(t.controlsOn()) << what;
                    EXPECT_EQ(control<StatusBar>(t.m(), "stb_status")->panelText(t.statusPanel()), QString()) << what;
                    EXPECT_EQ(t.m().windowTitle(), t.m().session().DeviceCaption) << what;
                    // Unsaved is checked only when a question was asked; under a service level the
                    // flag is not checked here.
                    if (!a.service) {
                        EXPECT_FALSE(t.state().Unsaved) << what;
                    }
                } else {
                    // Kept: the curve, its flag and its ticked box, still off-line.
                    EXPECT_TRUE(t.check()->isChecked()) << what;
                    EXPECT_EQ(t.chart().lines().curve->Count(), 3) << what;
                    EXPECT_TRUE(t.state().Unsaved) << what;
                    EXPECT_TRUE(t.state().Offline) << what;
                    EXPECT_FALSE(t.live()) << what;
                    EXPECT_FALSE(t.controlsOn()) << what;
                    EXPECT_EQ(control<StatusBar>(t.m(), "stb_status")->panelText(t.statusPanel()), "old.dbd") << what;
                }
            }
        }
    }
}

// After a cancelled save the box stays ticked; ticking it again by code asks nothing, the next
// un-tick asks again, and going back off-line by hand asks nothing, so the call count stays at
// two.
TEST(OfflineBoxes, AKeptCurveAsksAgainNextTimeAndGoingOffLineAsksNothing)
{
    OneBox t(kBoxes[1]);
    t.unsavedCurve(2);
    t.writer.mode = Save::Cancelled;
    t.h.ui.answer(mrYes);
    t.check()->setChecked(false);
    // The box is ticked again although setChecked(false) was called, because the save was
    // cancelled.
    ASSERT_TRUE(t.check()->isChecked());
    // Ticking the box again changes nothing and asks nothing; un-ticking asks once more.
    t.check()->setChecked(true);
    t.h.ui.answer(mrNo);
    clickByHand(t.check());
    EXPECT_FALSE(t.check()->isChecked());
    EXPECT_EQ(t.chart().lines().curve->Count(), 0);
    // Two calls in all, the first question and this one; setChecked(true) on a box already ticked
    // added none.
    EXPECT_EQ(t.h.ui.calls.size(), 2u);
    clickByHand(t.check());
    EXPECT_TRUE(t.check()->isChecked() && t.state().Offline);
    EXPECT_FALSE(t.live() || t.controlsOn());
    EXPECT_EQ(t.h.ui.calls.size(), 2u);
}

TEST(OfflineBoxes, GoingOnLineLooksForThePortOnlyWhenDetectionIsOnAndNoneWasFound)
{
    for (bool autoPort : {false, true}) {
        OneBox t(kBoxes[0]);
        TfrmAutowykrywanie& det = *t.h.program->frmAutowykrywanie;
        t.h.program->frmKonfiguracja->chbAutoPort->setChecked(autoPort);
        // Cancelling detection leaves the placeholder COM? in FoundPort, which the assertion below
        // relies on.
        det.Cancel(); // no port found
        // The question timer is stopped, so the test can see whether going on-line switches it
        // back on.
        det.tim_pyt.setEnabled(false);
        t.m().tmrAutowykrywanieTimer(); // the detection window shown at start-up has come up
        ASSERT_EQ(det.FoundPort, "COM?");
        // Going on-line restarts detection only when automatic port search is on: Searching, the
        // question timer and the window timer all follow autoPort.
        t.check()->setChecked(false);
        EXPECT_EQ(det.Searching, autoPort);
        EXPECT_EQ(det.tim_pyt.Enabled(), autoPort);
        EXPECT_EQ(t.m().detectionWindowTimer().Enabled(), autoPort);
    }
}

TEST(OfflineBoxes, TheBlockCurveKeepsTheFamilyItWasRecordedUnder)
{
    // A first-family curve left unsaved when a thermometer is identified goes to the first family's folder.
    OneBox t(kBoxes[1]);
    // The box is un-ticked before the curve is added, so the display is on-line with a
    // first-family curve when the thermometer's identification is applied.
    t.check()->setChecked(false);
    t.unsavedCurve(2);
    Link& l = t.m().link();
    // The probe changes the identified type from first family to thermometer before the
    // identification reply is applied.
    probe(l).TypeRk = false;
    probe(l).TypeTh = true;
    ASSERT_TRUE(t.m().ApplyReply(reply::Identification, "th", true));
    EXPECT_TRUE(t.writer.kinds.empty()); // nothing asked, no dialog: written by itself
    // One file in TRK_data and none in TR7_data: the folder follows the family the curve was
    // recorded under, not the type just identified.
    EXPECT_EQ(QDir(t.h.appDir + "TRK_data").entryList({"B1_*.dbd"}, QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(t.h.appDir + "TR7_data").entryList({"B1_*.dbd"}, QDir::Files).isEmpty());
}

// ---- the close query

struct CloseQuery : ::testing::Test {
    ProgramHarness h;
    Writer writer;
    void SetUp() override
    {
        writeTexts(h);
        h.start();
        writer.install(*m().areas().offline);
    }
    TfrmMain& m() { return h.main(); }
    void unsaved(std::initializer_list<Curve> curves)
    {
        for (Curve c : curves)
            m().session().curve(c).Unsaved = true;
    }
    QString text(const char* key) { return m().GetText("komunikaty", key); }
};

// All six cases run on one program; each case marks the three curves unsaved again and clears the
// recorded calls and kinds.
TEST_F(CloseQuery, EveryQuestionIsAskedOnceAndAnyRefusalKeepsTheWindowOpen)
{
    // With the second family on the link, both blocks are asked about, each under its block-name
    // prefix.
    probe(m().link()).TypeR7 = true;
    const QString b1 = m().GetText("panDraloProces", "grbBlok1") + ": " + text("kom14");
    const QString b2 = m().GetText("panDraloProces", "grbBlok2") + ": " + text("kom14");
    const struct {
        const char* what;
        std::vector<int> answers; // thermometer, block 1, block 2
        Save save;
        bool closes;
    } cases[] = {
        {"No to all", {mrNo, mrNo, mrNo}, Save::Saved, true},
        {"Yes to all, saved", {mrYes, mrYes, mrYes}, Save::Saved, true},
        {"Cancel first: the other two are still asked", {mrCancel, mrNo, mrNo}, Save::Saved, false},
        {"Cancel last", {mrNo, mrNo, mrCancel}, Save::Saved, false},
        {"Yes, save cancelled", {mrNo, mrYes, mrNo}, Save::Cancelled, false},
        {"Yes, save failed", {mrYes, mrNo, mrNo}, Save::Failed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsaved({Curve::Th, Curve::B1, Curve::B2});
        writer.mode = c.save;
        writer.kinds.clear();
        h.ui.calls.clear();
        for (int a : c.answers) {
            h.ui.answer(a);
            // A failing Yes needs one more scripted OK for the writer's report, queued right after
            // the answer that triggers it.
            if (a == mrYes && c.save == Save::Failed)
                h.ui.okBox(); // the writer's report
        }
        // The window may close only when no answer was Cancel and every Yes was saved.
        EXPECT_EQ(m().FormCloseQuery(), c.closes) << c.what;
        QStringList questions;
        for (const ScriptedUi::Call& call : h.ui.calls)
            if (call.kind == ScriptedUi::Kind::MessageBox) {
                questions << call.text;
                EXPECT_EQ(call.buttons, Buttons::YesNoCancel) << c.what;
            }
        // All three questions are asked in every case, in the order thermometer, block 1, block 2,
        // even after an early Cancel.
        EXPECT_EQ(questions, (QStringList{text("kom14"), b1, b2})) << c.what;
        const Curve order[] = {Curve::Th, Curve::B1, Curve::B2};
        // Kinds the writer should receive: 0 for the thermometer, 2 and 3 for the second family's
        // blocks, so "Yes to all" expects {0, 2, 3}.
        const int kindOf[] = {0, 2, 3};
        std::vector<int> kinds;
        for (size_t i = 0; i < 3; ++i) {
            if (c.answers[i] == mrYes)
                kinds.push_back(kindOf[i]);
            // No clears no flag: the window may yet stay open.
            if (c.answers[i] == mrNo) {
                EXPECT_TRUE(m().session().curve(order[i]).Unsaved) << c.what;
            }
        }
        EXPECT_EQ(writer.kinds, kinds) << c.what;
    }
}

// With ServiceLevelLimited, unsaved curves ask nothing and the window closes; only unsaved
// thermometer settings ask, with kom32, and the thermometer curve's QuestionOpen is set while that
// question is open.
TEST_F(CloseQuery, AServiceLevelAsksOnlyAboutTheThermometerSettings)
{
    unsaved({Curve::Th, Curve::B1});
    m().session().ServiceLevelLimited = true;
    EXPECT_TRUE(m().FormCloseQuery());
    EXPECT_TRUE(h.ui.calls.empty());

    m().session().UnsavedThermoSettings = true;
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call& c, Form*) {
        EXPECT_EQ(c.text, text("kom32"));
        EXPECT_TRUE(m().session().curve(Curve::Th).QuestionOpen);
    });
    EXPECT_FALSE(m().FormCloseQuery());
    // The flag is cleared once the question closes, even after Cancel.
    EXPECT_FALSE(m().session().curve(Curve::Th).QuestionOpen);
}

TEST_F(CloseQuery, TheThermometerSettingsQuestion)
{
    const struct {
        const char* what;
        int answer;
        QString path; // the settings file chosen after Yes; empty: the dialog is cancelled
        bool closes;
        bool reported;
    } cases[] = {
        {"No", mrNo, {}, true, false},
        {"Cancel", mrCancel, {}, false, false},
        {"Yes, saved", mrYes, "set.dat", true, false},
        {"Yes, save cancelled", mrYes, {}, false, false},
        {"Yes, save failed", mrYes, "no/such/folder/set.dat", false, true},
    };
    for (const auto& c : cases) {
        m().session().UnsavedThermoSettings = true;
        h.ui.answer(c.answer);
        if (c.answer == mrYes) {
            // An empty path means the file dialog is cancelled after Yes; otherwise the dialog
            // answers with that path under appDir.
            if (c.path.isEmpty())
                h.ui.answer(mrCancel);
            else
                h.ui.answerPath(h.appDir + c.path);
        }
        // The report is kom11, a space and the full path; messages pile up over the cases, so the
        // count is taken before and after each call.
        const QString told = text("kom11") + " " + h.appDir + c.path; // names the file it could not write
        const auto reports = h.ui.messages().count(told);
        EXPECT_EQ(m().FormCloseQuery(), c.closes) << c.what;
        EXPECT_EQ(h.ui.messages().count(told) - reports, c.reported ? 1 : 0) << c.what;
    }
}

// With the first family on the link, the questions come in this order: the thermometer curve, then
// the thermometer settings, then the block with no prefix.
TEST_F(CloseQuery, TheThermometerCurveThenItsSettingsThenTheBlocks)
{
    probe(m().link()).TypeRk = true;
    unsaved({Curve::Th, Curve::B1});
    m().session().UnsavedThermoSettings = true;
    for (int i = 0; i < 3; ++i)
        h.ui.answer(mrNo);
    EXPECT_TRUE(m().FormCloseQuery());
    ASSERT_EQ(h.ui.calls.size(), 3u);
    EXPECT_EQ(h.ui.calls[0].text, text("kom14"));
    EXPECT_EQ(h.ui.calls[1].text, text("kom32"));
    EXPECT_EQ(h.ui.calls[2].text, text("kom14")); // the only block has no name
}

// Through the real close(): a refusal leaves the window visible and onQuit uncalled, and the next
// close asks only the question still unanswered.
TEST_F(CloseQuery, ClosingTheWindowAsksOnceAndARefusalLeavesItOpen)
{
    bool quit = false;
    h.onQuit = [&] { quit = true; };
    unsaved({Curve::B1});
    m().session().UnsavedThermoSettings = true;
    // The settings are saved, the curve question is cancelled: the window stays, and nothing was asked twice.
    h.ui.answer(mrYes);
    h.ui.answerPath(h.appDir + "set.dat");
    h.ui.answer(mrCancel);
    // The answers are queued in the order the questions come: Yes to the settings, then the
    // settings file's path, then Cancel to the block's curve question.
    m().close();
    EXPECT_FALSE(quit);
    EXPECT_TRUE(m().isVisible());
    EXPECT_EQ(h.ui.calls.size(), 3u); // two questions and the settings file's dialog
    // The settings stay saved even though the window stayed open, so the second close does not ask
    // about them again.
    EXPECT_FALSE(m().session().UnsavedThermoSettings);

    h.ui.answer(mrNo);
    m().close();
    EXPECT_TRUE(quit);
    EXPECT_EQ(h.ui.calls.size(), 4u);
}


// ---- with an instrument: the boxes as the identification leaves them, by hand and by code

struct WithInstrument {
    ProgramHarness h;
    Writer writer;
    InstrumentSim* sim = nullptr;
    // Starts the program already joined to a simulated instrument of the given kind, installs the
    // writer, then runs 20 s of virtual time before any test step.
    explicit WithInstrument(InstrumentKind kind)
    {
        writeTexts(h);
        sim = &h.createWithInstrument(kind);
        writer.install(*m().areas().offline);
        h.sched.advance(20000);
    }
    TfrmMain& m() { return h.main(); }
    ProcessChart& chart(Curve c)
    {
        Areas& a = m().areas();
        // Block 2 uses blockChart[1]; block 1 of either family uses blockChart[0].
        return c == Curve::Th ? *a.thermoChart : *a.blockChart[c == Curve::B2 ? 1 : 0];
    }
    int points(Curve c) { return chart(c).lines().curve->Count(); }
    CheckBox* box(Curve c)
    {
        return c == Curve::Th ? control<CheckBox>(m(), "chb_th_off") : c == Curve::B1 ? control<CheckBox>(m(), "chb_b1_off") : control<CheckBox>(m(), "chb_b2_off");
    }
};

TEST(OfflineBoxesWithInstrument, TheIdentificationTakesTheDisplaysOnLineAndEachBoxTakesItsOwnOffAndOn)
{
    const struct {
        InstrumentKind kind;
        std::vector<Curve> curves;
    } cases[] = {
        {InstrumentKind::FirstFamily, {Curve::B1}},
        {InstrumentKind::SecondFamily, {Curve::B1, Curve::B2}},
        {InstrumentKind::Thermometer, {Curve::Th}},
    };
    for (const auto& k : cases) {
        WithInstrument t(k.kind);
        ASSERT_EQ(control<StatusBar>(t.m(), "stb_status")->panelText(0), "ON");
        for (Curve c : k.curves) {
            SCOPED_TRACE(int(c));
            // The boxes started ticked; the identification's un-ticking ran the on-line handlers.
            ASSERT_FALSE(t.box(c)->isChecked());
            EXPECT_FALSE(t.m().session().curve(c).Offline);
            const int live = t.points(c);
            t.h.sched.advance(20000);
            // 20 s of virtual time must add points while the display is on-line.
            EXPECT_GT(t.points(c), live);

            // Off by hand: no more points on this curve, the other block goes on.
            clickByHand(t.box(c));
            EXPECT_TRUE(t.box(c)->isChecked());
            EXPECT_TRUE(t.m().session().curve(c).Offline);
            const int kept = t.points(c);
            // Only a second-family instrument polls a second block, so the other curve's growth is
            // checked only in that case.
            const Curve other = c == Curve::B1 ? Curve::B2 : Curve::B1;
            const int otherBefore = t.points(other);
            t.h.sched.advance(20000);
            EXPECT_EQ(t.points(c), kept);
            if (k.kind == InstrumentKind::SecondFamily) {
                EXPECT_GT(t.points(other), otherBefore);
            }

            // On by code: an empty chart that grows again.
            t.box(c)->setChecked(false);
            // Going on-line by code clears the chart at once, before any new sample arrives.
            EXPECT_EQ(t.points(c), 0);
            EXPECT_FALSE(t.m().session().curve(c).Offline);
            t.h.sched.advance(20000);
            EXPECT_GT(t.points(c), 0);
        }
        // All messages are joined into the failure output, so any unexpected one can be read.
        EXPECT_TRUE(t.h.ui.messages().isEmpty()) << t.h.ui.messages().join("|").toStdString();
    }
}

TEST(OfflineBoxesWithInstrument, LiveReadingsNeverLandOnAKeptCurve)
{
    WithInstrument t(InstrumentKind::Thermometer);
    // Six minutes of readings make the thermometer curve unsaved, which the box question below
    // needs.
    t.h.sched.advance(6 * 60000);
    ASSERT_TRUE(t.m().session().curve(Curve::Th).Unsaved);
    clickByHand(t.box(Curve::Th));
    const int kept = t.points(Curve::Th);
    ASSERT_GT(kept, 0);
    t.writer.mode = Save::Failed;

    // The box: Yes, and the save fails.
    t.h.ui.answer(mrYes);
    // The Yes comes first, then this OK for the failing writer's report, in the order they are
    // shown.
    t.h.ui.okBox(); // the writer's report
    clickByHand(t.box(Curve::Th));
    EXPECT_TRUE(t.box(Curve::Th)->isChecked());
    EXPECT_FALSE(t.m().areas().thermometer->th_mem_temp->isEnabled());
    t.h.sched.advance(30000);
    // 30 s of polling add nothing to a kept curve.
    EXPECT_EQ(t.points(Curve::Th), kept);

    // An identification asks nothing: the kept curve is written by itself into the thermometer's folder, and
    // only then does the chart start again and take the readings.
    const auto callsBefore = t.h.ui.calls.size();
    ASSERT_TRUE(t.m().ApplyReply(reply::Identification, "th", true));
    EXPECT_EQ(t.h.ui.calls.size(), callsBefore);
    // The thermometer's curve goes to TQ_data as TH_*.dbq, unlike the blocks' .dbd files.
    EXPECT_EQ(QDir(t.h.appDir + "TQ_data").entryList({"TH_*.dbq"}, QDir::Files).size(), 1);
    EXPECT_FALSE(t.m().session().curve(Curve::Th).Unsaved);
    EXPECT_FALSE(t.box(Curve::Th)->isChecked());
    EXPECT_TRUE(t.m().link().online());
    t.h.sched.advance(30000);
    EXPECT_FALSE(t.m().areas().thermometer->th_mem_temp->toPlainText().isEmpty());
    EXPECT_GT(t.points(Curve::Th), 0);
    // Fewer points than the kept curve: the chart restarted empty and has only 30 s of new
    // readings, against more than six minutes before.
    EXPECT_LT(t.points(Curve::Th), kept);
}

} // namespace
