// The reply dispatcher: its frame, the identification and the acknowledgements.
// The cases of the status, data-table, point-list and thermometer groups come with their areas.
#include "panels/TfrmMain.h"
#include "panels/TfrmPasek.h"
#include "panels/program.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <QApplication>
#include <set>

namespace {
// Codes whose lines need no action here.
const std::set<QString> kNoAction = {"0107", "0207", "0112", "0712", "0812", "0912", "1012", "0211", "0311"};
// Codes applied by the other groups' cases.
const std::set<QString> kGroupCases = {
    "0102", "0202", "0302", "0402",                                 // service data
    "0307", "0407", "0507", "0607", "0707", "0807", "0907", "1007", // block status
    "0104", "0106", "0203", "0303", "0403", "0503", "0110",         // tables, identifiers, error register
    "0205", "0209", "0208", "0308", "0408", "0508", "0608",         // points and calibration data
    "0212", "0312", "0412", "0512", "0612",                         // thermometer reading and data
};
} // namespace

bool TfrmMain::ApplyReply(const QString& ReplyCode, const QString& Text, bool LastLine)
{
    // While a block's save question is open, that block's lines wait for nothing: they are dropped.
    if (SaveQuestionOpenB1 && link_.CurrentBlock == 1)
        return true;
    if (SaveQuestionOpenB2 && link_.CurrentBlock == 2)
        return true;
    try {
        if (ReplyCode == "0101")
            ApplyIdentification(Text);
        else if (ReplyCode == "0111")
            ApplyNotDone();
        else if (kNoAction.count(ReplyCode))
            ;
        else if (kGroupCases.count(ReplyCode))
            ApplyGroupCase(ReplyCode, Text, LastLine);
        else
            UiServices::current().showMessage("er"); // parser and dispatcher disagree
    } catch (...) {
        return false; // what the case changed before it failed stays; the caller writes a refusal note
    }
    return true;
}

void TfrmMain::ApplyGroupCase(const QString&, const QString&, bool) {}

bool TfrmMain::AskBeforeDroppingCurve(bool& unsaved, bool& questionOpen, QDateTime& since, const QString& text,
                                      int kind)
{
    if (!unsaved || ServiceLevelFull || ServiceLevelLimited)
        return true;
    if (questionOpen)
        return false; // this question is on screen already: the whole identification waits for the next one
    const int r = AskSaveCurve(questionOpen, text);
    // Cancel counts as No. A Yes whose save did not happen keeps the curve and its flag.
    if (r == mrYes && !SaveChartData(kind))
        return true;
    unsaved = false;
    since = QDateTime(fmt::NullDate(), QTime(1, 1, 1, 1));
    return true;
}

void TfrmMain::ApplyIdentification(const QString& word)
{
    Link& l = link_;
    const QString kom14 = GetText("komunikaty", "kom14");
    if (!AskBeforeDroppingCurve(UnsavedCurveTh, SaveQuestionOpenTh, UnsavedSinceTh, kom14, 0))
        return;
    const QString b1Text = l.TypeRk ? kom14 : GetText("panDraloProces", "grbBlok1") + ": " + kom14;
    if (!AskBeforeDroppingCurve(UnsavedCurveB1, SaveQuestionOpenB1, UnsavedSinceB1, b1Text, l.TypeRk ? 1 : 2))
        return;
    if (!AskBeforeDroppingCurve(UnsavedCurveB2, SaveQuestionOpenB2, UnsavedSinceB2,
                                GetText("panDraloProces", "grbBlok2") + ": " + kom14, 3))
        return;

    const Family f = word == "th" ? Family::Th : word == "rk" ? Family::Rk : Family::R7;

    if (f == Family::Th) {
        MarkedRangeTh = {-1, -1};
        MarkedRangeOpenTh = false;
        CurveStartTh = CurveEndTh = QTime(0, 0, 0);
        MarkSlot1Th = {-1, -1};
        MarkSlot2Th = {-1, -1};
        const bool running = l.tim_TimeOut.Enabled();
        l.tim_TimeOut.setEnabled(false);
        l.tim_TimeOut.setInterval(5000);
        l.tim_TimeOut.setEnabled(running);
    } else {
        l.tim_TimeOut.setInterval(f == Family::Rk ? 5000 : 10000);
    }
    // The caption first: an Off-Line box's handler copies it into the window caption.
    DeviceCaption = DeviceCaptionOf(f);
    setWindowTitle(DeviceCaption);
    QApplication::setApplicationDisplayName(DeviceCaption);

    // A box stays ticked only while its panel names a loaded curve file.
    if (f == Family::Th) {
        if (stb_status->panelText(6).isEmpty())
            chb_th_off->setChecked(false);
    } else {
        if (stb_status->panelText(6).isEmpty())
            chb_b1_off->setChecked(false);
        if (f == Family::R7 && stb_status->panelText(7).isEmpty())
            chb_b2_off->setChecked(false);
    }
    MarkDevice(f);
    if (f == Family::Th)
        for (int p : {2, 3, 4})
            stb_status->setPanelText(p, {});

    if (f == Family::Th) {
        pan_thermo->show();
        pan_t_proces->show();
        pan_dralo->hide();
    } else {
        pan_dralo->show();
        pan_v_proces->show();
        pan_b1_proces->show();
        pan_b2_proces->setVisible(f == Family::R7);
        pan_thermo->hide();
    }
    ApplyFamilyLayout(f);
    if (f != Family::Th) {
        const bool two = f == Family::R7;
        for (QWidget* w : block2ServiceFields()) {
            w->setEnabled(two);
            setColor(w, two ? clWindow : clBtnFace);
        }
        if (!two) {
            QFont bold = btn_v_Wykres->font();
            bold.setBold(true);
            btn_v_Wykres->setFont(bold);
            for (QPushButton* b : {btn_v_Sprawdzenie, btn_v_Kalibracja, btn_v_Ustawienia}) {
                QFont plain = b->font();
                plain.setBold(false);
                b->setFont(plain);
            }
        }
    }
    FormResize();

    if (f == Family::Th) {
        if (!OfflineTh)
            chb_th_off->setChecked(false);
    } else {
        if (!OfflineB1)
            chb_b1_off->setChecked(false);
        if (f == Family::R7 && !OfflineB2)
            chb_b2_off->setChecked(false);
    }
    // Live only after the boxes' handlers have run, and before the first requests.
    l.Online = true;
    l.OnlineB2 = f == Family::R7;
    if (f == Family::Th) {
        l.SendNumberCommand(3);
        th_btn_odczytClick();
    } else {
        btn_u_odczClick();
    }
    panOffline->hide();

    TfrmPasek& pasek = *program_.frmPasek;
    if (!pasek.isVisible()) {
        pasek.prg_postep->setMaximum(0);
        pasek.labKomunikat->setText(GetText("panPostep", "zapis"));
        pasek.show();
    }
    FormResize();
    if (!l.tim_OdczytTemperatury.Enabled())
        l.tim_OdczytTemperatury.setEnabled(true);
}

void TfrmMain::ApplyNotDone()
{
    // A failure in these steps is ignored: the instrument has already answered.
    try {
        Link& l = link_;
        l.timBufor_zapisu.setEnabled(false);
        l.timBufor_odczytu.setEnabled(false);
        l.memBufor_zapisu.clear();
        l.memBufor_odczytu.clear();
        l.memBufor_odczytuP.clear();
        UiServices::current().setBusyCursor(false);
        UiServices::current().showMessage(GetText("komunikaty", "kom03"));
        TfrmPasek& pasek = *program_.frmPasek;
        if (pasek.isVisible())
            pasek.CloseWithResult(mrCancel); // also ends a modal display of it
        l.timBufor_zapisu.setEnabled(true);
        l.timBufor_odczytu.setEnabled(true);
    } catch (...) {
    }
}

std::vector<QWidget*> TfrmMain::block2ServiceFields() const
{
    std::vector<QWidget*> out;
    for (const char* n : {"edi_b2_us_a", "edi_b2_us_b", "dtp_b2_us_data", "edi_b2_us_idwz", "dtp_b2_us_d1",
                          "edi_b2_us_idwzp"})
        if (QWidget* w = findControl(this, n))
            out.push_back(w);
    return out;
}

