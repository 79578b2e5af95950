// The main window's side of the watchdog, the polling and the port: what a lost link changes on the window,
// the off-line choice, the port picture, the port button and the port setup menu item.
#include "core/appdir.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/shell/TfrmMain.h"
#include "panels/shell/program.h"
#include "platform/ui.h"

#include <QPainter>

QPixmap TfrmMain::PortPicture(bool open)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(open ? QColor(0, 170, 0) : QColor(190, 0, 0));
    painter.drawEllipse(2, 2, 12, 12);
    return p;
}

void TfrmMain::wirePortControls()
{
    tmrAutowykrywanie.OnTimer = [this] { tmrAutowykrywanieTimer(); };
    connect(Komunikacja1, &QAction::triggered, this, [this] { Komunikacja1Click(); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { sbStatusClick(); });
}

void TfrmMain::tmrAutowykrywanieTimer()
{
    tmrAutowykrywanie.setEnabled(false);
    if (TfrmAutowykrywanie* d = program_.frmAutowykrywanie)
        d->show(); // not modal: the main window stays usable
}

void TfrmMain::LinkLost()
{
    // Whatever comes back on the line may be another instrument: nothing read so far still holds.
    session_.LinkLost();
    if (pan_dralo->isHidden() && pan_thermo->isHidden() && panOffline->isHidden())
        ShowOfflineChoice();
    session_.AcceptBuzzerReplyAgain();
    session_.blocks[0].State = 0;
    for (auto& p : areas_->frontPanels)
        p->BlankDisplays();
    spb_raport->setEnabled(false);
    AnnounceLinkDown();
}

void TfrmMain::LinkLostOffline(bool th, bool rk, bool r7)
{
    // Ticking a box runs its handler.
    if (th)
        chb_th_off->setChecked(true);
    if (rk || r7)
        chb_b1_off->setChecked(true);
    if (r7)
        chb_b2_off->setChecked(true);
    for (Announced* a : listeners())
        a->LinkDownOffline(r7);
}

void TfrmMain::ShowOfflineChoice()
{
    pan_dralo->hide();
    pan_thermo->hide();
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        UntickRadio(b);
    panOffline->show();
}

void TfrmMain::sbStatusClick()
{
    if (!link_.hasPort())
        return;
    if (link_.portOpen()) {
        link_.CloseByUser();
    } else {
        link_.ConnectPort();
    }
}

void TfrmMain::Komunikacja1Click()
{
    link_.PortSetupDialog(ConfigFileName(AppDir));
}
