// Panel switching, the window's layout rule, the help menu.
#include "core/language.h"
#include "panels/shell/TfrmMain.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QResizeEvent>

namespace {
int Round(double v) { return int(fmt::roundHalfEven(v)); }

void setBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}
} // namespace

void TfrmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TfrmMain::FormResize()
{
    // The 800 x 600 minimum is the window's minimum size (set with the form), so the rule never resizes.
    realign(central);
    const Link& l = link_;
    if (!l.online() && !l.onlineB2()) {
        // The top uses the panel's whole height, so the panel sits above the window's middle.
        panOffline->move(Round(width() / 2.0 - panOffline->width() / 2.0), Round(height() / 2.0 - panOffline->height()));
    }
    if (l.heatingBlock()) {
        realign(pan_dralo);
        const int gap = Round((pan_v_guziki->width() - 4 * btn_v_Wykres->width()) / 5.0);
        QWidget* prev = nullptr;
        for (QWidget* b : {btn_v_Wykres, btn_v_Sprawdzenie, btn_v_Kalibracja, btn_v_Ustawienia}) {
            b->move(prev ? prev->x() + prev->width() + gap : gap, b->y());
            prev = b;
        }
    }
    const int procH = pan_v_proces->height() - 5;
    if (l.typeRk()) {
        pan_b1_proces->resize(width() - 16, procH);
    } else if (l.typeR7()) {
        pan_b1_proces->resize(Round(width() / 2.0) - 8, procH);
        pan_b2_proces->resize(width() - pan_b1_proces->width() - 16, procH);
        pan_b2_proces->move(width() - pan_b2_proces->width() - 16, pan_b2_proces->y());
        for (QWidget* b : {static_cast<QWidget*>(spb_p2_raport), static_cast<QWidget*>(btn_p2_z),
                           static_cast<QWidget*>(btn_p2_do)})
            b->move(pan_b2_proces->width() - 67, b->y());
    }
    if (l.heatingBlock())
        for (QWidget* b : {static_cast<QWidget*>(spb_p1_raport), static_cast<QWidget*>(btn_p1_z),
                           static_cast<QWidget*>(btn_p1_do)})
            b->move(pan_b1_proces->width() - 67, b->y());
}

void TfrmMain::btn_v_WykresClick()
{
    pan_v_proces->show();
    pan_v_parametry->hide();
    pan_v_raport->hide();
    setBold(btn_v_Wykres, true);
    for (QWidget* b : {btn_v_Sprawdzenie, btn_v_Kalibracja, btn_v_Ustawienia})
        setBold(b, false);
    FormResize();
}

void TfrmMain::ShowParameterPanel(QWidget* own, QPushButton* button, bool loadSnapshot)
{
    pan_v_serwis->lower();
    if (own != pan_v_ustawienia)
        spb_laduj_raport->raise();
    pan_v_proces->hide();
    pan_v_parametry->show();
    for (QWidget* p : {pan_v_sprawdzenie, pan_v_kalibracja, pan_v_ustawienia})
        p->setVisible(p == own);
    pan_v_raport->hide();
    btnLaduj->hide();
    if (own == pan_v_ustawienia)
        session_.AcceptBuzzerReplyAgain();
    if (loadSnapshot)
        areas_->snapshot->LoadNewest();
    for (QPushButton* b : {btn_v_Wykres, btn_v_Sprawdzenie, btn_v_Kalibracja, btn_v_Ustawienia})
        setBold(b, b == button);
    for (QPushButton* b : {btn_u_zap, btn_u_odcz, btn_u_do, btn_u_z})
        b->setEnabled(true);
    spb_raport->setText(GetText(own == pan_v_ustawienia ? keys::ActionSend : keys::ActionReport));
    spb_raport->show();
    spb_laduj_raport->setVisible(own != pan_v_ustawienia);
}

void TfrmMain::btn_v_SprawdzenieClick() { ShowParameterPanel(pan_v_sprawdzenie, btn_v_Sprawdzenie); }
void TfrmMain::btn_v_KalibracjaClick() { ShowParameterPanel(pan_v_kalibracja, btn_v_Kalibracja); }
void TfrmMain::btn_v_UstawieniaClick() { ShowParameterPanel(pan_v_ustawienia, btn_v_Ustawienia); }

void TfrmMain::btn_b1_serwis_Click()
{
    btnLaduj->show();
    session_.AcceptBuzzerReplyAgain();
    areas_->snapshot->LoadNewest();
    for (QPushButton* b : {btn_v_Wykres, btn_v_Sprawdzenie, btn_v_Kalibracja, btn_v_Ustawienia})
        setBold(b, false);
    for (QPushButton* b : {btn_u_zap, btn_u_odcz, btn_u_do, btn_u_z})
        b->setEnabled(true);
    for (QWidget* p : {pan_v_ustawienia, pan_v_sprawdzenie, pan_v_kalibracja})
        p->hide();
    pan_v_serwis->show();
    btn_u_odczClick();
    // A read that could not go (the port closed) has said why; the register's read would only say it again.
    if (link_.Outcome() != BatchOutcome::NotSent)
        btn_us2_odczrejblClick();
    spb_raport->setText(GetText(keys::ActionReport));
    spb_raport->show();
    spb_laduj_raport->hide();
}

void TfrmMain::Tematypomocy1Click()
{
    // Opened by the desktop with the file name as an argument; never through a shell string.
    UiServices& ui = UiServices::current();
    if (ui.openWithDesktop(HelpFile))
        return;
    // Where a shell would have said why, the user is told; a language file without the key still says it.
    QString text = GetText(keys::HelpNotOpened);
    if (text == MissingText)
        text = QStringLiteral("The help file cannot be opened:");
    // The file the desktop was given; without a .hlp (none is shipped) that is the HTML help beside the
    // program, which the user can open by hand where the desktop has no opener.
    QString file = DesktopFileFor(HelpFile);
    if (file.isEmpty()) {
        const QFileInfo help(HelpFile);
        file = help.path() + "/" + help.completeBaseName() + ".html";
    }
    ui.showMessage(text + "\r\n" + QDir::toNativeSeparators(file));
}
