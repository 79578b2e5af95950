// Instrument choice by hand, the status bar's clicks and the service login.
#include "core/TfrmKonfiguracja.h"
#include "core/install_settings.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/dialogs/TfrmPass.h"
#include "support/program_fixture.h"
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// Fixture for the login and device-choice tests: SetUp writes an installation file holding three
// hashed service codes, each hashed with its own first argument (s1, s2, s3), and only then starts
// the program. The tests below type those codes and check what each one grants.
struct DeviceTest : ::testing::Test {
    ProgramHarness h;
    void SetUp() override
    {
        // The installation's codes, as shipped.
        h.writeFile("installation.ini", "[access]\nServiceCode1=" + InstallSettings::hashCode("s1", "qmbeoW") +
                                            "\nServiceCode2=" + InstallSettings::hashCode("s2", "hvkgyD") +
                                            "\nServiceCode3=" + InstallSettings::hashCode("s3", "tnowrpJ") + "\n");
        // Started only after the installation file is in place. WhatEachCodeGrants and
        // ServiceCodes follow the same write-then-start order on their own harnesses.
        h.start();
    }
    TfrmMain& m() { return h.main(); }
    // Answers the next code dialog with a typed code.
    void typeCode(const QString& code, int result = mrOk)
    {
        // The queued answer is used by the next modal dialog. The callback fills Edit1 on that
        // form before the dialog returns `result`, so the default mrOk submits the typed code and
        // another result lets a test cancel instead.
        h.ui.answer(result, [code](const ScriptedUi::Call&, Form* f) {
            control<QLineEdit>(*f, "Edit1")->setText(code);
        });
    }
    // Counts only the modal calls the scripted UI recorded, which tells whether a click opened the
    // code dialog.
    int modalCount() const
    {
        int n = 0;
        for (const auto& c : h.ui.calls)
            n += c.kind == ScriptedUi::Kind::Modal;
        return n;
    }
    void offline() { m().mei_draloClick(); } // a block family chosen by hand, its Off-Line box ticked
};

TEST_F(DeviceTest, StatusBarHitTestAtEachBoundary)
{
    // Widths 30, 150, 30, 50: panel 0 below 30, panel 1 from 30 to 180, panel 3 from 210 to 260.
    h.program->frmAutowykrywanie->Cancel(); // the start-up detection
    EXPECT_FALSE(h.program->frmAutowykrywanie->Searching);
    // 29 is the last pixel of panel 0 (0 to 29).
    m().stb_statusMouseDown(29); // panel 0 "OFF": detection starts again
    EXPECT_TRUE(h.program->frmAutowykrywanie->Searching);
    // 30 is the first pixel of panel 1, and a click there pops up the device menu.
    m().stb_statusMouseDown(30);
    EXPECT_TRUE(control<QMenu>(m(), "pom_urzadzenia")->isVisible());
    control<QMenu>(m(), "pom_urzadzenia")->hide();
    // 180 (30 + 150) still counts as panel 1, so the test treats the panel's right edge as inside
    // it.
    m().stb_statusMouseDown(180);
    EXPECT_TRUE(control<QMenu>(m(), "pom_urzadzenia")->isVisible());
    control<QMenu>(m(), "pom_urzadzenia")->hide();
    // 181 and 209 lie in panel 2, while 261 and 500 lie past panel 3's end at 260. The menu must
    // stay hidden for each of them.
    for (int x : {181, 209, 261, 500}) { // panel 2 and beyond panel 3: nothing
        m().stb_statusMouseDown(x);
        EXPECT_FALSE(control<QMenu>(m(), "pom_urzadzenia")->isVisible()) << x;
    }
    // None of the clicks so far opened a modal, including the menu clicks.
    EXPECT_EQ(modalCount(), 0);
    // 210 and 260 are the two edges of panel 3. Each click opens the code dialog, which is
    // cancelled here, so exactly two modals are counted.
    for (int x : {210, 260}) {
        h.ui.answer(mrCancel);
        m().stb_statusMouseDown(x);
    }
    EXPECT_EQ(modalCount(), 2);
}

TEST_F(DeviceTest, PanelsZeroAndOneActOnlyWhileNothingIsLive)
{
    offline();
    control<CheckBox>(m(), "chb_b1_off")->setChecked(false); // block 1 live
    // Forced false so that any panel-0 click that started detection would show up in the check
    // below.
    h.program->frmAutowykrywanie->Searching = false;
    m().stb_statusMouseDown(5);
    m().stb_statusMouseDown(40);
    EXPECT_FALSE(h.program->frmAutowykrywanie->Searching);
    EXPECT_FALSE(control<QMenu>(m(), "pom_urzadzenia")->isVisible());
    h.ui.answer(mrCancel);
    m().stb_statusMouseDown(220); // the login still works
    EXPECT_EQ(modalCount(), 1);

    // Panel 0 acts only on "OFF"; without automatic detection it starts the watchdog.
    control<CheckBox>(m(), "chb_b1_off")->setChecked(true);
    // With automatic port detection off, a panel-0 click on OFF enables the link's timeout timer
    // instead of starting detection.
    h.program->frmKonfiguracja->chbAutoPort->setChecked(false);
    ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "OFF");
    m().stb_statusMouseDown(5);
    EXPECT_TRUE(probe(m().link()).tim_TimeOut.Enabled());
    EXPECT_FALSE(h.program->frmAutowykrywanie->Searching);
    // A recognised line shows "ON", one nobody recognises "??": the click does nothing on either.
    for (const char* line : {"Numer fabryczny: T240001\r\n", "Numer: 1\r\n"}) {
        QString code, value;
        m().link().ParseReply(line, code, value, false);
        // Disabled before each click, so the check after the click shows that the click did not
        // turn the timer on.
        probe(m().link()).tim_TimeOut.setEnabled(false);
        ASSERT_NE(control<StatusBar>(m(), "stb_status")->panelText(0), "OFF") << line;
        m().stb_statusMouseDown(5);
        EXPECT_FALSE(probe(m().link()).tim_TimeOut.Enabled()) << line;
    }
}

// Each case names a device chosen by hand (rk for the first-family menu, th for the thermometer,
// empty for none) and a typed code. The first code grants the full level everywhere and shows that
// device's panel. The second grants the limited level only on th. The third grants full but shows
// nothing. A case change or an empty code grants nothing.
TEST_F(DeviceTest, WhatEachCodeGrants)
{
    struct Case { const char* device; const char* code; bool full, limited; const char* shown; };
    const Case cases[] = {
        {"rk", "qmbeoW", true, false, "pan_v_serwis"},
        {"th", "qmbeoW", true, false, "pan_t_ustawienia"},
        {"", "qmbeoW", true, false, ""},
        {"th", "hvkgyD", false, true, "pan_t_ustawienia"},
        {"rk", "hvkgyD", false, false, ""},
        {"", "hvkgyD", false, false, ""},
        {"rk", "tnowrpJ", true, false, ""},
        {"th", "tnowrpJ", true, false, ""},
        {"rk", "QMBEOW", false, false, ""}, // case-sensitive
        {"rk", "", false, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh harness per case, so no level or panel carries over from the case before.
        ProgramHarness p;
        p.writeFile("installation.ini", "[access]\nServiceCode1=" + InstallSettings::hashCode("s1", "qmbeoW") +
                                            "\nServiceCode2=" + InstallSettings::hashCode("s2", "hvkgyD") +
                                            "\nServiceCode3=" + InstallSettings::hashCode("s3", "tnowrpJ") + "\n");
        p.start();
        TfrmMain& w = p.main();
        if (QString(c.device) == "rk")
            w.mei_draloClick();
        else if (QString(c.device) == "th")
            w.mei_thermoClick();
        const QString code = c.code;
        p.ui.answer(mrOk, [code](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText(code); });
        // x = 220 lies in panel 3, the login.
        w.stb_statusMouseDown(220);
        const QString label = QString(c.device) + "/" + c.code;
        EXPECT_EQ(w.session().ServiceLevelFull, c.full) << label.toStdString();
        EXPECT_EQ(w.session().ServiceLevelLimited, c.limited) << label.toStdString();
        EXPECT_EQ(control<QWidget>(w, "pan_v_serwis")->isVisible(), QString(c.shown) == "pan_v_serwis") << label.toStdString();
        EXPECT_EQ(control<QWidget>(w, "pan_t_ustawienia")->isVisible(), QString(c.shown) == "pan_t_ustawienia") << label.toStdString();
        // After the third code the serial port is expected to still be open.
        if (QString(c.code) == "tnowrpJ") {
            EXPECT_TRUE(p.port->isOpen()) << label.toStdString();
        }
        // No code appears in any message.
        for (const QString& msg : p.ui.messages())
            EXPECT_FALSE(msg.contains(code) && !code.isEmpty());
    }
}

TEST(ServiceCodes, AStoredValueMadeByTheInstallationRecipeUnlocksItsCodeAndNoNearMiss)
{
    // Made as the README says: printf '%s' 'k7:qmbeoW' | sha256sum
    const QString stored = "k7:677029cad05852b4f91c7a24785875d3fa2b80c1e9705e1033b115fe1f4e2f4a";
    struct Case {
        const char* typed;
        bool unlocks;
    };
    // The near misses are: another case, a trailing space, one letter short, the prefixed string
    // itself, the code doubled, and an empty entry.
    const Case cases[] = {{"qmbeoW", true},   {"qmbeow", false},    {"qmbeoW ", false}, {"qmbeo", false},
                          {"k7:qmbeoW", false}, {"qmbeoWqmbeoW", false}, {"", false}};
    for (const Case& c : cases) {
        ProgramHarness p;
        p.writeFile("installation.ini", "[access]\nServiceCode1=" + stored + "\n");
        p.start();
        p.main().mei_draloClick();
        const QString typed = c.typed;
        p.ui.answer(mrOk, [typed](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText(typed); });
        auto* bar = control<StatusBar>(p.main(), "stb_status");
        // A real mouse press sent through Qt at (220, 5) goes through the status bar's own event
        // handling instead of calling stb_statusMouseDown directly. mapToGlobal supplies the
        // global position the event needs.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(220, 5), bar->mapToGlobal(QPointF(220, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press); // panel 3: the login
        EXPECT_EQ(p.main().session().ServiceLevelFull, c.unlocks) << c.typed;
        EXPECT_EQ(control<QWidget>(p.main(), "pan_v_serwis")->isVisible(), c.unlocks) << c.typed;
    }
}

// The third code switches the full level on without showing a panel. The second click then shows
// the service view without opening another dialog, so modalCount stays at 1, and the chart button
// is hidden while that view is shown.
TEST_F(DeviceTest, ThirdCodeShowsNothingThenTheNextClickShowsTheServiceViewWithoutAsking)
{
    offline();
    typeCode("tnowrpJ");
    m().stb_statusMouseDown(220);
    EXPECT_TRUE(m().session().ServiceLevelFull);
    EXPECT_FALSE(control<QWidget>(m(), "pan_v_serwis")->isVisible());
    m().stb_statusMouseDown(220);
    EXPECT_EQ(modalCount(), 1);
    EXPECT_TRUE(control<QWidget>(m(), "pan_v_serwis")->isVisible());
    EXPECT_TRUE(control<QPushButton>(m(), "btn_v_Wykres")->isHidden());
    // The service panel's X leaves the level.
    m().SpeedButton16Click();
    EXPECT_FALSE(m().session().ServiceLevelFull || m().session().ServiceLevelLimited);
    EXPECT_FALSE(control<QPushButton>(m(), "btn_v_Wykres")->isHidden());
    EXPECT_TRUE(control<QWidget>(m(), "pan_v_proces")->isVisible());
}

TEST_F(DeviceTest, ThermometerSerialIsEditableOnlyForAVersionAfterC)
{
    // Each pass repeats the same sequence: Button1Click, the thermometer choice, the version text
    // and a login with the first code. Each version is therefore judged by its own login. Only "d"
    // leaves the serial field editable, while "c", an empty version and "b" do not.
    for (const char* v : {"d", "c", "", "b"}) {
        m().Button1Click();
        m().mei_thermoClick();
        findControl<QLineEdit>(&m(), "th_edi_v")->setText(v);
        typeCode("qmbeoW");
        m().stb_statusMouseDown(220);
        const bool editable = QString(v) == "d";
        const QLineEdit* sn = findControl<QLineEdit>(&m(), "th_edi_sn");
        EXPECT_EQ(sn->isEnabled(), editable) << v;
        // The enabled state is also shown by colour: clWindow when editable, clBtnFace when not.
        EXPECT_EQ(colorOf(sn), editable ? clWindow : clBtnFace) << v;
        // Every login with the first code sets the production report flag, whatever the version.
        EXPECT_TRUE(m().session().ThermoProductionReport);
    }
    // With a level on, a click closes the settings panel when shown and shows it again when not.
    EXPECT_TRUE(control<QWidget>(m(), "pan_t_ustawienia")->isVisible());
    // No answer is queued for these two clicks. With the level already on, they only toggle the
    // settings panel and keep the level.
    m().stb_statusMouseDown(220);
    EXPECT_FALSE(control<QWidget>(m(), "pan_t_ustawienia")->isVisible());
    EXPECT_TRUE(m().session().ServiceLevelFull);
    m().stb_statusMouseDown(220);
    EXPECT_TRUE(control<QWidget>(m(), "pan_t_ustawienia")->isVisible());
}

// Choosing the second family by hand sets only its type flag and leaves both links off-line. It
// sets the caption, status panel 1 and the menu check, shows block 2's process panel and the right
// group, and ticks both Off-Line boxes.
TEST_F(DeviceTest, DeviceChoiceSetsTypeCaptionPanelsAndTicksTheOffLineBoxes)
{
    m().mei_r7Click();
    EXPECT_TRUE(m().link().typeR7());
    EXPECT_FALSE(m().link().typeRk() || m().link().typeTh() || m().link().online() || m().link().onlineB2());
    EXPECT_EQ(m().windowTitle(), "TEVRALUX R7 / R8");
    EXPECT_EQ(m().session().DeviceCaption, "TEVRALUX R7 / R8");
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(1), "R7 / R8");
    EXPECT_TRUE(control<QAction>(m(), "mei_r7")->isChecked());
    EXPECT_FALSE(control<QAction>(m(), "mei_dralo")->isChecked());
    EXPECT_TRUE(control<QWidget>(m(), "pan_dralo")->isVisible());
    EXPECT_TRUE(control<QWidget>(m(), "pan_b2_proces")->isVisible());
    EXPECT_TRUE(control<CheckBox>(m(), "chb_b1_off")->isChecked() && control<CheckBox>(m(), "chb_b2_off")->isChecked());
    EXPECT_FALSE(control<QGroupBox>(m(), "grbSpPrawy")->isHidden());

    // Switching to the first family by hand: a single block, the right group hidden, an empty
    // left-group title and the off-line panel hidden.
    m().RadioButton2Click();
    EXPECT_TRUE(m().link().typeRk());
    EXPECT_EQ(m().windowTitle(), "TEVRALUX RK/ RK5/ RLK ");
    EXPECT_FALSE(control<QWidget>(m(), "pan_b2_proces")->isVisible());
    EXPECT_TRUE(control<QGroupBox>(m(), "grbSpPrawy")->isHidden());
    EXPECT_EQ(control<QGroupBox>(m(), "grbSpLewy")->title(), QString());
    EXPECT_FALSE(control<QWidget>(m(), "panOffline")->isVisible());
    // The application title is left to the identification.
    EXPECT_EQ(QApplication::applicationName(), "TEVRALUX");
}

TEST_F(DeviceTest, OnlyTheIdentificationOpensOrClosesBlock2CalibrationFields)
{
    auto* a2 = control<QLineEdit>(m(), "edi_b2_us_a");
    auto* d2 = control<QDateEdit>(m(), "dtp_b2_us_d1");
    m().mei_draloClick();
    // A first-family identification leaves block 2's calibration fields disabled, which is the
    // starting point for the hand choice below.
    m().ApplyReply(reply::Identification, "rk", true);
    ASSERT_FALSE(a2->isEnabled() || d2->isEnabled());

    // Two blocks chosen by hand: the fields wait for an instrument that says it has two.
    m().mei_r7Click();
    EXPECT_FALSE(a2->isEnabled() || d2->isEnabled());
    EXPECT_EQ(colorOf(a2), clBtnFace);

    // Only this second-family identification enables them, and their colour turns to clWindow.
    m().ApplyReply(reply::Identification, "r7", true);
    EXPECT_TRUE(a2->isEnabled() && d2->isEnabled());
    EXPECT_EQ(colorOf(a2), clWindow);
}

TEST_F(DeviceTest, UnsavedCurveQuestionsOfTheDeviceChoice)
{
    const QString kom14 = m().GetText("komunikaty", "kom14");
    const QString blok1 = m().GetText("panDraloProces", "grbBlok1") + ": " + kom14;

    // First family current: the thermometer choice asks kom14 alone; No proceeds and keeps the flag.
    m().mei_draloClick();
    // An unsaved block-1 curve makes the device choice ask before it proceeds.
    m().session().curve(Curve::B1).Unsaved = true;
    // While the question is shown, QuestionOpen is true. Answering No lets the choice go ahead,
    // keeps Unsaved and clears QuestionOpen.
    h.ui.answer(mrNo, [&](const ScriptedUi::Call& c, Form*) {
        EXPECT_TRUE(m().session().curve(Curve::B1).QuestionOpen);
        EXPECT_EQ(c.text, kom14);
        EXPECT_EQ(c.caption, m().GetText("komunikaty", "kom02"));
    });
    m().mei_thermoClick();
    EXPECT_TRUE(m().link().typeTh());
    EXPECT_TRUE(m().session().curve(Curve::B1).Unsaved);
    EXPECT_FALSE(m().session().curve(Curve::B1).QuestionOpen);

    // Second family current: the block-1 caption comes first.
    h.ui.answer(mrNo); // the second family's own question about block 1's curve
    // The hand choice of the second family asks about block 1's curve itself, which is why the
    // answer is queued just before.
    m().mei_r7Click();
    h.ui.answer(mrNo);
    m().mei_thermoClick();
    // Under the second family, the thermometer choice's question is the block-1 caption, ": " and
    // kom14.
    EXPECT_EQ(h.ui.calls.back().text, blok1);

    // Yes with a save that does not happen refuses the choice: nothing changes, the curve stays unsaved.
    h.ui.answer(mrNo);
    m().mei_r7Click();
    h.ui.answer(mrYes);
    h.ui.answer(mrCancel); // the save dialog: the save does not happen
    // Yes followed by a cancelled save dialog refuses the choice. The type, the title and block
    // 2's panel stay as they were.
    m().mei_thermoClick();
    EXPECT_TRUE(m().link().typeR7());
    EXPECT_EQ(m().windowTitle(), "TEVRALUX R7 / R8");
    EXPECT_TRUE(control<QWidget>(m(), "pan_b2_proces")->isVisible());
    EXPECT_TRUE(m().session().curve(Curve::B1).Unsaved);

    // With a service level on, nothing is asked.
    m().session().ServiceLevelFull = true;
    // The calls recorded so far, so the check below shows that the choice under a service level
    // added none.
    const auto asked = h.ui.calls.size();
    m().mei_draloClick();
    EXPECT_EQ(h.ui.calls.size(), asked);
    EXPECT_TRUE(m().link().typeRk());
}

} // namespace
