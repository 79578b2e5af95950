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
    // The visible parameter panel opens again, so it loads and shows the instrument's data.
    if (pan_v_sprawdzenie->isVisible())
        btn_v_SprawdzenieClick();
    if (pan_v_kalibracja->isVisible())
        btn_v_KalibracjaClick();
    if (pan_v_ustawienia->isVisible())
        btn_v_UstawieniaClick();
}
