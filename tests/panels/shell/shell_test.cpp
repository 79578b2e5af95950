// The main window as a shell: the reply registry against the parser, the translation rows against the controls
// built, the window's start state, the instrument choice made through the real menu and buttons, the close.
#include "core/TfrmKonfiguracja.h"
#include "link/reply_codes.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/dialogs/TfrmPasek.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/offline/OfflineSwitches.h"
#include "support/program_fixture.h"
#include "support/wiring_capture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWindow>
#include <gtest/gtest.h>
#include <set>
#include "support/link_probe.h"

namespace {

std::set<QString> asSet(const std::vector<QString>& v) { return {v.begin(), v.end()}; }

// ---- reply codes

struct ShellTest : ::testing::Test {
    ProgramHarness h;
    void SetUp() override { h.start(); }
    TfrmMain& m() { return h.main(); }
};

TEST_F(ShellTest, EveryCodeOfTheParserHasExactlyOneHandler)
{
    const ReplyDispatcher& d = m().dispatcher();
    EXPECT_TRUE(d.duplicates().empty());
    const std::set<QString> handled = asSet(d.codes());
    for (const QString& c : ParserReplyCodes())
        EXPECT_TRUE(handled.count(c)) << c.toStdString() << " has no handler";
    const std::set<QString> parsed = asSet(ParserReplyCodes());
    for (const QString& c : handled)
        EXPECT_TRUE(parsed.count(c)) << c.toStdString() << " is handled but the parser never gives it";
}

TEST(Wiring, TheBuiltProgramHasEveryCallBetweenAreasWired)
{
    WiringFaultCapture capture;
    ProgramHarness h;
    h.start();
    EXPECT_EQ(capture.faults, QStringList{});
    // What the check would say of a call left out.
    OfflineSwitches::Calls calls;
    calls.saveBySelf = [](Curve) {};
    RequireWired("OfflineSwitches", calls.unwired());
    EXPECT_EQ(capture.faults.size(), 5);
    EXPECT_TRUE(capture.faults.contains("OfflineSwitches: the call startDetection is not wired"));
    EXPECT_FALSE(capture.faults.contains("OfflineSwitches: the call saveBySelf is not wired"));
}

TEST_F(ShellTest, ARegistryKeepsTheFirstHandlerOfACodeAndReportsTheSecond)
{
    ReplyDispatcher d;
    QString got;
    d.add(reply::Identification, [&](const QString& t, bool) { got = "first " + t; });
    d.add(reply::Identification, [&](const QString& t, bool) { got = "second " + t; });
    (*d.find(reply::Identification))("rk", true);
    EXPECT_EQ(got, "first rk");
    EXPECT_EQ(d.duplicates(), std::vector<QString>{reply::Identification});
    EXPECT_EQ(d.find(reply::Version), nullptr);
}

// ---- translation rows

// A row whose control is not built is a misspelt row (or control).
TEST_F(ShellTest, EveryTranslationRowFindsItsControl)
{
    std::map<QString, QWidget*> windows{{"frmMain", &m()}};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Form*>(w))
            windows[w->objectName()] = w;
    for (const TranslationRow& row : TranslationTable()) {
        ASSERT_TRUE(windows.count(row.window)) << row.window.toStdString();
        EXPECT_TRUE(row.control.isEmpty() || windows[row.window]->findChild<QObject*>(row.control))
            << row.window.toStdString() << "/" << row.control.toStdString() << " is named by a row but never built";
    }
}

// ---- the window at start

TEST_F(ShellTest, StartStateAsTheFormHasIt)
{
    for (CheckBox* c : {control<CheckBox>(m(), "chb_th_off"), control<CheckBox>(m(), "chb_b1_off"), control<CheckBox>(m(), "chb_b2_off")})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_TRUE(control<QWidget>(m(), "pan_v_serwis")->isHidden());
    EXPECT_EQ(m().minimumSize(), QSize(800, 600));
    // The identification unticks the boxes (and so runs their handlers).
    probe(m().link()).TypeRk = true;
    m().ApplyReply(reply::Identification, "rk", true);
    EXPECT_FALSE(control<CheckBox>(m(), "chb_b1_off")->isChecked());
}

TEST_F(ShellTest, CaptionsAreExactlyTheProgramsWithNothingAppended)
{
    probe(m().link()).TypeRk = true;
    m().ApplyReply(reply::Identification, "rk", true);
    // The toolkit appends the display name to every title unless it is empty.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString());
    EXPECT_EQ(m().windowTitle(), "TEVRALUX RK/ RK5/ RLK ");
    ASSERT_NE(m().windowHandle(), nullptr);
    EXPECT_EQ(m().windowHandle()->title(), "TEVRALUX RK/ RK5/ RLK ");
    // Every dialog with a caption row has it from its creation on, with no step of its own.
    int captioned = 0;
    for (const TranslationRow& row : TranslationTable()) {
        if (row.window == "frmMain" || !row.control.isEmpty())
            continue;
        const QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Form*>(w) && w->objectName() == row.window)
                dialog = w;
        ASSERT_NE(dialog, nullptr) << row.window.toStdString();
        EXPECT_EQ(dialog->windowTitle(), m().GetText(row.section, row.key)) << row.window.toStdString();
        ++captioned;
    }
    EXPECT_GE(captioned, 7);
}

TEST_F(ShellTest, TheServiceLoginWorksFromAnyPanel)
{
    h.writeFile("installation.ini", "[access]\nServiceCode1=" + InstallSettings::hashCode("s1", "qmbeoW") + "\n");
    h.program.reset();
    h.start();
    m().mei_draloClick();
    for (QPushButton* panelButton : {control<QPushButton>(m(), "btn_v_Ustawienia"), control<QPushButton>(m(), "btn_v_Sprawdzenie"), control<QPushButton>(m(), "btn_v_Wykres")}) {
        m().SpeedButton16Click();
        panelButton->click();
        h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("qmbeoW"); });
        m().stb_statusMouseDown(220);
        EXPECT_TRUE(m().session().ServiceLevelFull) << panelButton->objectName().toStdString();
        EXPECT_TRUE(control<QWidget>(m(), "pan_v_serwis")->isVisible()) << panelButton->objectName().toStdString();
    }
}

TEST_F(ShellTest, AnIdentificationWordTheProgramDoesNotKnowSetsNothingUp)
{
    m().session().curve(Curve::B1).Unsaved = true;
    ASSERT_TRUE(m().ApplyReply(reply::Identification, "xx", true));
    EXPECT_TRUE(h.ui.calls.empty()); // not even a save question
    EXPECT_EQ(m().windowTitle(), "TEVRALUX");
    EXPECT_FALSE(m().link().online());
    EXPECT_FALSE(h.program->frmPasek->isVisible());
    EXPECT_FALSE(m().link().polling());
}

// ---- the instrument choice through the real menu and buttons

TEST_F(ShellTest, DeviceMenuPopsUpOverTheStatusBarPanel)
{
    m().move(0, 0);
    m().stb_statusMouseDown(40);
    ASSERT_TRUE(control<QMenu>(m(), "pom_urzadzenia")->isVisible());
    const QPoint barTop = control<StatusBar>(m(), "stb_status")->mapToGlobal(QPoint(40, 0));
    EXPECT_EQ(control<QMenu>(m(), "pom_urzadzenia")->geometry().left(), barTop.x());
    EXPECT_EQ(control<QMenu>(m(), "pom_urzadzenia")->geometry().top() + control<QMenu>(m(), "pom_urzadzenia")->sizeHint().height(), barTop.y());
    control<QMenu>(m(), "pom_urzadzenia")->hide();
}

TEST_F(ShellTest, ARefusedChoiceChangesNothingThroughTheMenuOrTheOffLinePanel)
{
    control<QAction>(m(), "mei_r7")->trigger();
    ASSERT_TRUE(m().link().typeR7());
    ASSERT_TRUE(control<QAction>(m(), "mei_r7")->isChecked());
    m().session().curve(Curve::B1).Unsaved = true;

    // Yes, and the save does not happen: the choice is refused.
    h.ui.answer(mrYes, [](const ScriptedUi::Call& c, Form*) { EXPECT_EQ(c.buttons, Buttons::YesNo); });
    h.ui.answer(mrCancel); // the save dialog
    control<QAction>(m(), "mei_thermo")->trigger(); // the item ticks itself as it is triggered
    EXPECT_TRUE(m().link().typeR7());
    EXPECT_TRUE(control<QAction>(m(), "mei_r7")->isChecked());
    EXPECT_FALSE(control<QAction>(m(), "mei_thermo")->isChecked());
    EXPECT_EQ(m().windowTitle(), "TEVRALUX R7 / R8");
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(1), "R7 / R8");

    // From the off-line panel: the panel stays, its button unticks, the menu keeps the current item.
    m().ShowOfflineChoice();
    h.ui.answer(mrYes);
    h.ui.answer(mrCancel); // the save dialog
    control<QRadioButton>(m(), "RadioButton1")->click();
    EXPECT_TRUE(m().link().typeR7());
    EXPECT_TRUE(control<QWidget>(m(), "panOffline")->isVisible());
    EXPECT_FALSE(control<QRadioButton>(m(), "RadioButton1")->isChecked());
    EXPECT_TRUE(control<QAction>(m(), "mei_r7")->isChecked());
    EXPECT_FALSE(control<QAction>(m(), "mei_thermo")->isChecked());

    // No goes ahead, from the same button.
    h.ui.answer(mrNo);
    control<QRadioButton>(m(), "RadioButton1")->click();
    EXPECT_TRUE(m().link().typeTh());
    EXPECT_TRUE(control<QAction>(m(), "mei_thermo")->isChecked());
    EXPECT_FALSE(control<QWidget>(m(), "panOffline")->isVisible());
    EXPECT_EQ(m().windowTitle(), "TEVRALUX Q-Lin");
}

// ---- language change

TEST_F(ShellTest, ALanguageChangePutsBackTheCaptionsTheInstrumentSet)
{
    probe(m().link()).TypeRk = true;
    m().ApplyReply(reply::Identification, "rk", true);
    m().btn_v_UstawieniaClick();
    const QString send = m().GetText("panDraloParametry", "btnZapisz");
    ASSERT_EQ(control<QToolButton>(m(), "spb_raport")->text(), send);
    m().translateAllWindows();
    EXPECT_EQ(control<QToolButton>(m(), "spb_raport")->text(), send);
    EXPECT_EQ(control<QGroupBox>(m(), "grbSpLewy")->title(), QString());
    EXPECT_EQ(control<QGroupBox>(m(), "grbKaLewy")->title(), QString());
    EXPECT_EQ(control<QGroupBox>(m(), "grb_v_b1")->title(), QString());
    EXPECT_EQ(m().windowTitle(), "TEVRALUX RK/ RK5/ RLK ");
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(1), "RK/ RK5/ RLK ");

    // Two blocks: the boxes carry the block names; the check panel's button reads "Report".
    probe(m().link()).TypeRk = false;
    probe(m().link()).TypeR7 = true;
    m().ApplyReply(reply::Identification, "r7", true);
    m().btn_v_SprawdzenieClick();
    m().translateAllWindows();
    EXPECT_EQ(control<QGroupBox>(m(), "grb_v_b1")->title(), m().GetText("panDraloProces", "grbBlok1"));
    EXPECT_EQ(control<QToolButton>(m(), "spb_raport")->text(), m().GetText("panDraloParametry", "btnRaport"));
}

// ---- the close

TEST_F(ShellTest, ClosingTheMainWindowEndsTheProgramWhileDetectionIsShown)
{
    int quits = 0;
    h.onQuit = [&] { ++quits; };
    h.port->ports = {"COM1", "COM2"}; // nothing answers: detection goes on trying
    h.sched.advance(100); // detection shows its window
    TfrmAutowykrywanie& det = *h.program->frmAutowykrywanie;
    ASSERT_TRUE(det.isVisible());
    h.sched.advance(3000);
    ASSERT_TRUE(h.port->isOpen());
    control<QAction>(m(), "Zakocz1")->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(m().isVisible());
    EXPECT_FALSE(det.isVisible());
    EXPECT_FALSE(h.port->isOpen());
    // Nothing of the link or the detection runs on while the loop ends.
    const auto written = h.port->written.size();
    h.sched.advance(10000);
    EXPECT_FALSE(h.port->isOpen());
    EXPECT_EQ(h.port->written.size(), written);
}

} // namespace
