// Instrument choice by hand, the status bar's clicks and the service login.
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/shell/TfrmMain.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/shell/program.h"
#include "core/TfrmKonfiguracja.h"
#include "platform/ui.h"

bool TfrmMain::NothingLive() const
{
    const Link& l = link_;
    if (l.typeRk())
        return chb_b1_off->isChecked();
    if (l.typeR7())
        return chb_b1_off->isChecked() && chb_b2_off->isChecked();
    if (l.typeTh())
        return chb_th_off->isChecked();
    return true;
}

void TfrmMain::stb_statusMouseDown(int X)
{
    const int w0 = stb_status->panelWidth(0), w1 = stb_status->panelWidth(1), w2 = stb_status->panelWidth(2),
              w3 = stb_status->panelWidth(3);
    if (NothingLive()) {
        if (X < w0) {
            if (link_.state() == LinkState::Down) {
                if (program_.frmKonfiguracja->chbAutoPort->isChecked()) {
                    link_.StartDetection();
                } else {
                    link_.StartWatchdog(); // enabling a running watchdog does not restart it
                }
            }
        } else if (X <= w0 + w1) {
            // Over the status bar at the click, its bottom on the bar's top edge.
            const QPoint at = stb_status->mapToGlobal(QPoint(X, 0));
            pom_urzadzenia->popup(at - QPoint(0, pom_urzadzenia->sizeHint().height()));
        }
    }
    if (X >= w0 + w1 + w2 && X <= w0 + w1 + w2 + w3)
        ServiceLogin();
}

void TfrmMain::ServiceLogin()
{
    const bool blockFamily = link_.heatingBlock();
    bool closedSettings = false;
    const bool skipLogin = (pan_v_serwis->isVisible() && blockFamily);
    Session& s = session_;
    if (!skipLogin && pan_t_ustawienia->isVisible() && link_.typeTh() && s.serviceLevelOn()) {
        pan_t_proces->raise();
        pan_t_proces->show();
        pan_t_ustawienia->hide();
        closedSettings = true;
    }
    if (!skipLogin && !closedSettings && !s.serviceLevelOn()) {
        const std::optional<QString> asked = program_.frmPass->Ask();
        EndServiceLevel();
        if (!asked)
            return; // Cancel or the close box: no level
        const QString& code = *asked;
        if (s.install.matchesServiceCode(1, code)) {
            s.ServiceLevelFull = true;
            btnLaduj->raise();
            spb_raport->raise();
        } else if (s.install.matchesServiceCode(2, code) && link_.typeTh() && !blockFamily) {
            s.ServiceLevelLimited = true;
            btnLaduj->raise();
            spb_raport->raise();
        } else if (s.install.matchesServiceCode(3, code)) {
            s.ServiceLevelFull = true;
            if (link_.hasPort() && !link_.portOpen())
                link_.OpenPort();
            return;
        }
    }
    showServiceView(closedSettings);
}

void TfrmMain::showServiceView(bool closedSettings)
{
    const bool blockFamily = link_.heatingBlock();
    Session& s = session_;
    if (s.ServiceLevelFull && blockFamily) {
        pan_v_proces->hide();
        pan_v_parametry->show();
        for (QWidget* p : {pan_v_sprawdzenie, pan_v_ustawienia, pan_v_kalibracja})
            p->hide();
        pan_v_serwis->show();
        pan_v_raport->hide();
        if (link_.online())
            btn_b1_serwis_Click();
        // The block charts' left axes get the finer increment 0.1 with the chart area.
        for (QWidget* b : {btn_v_Ustawienia, btn_v_Kalibracja, btn_v_Sprawdzenie, btn_v_Wykres})
            b->hide();
    } else if (link_.typeTh() && !blockFamily && s.serviceLevelOn() && !closedSettings) {
        areas_->thermometer->ShowUnderServiceLevel(s.ServiceLevelFull);
        s.ThermoProductionReport = true;
        pan_t_ustawienia->show();
        pan_t_ustawienia->raise();
    }
}

void TfrmMain::TickDeviceMenu(std::optional<Family> f)
{
    mei_thermo->setChecked(f == Family::Th);
    mei_dralo->setChecked(f == Family::Rk);
    mei_r7->setChecked(f == Family::R7);
}

void TfrmMain::MarkDevice(Family f)
{
    TickDeviceMenu(f);
    stb_status->setPanelText(1, DeviceName(f));
}

void TfrmMain::ApplyFamilyLayout(Family f, bool identified)
{
    if (f != Family::Th)
        pan_b2_proces->setVisible(f == Family::R7);
    AnnounceFamilyChosen(f, identified);
    if (f != Family::Th)
        SetBlock1Caption(f);
}

void TfrmMain::SetBlock1Caption(Family f)
{
    // One block has no block names: its frame stays blank.
    grb_v_b1->setTitle(f == Family::R7 ? GetText(keys::Block1Caption) : QString());
}

void TfrmMain::ChooseDevice(Family f)
{
    const std::optional<Family> current = session_.family();
    const bool offlineChoiceShown = panOffline->isVisible();
    panOffline->hide();
    // Yes saves; a save that does not happen refuses the choice, so the curve is never dropped unsaved.
    const bool refused = !areas_->offline->AskBeforeDeviceChoice(f);
    // A refused choice changes nothing: the window goes on naming and showing the instrument it had, the
    // menu item that ticked itself and the off-line choice's button are put back.
    if (refused) {
        TickDeviceMenu(current);
        for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
            UntickRadio(b);
        panOffline->setVisible(offlineChoiceShown);
        return;
    }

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
    link_.ChooseFamily(f);

    ApplyFamilyLayout(f, false);
    FormResize();
    session_.DeviceCaption = DeviceCaptionOf(f);
    setWindowTitle(session_.DeviceCaption);
    // Ticking a box that was clear runs its handler.
    if (f == Family::Th)
        chb_th_off->setChecked(true);
    else
        chb_b1_off->setChecked(true);
    if (f == Family::R7)
        chb_b2_off->setChecked(true);
}

void TfrmMain::mei_thermoClick() { ChooseDevice(Family::Th); }
void TfrmMain::mei_draloClick() { ChooseDevice(Family::Rk); }
void TfrmMain::mei_r7Click() { ChooseDevice(Family::R7); }

void TfrmMain::RadioButton1Click()
{
    mei_thermo->setChecked(true);
    mei_thermoClick();
}

void TfrmMain::RadioButton2Click()
{
    mei_dralo->setChecked(true);
    mei_draloClick();
}

void TfrmMain::RadioButton3Click()
{
    mei_r7->setChecked(true);
    mei_r7Click();
}

void TfrmMain::SpeedButton16Click()
{
    for (QWidget* b : {btn_v_Ustawienia, btn_v_Kalibracja, btn_v_Sprawdzenie, btn_v_Wykres})
        b->show();
    pan_v_serwis->hide();
    pan_v_proces->show();
    pan_v_parametry->hide();
    pan_v_raport->hide();
    // Block 2's chart gets its left-axis increment of 5 back with the chart area.
    EndServiceLevel();
}

void TfrmMain::Button1Click()
{
    EndServiceLevel();
    pan_t_ustawienia->hide();
}

void TfrmMain::EndServiceLevel()
{
    session_.ServiceLevelLimited = session_.ServiceLevelFull = false;
    announce(&Announced::ServiceLevelEnded);
}
