// The main window's side of the serial link: what sending, the queues, the receive path and the parser
// ask of the window.
#include "link/parser.h"
#include "panels/shell/TfrmMain.h"
#include "panels/dialogs/TfrmPasek.h"
#include "panels/shell/program.h"

#include <algorithm>

QString TfrmMain::Text(const QString& section, const QString& key) { return GetText(section, key); }

QString TfrmMain::StatusText(int panel) { return stb_status->panelText(panel); }

void TfrmMain::SetStatusText(int panel, const QString& text) { stb_status->setPanelText(panel, text); }

void TfrmMain::ReplyRecognised()
{
    spb_raport->setEnabled(true);
    if (linkDown_) {
        linkDown_ = false;
        announce(&Announced::LinkUp);
    }
    if (stb_status->panelText(0) != QLatin1String("ON")) {
        stb_status->setPanelText(0, QStringLiteral("ON"));
        // The visible parameter panel opens again, so it loads and shows the instrument's data.
        if (pan_v_sprawdzenie->isVisible())
            btn_v_SprawdzenieClick();
        if (pan_v_kalibracja->isVisible())
            btn_v_KalibracjaClick();
        if (pan_v_ustawienia->isVisible())
            btn_v_UstawieniaClick();
    }
}

bool TfrmMain::ProgressVisible()
{
    const TfrmPasek* p = program().frmPasek;
    return p && p->isVisible();
}

int TfrmMain::ProgressMax()
{
    const TfrmPasek* p = program().frmPasek;
    return p ? p->prg_postep->maximum() : 0;
}

void TfrmMain::SetProgressMax(int max)
{
    if (TfrmPasek* p = program().frmPasek)
        p->prg_postep->setMaximum(max);
}

void TfrmMain::SetProgressLabel(const QString& text)
{
    if (TfrmPasek* p = program().frmPasek)
        p->labKomunikat->setText(text);
}

void TfrmMain::StepProgress()
{
    if (TfrmPasek* p = program().frmPasek) {
        QProgressBar* bar = p->prg_postep;
        // The position stops at the maximum, as the bar's users expect.
        bar->setValue(std::min(std::max(bar->value(), bar->minimum()) + 1, bar->maximum()));
    }
}

int ProgressResultOf(BatchOutcome outcome)
{
    switch (outcome) {
    case BatchOutcome::Done: return mrOk;
    case BatchOutcome::Refused: return mrCancel;
    case BatchOutcome::None:
    case BatchOutcome::Running:
    case BatchOutcome::CutShort:
    case BatchOutcome::NotSent: break;
    }
    return mrAbort;
}

void TfrmMain::CloseProgress(BatchOutcome outcome)
{
    if (TfrmPasek* p = program().frmPasek)
        p->CloseWithResult(ProgressResultOf(outcome));
}
