// The shell's guard around the model's reply frame, what the model tells the user, and the window set up for an
// identified instrument. Every code is applied by the instrument model's handlers (src/instrument).
#include "panels/shell/TfrmMain.h"
#include "panels/dialogs/TfrmPasek.h"
#include "panels/shell/program.h"
#include "platform/ui.h"

#include <algorithm>

namespace {
// What the model tells about a reply that does not fit, as the user sees it; none for every other event.
const char* NoticeOf(InstrumentEvent::Kind kind)
{
    switch (kind) {
    case InstrumentEvent::UnknownReplyCode: return "er";
    case InstrumentEvent::PointOutsideProgramme: return "ERR52";
    case InstrumentEvent::PointOutsideBlock: return "ERR53";
    case InstrumentEvent::CalibrationOutsideBlock: return "error";
    default: return nullptr;
    }
}
} // namespace

void TfrmMain::subscribeToModel()
{
    // Every code is applied by the model's handlers; the shell draws the identification, which sets the
    // whole window up for the instrument, and what the model tells the user.
    session_.subscribe([this](const InstrumentEvent& e) {
        if (e.kind == InstrumentEvent::Identified)
            ApplyIdentification(session_.IdentificationWord());
        else if (const char* notice = NoticeOf(e.kind))
            UiServices::current().showMessage(notice);
    });
}

bool TfrmMain::ApplyReply(const QString& ReplyCode, const QString& Text, bool LastLine)
{
    // No box opens while a reply is applied: what a handler tells waits for the notice queue.
    const UiServices::Hold hold;
    // While a block's save question is open, that block's lines wait for nothing: they are dropped.
    if (session_.curve(Curve::B1).QuestionOpen && link_.currentBlock() == 1)
        return true;
    if (session_.curve(Curve::B2).QuestionOpen && link_.currentBlock() == 2)
        return true;
    // A line not applied is the caller's to note as refused.
    return areas_->replies->Apply(ReplyCode, Text, LastLine);
}

void TfrmMain::ApplyIdentification(const QString& word)
{
    // A word the program does not know sets nothing up.
    const std::optional<Family> known = FamilyOfWord(word);
    if (!known)
        return;
    const Family f = *known;
    Link& l = link_;
    OfflineSwitches& offline = *areas_->offline;
    // Nothing is asked inside a reply: a flagged curve is written by itself before its chart starts again.
    offline.SaveAtIdentification();
    const auto untick = [&](Curve c) { offline.UntickAtIdentification(c); };
    // What an earlier instrument reported names no process of this one.
    for (auto& p : areas_->frontPanels)
        p->ForgetReportedCodes();

    if (f == Family::Th) {
        // The thermometer chart's marked range, curve times and marker memories start again.
        areas_->thermoChart->ResetThermoMarks();
    }
    l.SetWatchdogFor(f);
    // The caption first: an Off-Line box's handler copies it into the window caption.
    session_.DeviceCaption = DeviceCaptionOf(f);
    setWindowTitle(session_.DeviceCaption);
    SetApplicationTitle(session_.DeviceCaption);
    // A box stays ticked only while a curve file is loaded for it.
    const auto loaded = [&](Curve c) { return !session_.loadedFile(c).isEmpty(); };
    if (f == Family::Th) {
        if (!loaded(Curve::Th))
            untick(Curve::Th);
    } else {
        if (!loaded(Curve::B1))
            untick(Curve::B1);
        if (f == Family::R7 && !loaded(Curve::B2))
            untick(Curve::B2);
    }
    MarkDevice(f);
    if (f == Family::Th)
        areas_->statusBar->ClearReadingsForThermometer();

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
    ApplyFamilyLayout(f, true);
    if (f != Family::Th) {
        if (f != Family::R7) {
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
        if (!session_.curve(Curve::Th).Offline)
            untick(Curve::Th);
    } else {
        if (!session_.curve(Curve::B1).Offline)
            untick(Curve::B1);
        if (f == Family::R7 && !session_.curve(Curve::B2).Offline)
            untick(Curve::B2);
    }
    // Nothing read from the instrument before this one may be sent, certified, saved or reported (the curve
    // saved by itself above was written before).
    session_.ForgetInstrument();
    areas_->actions->InstrumentIdentified();
    // Live only after the boxes' handlers have run, and before the first requests.
    l.MarkOnline(1, true);
    l.MarkOnline(2, f == Family::R7);
    if (f == Family::Th) {
        l.SendNumberCommand(3);
        areas_->thermometer->ReadFromThermometer();
    } else {
        // The visible panel's read, with the service data first: the serial and firmware are this instrument's.
        areas_->actions->ReadIdentified();
    }
    panOffline->hide();

    TfrmPasek& pasek = *program_.frmPasek;
    if (!pasek.isVisible()) {
        pasek.Start(GetText(keys::ProgressWriting), 0);
        pasek.show();
    }
    FormResize();
    l.StartPolling();
}
