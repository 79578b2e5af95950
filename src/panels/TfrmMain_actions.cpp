// The read action of the parameter panels: a fixed sequence of read requests per visible panel.
// The link sends the first at once and queues the rest; the dispatcher fills the panels as replies arrive.
#include "panels/TfrmMain.h"

void TfrmMain::btn_u_odczClick()
{
    // The first visible panel decides; clearing the panels' tables comes with those tables. The preset lists
    // are emptied whichever panel reads, since the table replies append to them.
    areas_->blockReplies->ClearProcessLists();
    const char* sequence = "stchnkum";
    if (pan_v_sprawdzenie->isVisible())
        sequence = "tcnuk";
    else if (pan_v_ustawienia->isVisible())
        sequence = "stchnukm";
    const bool otherPanel = pan_v_sprawdzenie->isVisible() || pan_v_kalibracja->isVisible() || pan_v_serwis->isVisible();
    if (!pan_v_sprawdzenie->isVisible() && (pan_v_ustawienia->isVisible() || !otherPanel))
        areas_->settings->HideUserSettings(); // the settings panel's rows come back as the tables arrive
    else if (pan_v_kalibracja->isVisible())
        sequence = "stnchuk";
    else if (pan_v_serwis->isVisible()) {
        session_.AcceptBuzzerReply = true;
        sequence = "stnchukm";
    }
    Link& l = link_;
    for (const char* p = sequence; *p; ++p) {
        switch (*p) {
        case 's': l.RequestServiceData(); break;
        case 't': l.RequestTemperatureTable(); break;
        case 'c': l.RequestTimeTable(); break;
        case 'h': l.RequestStatus(); break;
        case 'n': l.RequestTestPoints(); break;
        case 'u': l.RequestUserCalibrationPoints(); break;
        case 'k': l.RequestCalibrationData(); break;
        case 'm': l.RequestErrorRegister(); break;
        }
    }
}
