// Instrument choice by hand, the status bar's clicks and the service login.
#include "panels/TfrmAutowykrywanie.h"
#include "panels/TfrmMain.h"
#include "panels/TfrmPass.h"
#include "panels/program.h"
#include "core/TfrmKonfiguracja.h"
#include "platform/ui.h"

// The R7 case and any value outside the three cases fall out of the switch to the last return.
QString TfrmMain::DeviceName(Family f)
{
    switch (f) {
    case Family::Th: return "Q-Lin";
    case Family::Rk: return "RK/ RK5/ RLK ";
    case Family::R7: break;
    }
    return "R7 / R8";
}

// True when every Off-Line box of the current family is ticked: one box for RK, both blocks for
// R7, the thermometer's box for Th. With no family flag set, it is true.
bool TfrmMain::NothingLive() const
{
    const Link& l = link_;
    if (l.TypeRk)
        return chb_b1_off->isChecked();
    if (l.TypeR7)
        return chb_b1_off->isChecked() && chb_b2_off->isChecked();
    if (l.TypeTh)
        return chb_th_off->isChecked();
    return true;
}

// X is the click's horizontal position, matched against the cumulative panel widths. Example: with
// widths 100, 120, 80 and 60, panel 0 is X below 100, panel 1 is 100 to 220 and panel 3 is 300 to
// 360. Clicks on panels 0 and 1 act only while nothing is live; the service login on panel 3 works
// in any state.
void TfrmMain::stb_statusMouseDown(int X)
{
    const int w0 = stb_status->panelWidth(0), w1 = stb_status->panelWidth(1), w2 = stb_status->panelWidth(2),
              w3 = stb_status->panelWidth(3);
    if (NothingLive()) {
        if (X < w0) {
            if (stb_status->panelText(0) == "OFF") {
                // If automatic port search is ticked in the configuration, the click restarts
                // detection; otherwise it only enables the link's timeout timer.
                if (program_.frmKonfiguracja->chbAutoPort->isChecked()) {
                    program_.frmAutowykrywanie->Searching = true;
                    program_.frmAutowykrywanie->tim_pyt.setEnabled(true);
                    tmrAutowykrywanie.setEnabled(true);
                } else {
                    link_.tim_TimeOut.setEnabled(true); // enabling a running watchdog does not restart it
                }
            }
        } else if (X <= w0 + w1) {
            // Pops up pom_urzadzenia at the click's x, 73 pixels above the window's bottom edge.
            pom_urzadzenia->popup(QPoint(x() + X, y() + height() - 73));
        }
    }
    if (X >= w0 + w1 + w2 && X <= w0 + w1 + w2 + w3)
        ServiceLogin();
}

// A level that is already on skips the dialog and goes straight to the service view. A second
// click while the thermometer settings are open closes them instead. A wrong code leaves both
// levels off, so showServiceView then changes nothing.
void TfrmMain::ServiceLogin()
{
    TfrmPass& pass = *program_.frmPass;
    // Cleared on every call, so a prompt never opens with the last code in it.
    pass.Edit1->clear();
    const bool blockFamily = link_.TypeRk || link_.TypeR7;
    bool closedSettings = false;
    // When the block service panel is already showing, no password is asked and the view is only
    // shown again.
    const bool skipLogin = (pan_v_serwis->isVisible() && blockFamily);
    // The closedSettings flag blocks both the dialog and showServiceView from reopening the panel
    // just hidden.
    if (!skipLogin && pan_t_ustawienia->isVisible() && link_.TypeTh && (ServiceLevelFull || ServiceLevelLimited)) {
        pan_t_proces->raise();
        pan_t_proces->show();
        pan_t_ustawienia->hide();
        closedSettings = true;
    }
    if (!skipLogin && !closedSettings && !ServiceLevelFull && !ServiceLevelLimited) {
        const int r = pass.ShowModal();
        // Both levels are cleared before the result is checked, so a cancel leaves no level from
        // an earlier login.
        ServiceLevelFull = ServiceLevelLimited = false;
        if (r != mrOk)
            return; // Cancel or the close box: no level
        const QString code = pass.Edit1->text();
        if (install.matchesServiceCode(1, code)) {
            ServiceLevelFull = true;
            btnLaduj->raise();
            spb_raport->raise();
        } else if (install.matchesServiceCode(2, code) && link_.TypeTh && !blockFamily) {
            ServiceLevelLimited = true;
            btnLaduj->raise();
            spb_raport->raise();
        } else if (install.matchesServiceCode(3, code)) {
            ServiceLevelFull = true;
            // Code 3 opens the port only if one exists and is closed, then returns without showing
            // any service view.
            if (link_.port && !link_.port->isOpen())
                link_.OpenPort();
            return;
        }
    }
    showServiceView(closedSettings);
}

// With a full level on RK or R7, it shows the parameter and service panels and hides the four
// navigation buttons; SpeedButton16Click brings them back. A thermometer with any level opens its
// settings panel, unless ServiceLogin has just closed it.
void TfrmMain::showServiceView(bool closedSettings)
{
    const bool blockFamily = link_.TypeRk || link_.TypeR7;
    if (ServiceLevelFull && blockFamily) {
        pan_v_proces->hide();
        pan_v_parametry->show();
        for (QWidget* p : {pan_v_sprawdzenie, pan_v_ustawienia, pan_v_kalibracja})
            p->hide();
        pan_v_serwis->show();
        pan_v_raport->hide();
        // The service data are read only while the link is online.
        if (link_.Online)
            btn_b1_serwis_Click();
        // The block charts' left axes get the finer increment 0.1 with the chart area.
        for (QWidget* b : {btn_v_Ustawienia, btn_v_Kalibracja, btn_v_Sprawdzenie, btn_v_Wykres})
            b->hide();
    } else if (link_.TypeTh && !blockFamily && (ServiceLevelFull || ServiceLevelLimited) && !closedSettings) {
        // The thermometer reports a one-character version; only one after "c" takes a serial number.
        const bool editable = ServiceLevelFull && th_edi_v->text() > QLatin1String("c");
        // The comparison is by string, so a version of "d" enables the serial field, while "c" or
        // "b" leaves it greyed and disabled.
        setColor(th_edi_sn, editable ? clWindow : clBtnFace);
        th_edi_sn->setEnabled(editable);
        ThermoProductionReport = true;
        pan_t_ustawienia->show();
        pan_t_ustawienia->raise();
    }
}

// The flag stays set for as long as the modal box is open. ApplyReply drops that block's lines
// meanwhile, and AskBeforeDroppingCurve will not open a second question. The caller gets the box's
// result, such as mrYes.
int TfrmMain::AskSaveCurve(bool& questionOpen, const QString& text)
{
    questionOpen = true;
    const int r = UiServices::current().messageBox(text, GetText("komunikaty", "kom02"), Buttons::YesNoCancel,
                                                   MsgIcon::Question);
    questionOpen = false;
    return r;
}

// Curve files come with the curve-file area; until then nothing is written, so callers keep the curve.
bool TfrmMain::SaveChartData(int) { return false; }

// Ticks exactly one family's menu item and writes its name into status panel 1.
void TfrmMain::MarkDevice(Family f)
{
    mei_thermo->setChecked(f == Family::Th);
    mei_dralo->setChecked(f == Family::Rk);
    mei_r7->setChecked(f == Family::R7);
    stb_status->setPanelText(1, DeviceName(f));
}

// The thermometer layout is left alone. RK hides the second block's process panel, group boxes and
// copy buttons and clears the left titles; R7 shows them and sets the titles.
void TfrmMain::ApplyFamilyLayout(Family f)
{
    const bool two = f == Family::R7;
    if (f == Family::Th)
        return;
    pan_b2_proces->setVisible(two);
    grbSpPrawy->setVisible(two);
    grbKaPrawy->setVisible(two);
    for (QPushButton* b : btnCopy)
        b->setVisible(two);
    grbSpLewy->setTitle(two ? GetText("panDraloSprawdzenie", "grbPanel1") : QString());
    grbKaLewy->setTitle(two ? GetText("panDraloKalibracja", "grbPanel1") : QString());
    grb_v_b1->setTitle(two ? GetText("panDraloProces", "grbBlok1") : QString());
}

void TfrmMain::ChooseDevice(Family f)
{
    panOffline->hide();
    const QString kom14 = GetText("komunikaty", "kom14");
    const QString blok1 = GetText("panDraloProces", "grbBlok1") + ": " + kom14;
    // Each question only for a curve with unsaved data, and never while a service level is on.
    // Yes saves; a save that does not happen refuses the choice, so the curve is never dropped unsaved.
    bool refused = false;
    // After one refusal, later questions are skipped. No or Cancel lets the choice go on but
    // leaves the curve's unsaved flag set.
    const auto ask = [&](bool unsaved, bool& open, const QString& text, int kind) {
        if (refused || !unsaved || ServiceLevelFull || ServiceLevelLimited)
            return;
        if (AskSaveCurve(open, text) == mrYes && !SaveChartData(kind))
            refused = true;
    };
    switch (f) {
    // Choosing the thermometer asks about block 1, RK asks about the thermometer's curve, and R7
    // asks about both blocks in order.
    case Family::Th: ask(UnsavedCurveB1, SaveQuestionOpenB1, link_.TypeRk ? kom14 : blok1, 1); break;
    case Family::Rk: ask(UnsavedCurveTh, SaveQuestionOpenTh, kom14, 0); break;
    case Family::R7:
        ask(UnsavedCurveB1, SaveQuestionOpenB1, blok1, 2);
        ask(UnsavedCurveB2, SaveQuestionOpenB2, GetText("panDraloProces", "grbBlok2") + ": " + kom14, 3);
        break;
    }
    // A refused choice changes nothing: the window goes on naming and showing the instrument it had.
    if (refused)
        return;

    MarkDevice(f);
    pan_thermo->setVisible(f == Family::Th);
    pan_dralo->setVisible(f != Family::Th);
    if (f == Family::Th) {
        pan_t_proces->show();
    } else {
        pan_v_proces->show();
        if (f == Family::R7) {
            pan_v_parametry->hide();
            pan_v_raport->hide();
        }
    }
    // Exactly one family flag ends up set, and a manual choice always leaves the link offline.
    link_.TypeTh = f == Family::Th;
    link_.TypeRk = f == Family::Rk;
    link_.TypeR7 = f == Family::R7;
    link_.Online = false;
    if (f == Family::R7)
        link_.OnlineB2 = false;

    ApplyFamilyLayout(f);
    // FormResize runs after the layout change, so it sizes for the panels just shown or hidden.
    FormResize();
    DeviceCaption = DeviceCaptionOf(f);
    setWindowTitle(DeviceCaption);
    // Ticking a box that was clear runs its handler.
    if (f == Family::Th)
        chb_th_off->setChecked(true);
    else
        chb_b1_off->setChecked(true);
    if (f == Family::R7)
        chb_b2_off->setChecked(true);
}

// The three menu handlers only route their family into ChooseDevice.
void TfrmMain::mei_thermoClick() { ChooseDevice(Family::Th); }
void TfrmMain::mei_draloClick() { ChooseDevice(Family::Rk); }
void TfrmMain::mei_r7Click() { ChooseDevice(Family::R7); }

// RadioButton2Click and RadioButton3Click do the same as this handler for RK and R7. Each hides
// the offline panel, ticks the matching menu item and runs its handler.
void TfrmMain::RadioButton1Click()
{
    panOffline->hide();
    mei_thermo->setChecked(true);
    mei_thermoClick();
}

void TfrmMain::RadioButton2Click()
{
    panOffline->hide();
    mei_dralo->setChecked(true);
    mei_draloClick();
}

void TfrmMain::RadioButton3Click()
{
    panOffline->hide();
    mei_r7->setChecked(true);
    mei_r7Click();
}

// Undoes showServiceView's block layout, goes back to the process panel and clears both levels, so
// the next status-bar click asks for the code again.
void TfrmMain::SpeedButton16Click()
{
    for (QWidget* b : {btn_v_Ustawienia, btn_v_Kalibracja, btn_v_Sprawdzenie, btn_v_Wykres})
        b->show();
    pan_v_serwis->hide();
    pan_v_proces->show();
    pan_v_parametry->hide();
    pan_v_raport->hide();
    // Block 2's chart gets its left-axis increment of 5 back with the chart area.
    ServiceLevelLimited = ServiceLevelFull = false;
}

// Leaves the thermometer settings and clears both levels.
void TfrmMain::Button1Click()
{
    ServiceLevelLimited = ServiceLevelFull = false;
    pan_t_ustawienia->hide();
}
