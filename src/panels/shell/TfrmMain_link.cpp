// The main window's side of the serial link: what sending, the queues, the receive path and the parser
// ask of the window.
#include "link/parser.h"
#include "panels/shell/TfrmMain.h"

QString TfrmMain::Text(const QString& section, const QString& key) { return GetText(section, key); }

void TfrmMain::ReplyRecognised()
{
    spb_raport->setEnabled(true);
    if (linkDown_) {
        linkDown_ = false;
        announce(&Announced::LinkUp);
    }
}

void TfrmMain::LinkCameUp()
{
    // The visible parameter panel opens again. Its snapshot waits for the serial: the instrument that answered
    // may be another one, and its certificate fields follow once its service data are read.
    if (pan_v_sprawdzenie->isVisible())
        ShowParameterPanel(pan_v_sprawdzenie, btn_v_Sprawdzenie, false);
    if (pan_v_kalibracja->isVisible())
        ShowParameterPanel(pan_v_kalibracja, btn_v_Kalibracja, false);
    if (pan_v_ustawienia->isVisible())
        ShowParameterPanel(pan_v_ustawienia, btn_v_Ustawienia, false);
}
