#include "panels/offline/OfflineSwitches.h"

#include "core/utils.h"
#include "link/link.h"

#include <QSignalBlocker>

namespace offline {

Outcome OutcomeOf(int answer, bool saved)
{
    if (answer == mrNo)
        return Outcome::Drop;
    if (answer == mrYes && saved)
        return Outcome::Drop;
    return Outcome::Keep;
}

bool RestartsDetection(bool autoPort, const QString& foundPort)
{
    return autoPort && (foundPort.isEmpty() || foundPort == QLatin1String("COM?"));
}

int ChartKindOf(Curve c, bool firstFamily)
{
    switch (c) {
    case Curve::Th: return 0;
    case Curve::B1: return firstFamily ? 1 : 2;
    case Curve::B2: return 3;
    }
    return 0;
}

} // namespace offline

using offline::Outcome;

namespace {

// The guard of a curve's question, down again however the box ends.
class QuestionGuard {
public:
    explicit QuestionGuard(bool& open) : open_(open) { open_ = true; }
    ~QuestionGuard() { open_ = false; }
    QuestionGuard(const QuestionGuard&) = delete;
    QuestionGuard& operator=(const QuestionGuard&) = delete;

private:
    bool& open_;
};

} // namespace

OfflineSwitches::OfflineSwitches(Widgets widgets, Session& session, Link& link, const TextSource& texts,
                                 StatusLine& statusLine, Calls calls)
    : widgets_(widgets), session_(session), statusLine_(statusLine), link_(link), texts_(texts),
      calls_(std::move(calls))
{
    widgets_.chb_th_off->OnClick = [this] { chb_th_offClick(); };
    widgets_.chb_b1_off->OnClick = [this] { chb_b1_offClick(); };
    widgets_.chb_b2_off->OnClick = [this] { chb_b2_offClick(); };
    // The boxes start ticked, before any handler has run: their displays' controls start off with them.
    widgets_.thermometer->SetReadingDisplayEnabled(!widgets_.chb_th_off->isChecked());
    for (BlockOfflineBox* p : widgets_.frontPanel)
        p->chb_offClick();
}

CheckBox* OfflineSwitches::box(Curve c) const
{
    switch (c) {
    case Curve::Th: return widgets_.chb_th_off;
    case Curve::B1: return widgets_.chb_b1_off;
    case Curve::B2: return widgets_.chb_b2_off;
    }
    return nullptr;
}

void OfflineSwitches::setLive(Curve c, bool live) const { link_.MarkOnline(c == Curve::B2 ? 2 : 1, live); }

void OfflineSwitches::retick(Curve c)
{
    {
        const QSignalBlocker quiet(box(c));
        box(c)->setChecked(true);
    }
    // The flags follow the box, also when its handler has not run since the start.
    goOffline(c);
}

void OfflineSwitches::restartDetectionIfNoPort()
{
    if (offline::RestartsDetection(calls_.autoPort(), calls_.foundPort()))
        calls_.startDetection();
}

// ---- the boxes

void OfflineSwitches::goOffline(Curve c)
{
    setLive(c, false);
    session_.curve(c).Offline = true;
    if (c == Curve::Th) {
        widgets_.thermometer->SetReadingDisplayEnabled(false);
        return;
    }
    const size_t b = c == Curve::B1 ? 0 : 1;
    widgets_.frontPanel[b]->chb_offClick();
    widgets_.blockChart[b]->DropPlannedSamples(); // planned for a process this display no longer follows
}

void OfflineSwitches::UntickAtIdentification(Curve c) { box(c)->setChecked(false); }

void OfflineSwitches::chb_th_offClick()
{
    if (widgets_.chb_th_off->isChecked()) {
        goOffline(Curve::Th);
        return;
    }
    // The question comes before anything changes: a kept curve stays exactly as it was, off-line, so no live
    // reading lands on it.
    if (AskBeforeDropping(Curve::Th, Buttons::YesNo) != Outcome::Drop) {
        retick(Curve::Th);
        return;
    }
    link_.MarkOnline(1, true);
    restartDetectionIfNoPort();
    calls_.setCaption(session_.DeviceCaption);
    statusLine_.ShowCurveFile(Curve::Th, {});
    session_.curve(Curve::Th).Offline = false;
    widgets_.thermoChart->RestartThermoChart();
    widgets_.thermometer->SetReadingDisplayEnabled(true);
}

void OfflineSwitches::blockOffClick(int block)
{
    const Curve c = block == 0 ? Curve::B1 : Curve::B2;
    if (box(c)->isChecked()) {
        goOffline(c);
        return;
    }
    if (AskBeforeDropping(c, Buttons::YesNo) != Outcome::Drop) {
        retick(c);
        return;
    }
    setLive(c, true);
    if (c == Curve::B1 && session_.blockFamily())
        blockCurveFamily_ = link_.typeRk() ? Family::Rk : Family::R7;
    restartDetectionIfNoPort();
    calls_.setCaption(session_.DeviceCaption);
    statusLine_.ShowCurveFile(c, {});
    session_.curve(c).Offline = false;
    widgets_.frontPanel[size_t(block)]->chb_offClick();
    // Marks, tolerances and planned samples unset, the process view, the axes, a fresh curve and clock.
    widgets_.blockChart[size_t(block)]->RestartBlockChart();
}

// ---- the question

bool OfflineSwitches::blockCurveIsFirstFamily() const
{
    if (blockCurveFamily_)
        return *blockCurveFamily_ == Family::Rk;
    return link_.typeRk();
}

QString OfflineSwitches::SaveQuestionText(Curve c) const
{
    const QString kom14 = texts_.GetText(keys::kom14.section, keys::kom14.key);
    const auto named = [&](const TextKey& k) { return texts_.GetText(k.section, k.key) + ": " + kom14; };
    switch (c) {
    case Curve::Th: break;
    case Curve::B1: return blockCurveIsFirstFamily() ? kom14 : named(keys::Block1Caption);
    case Curve::B2: return named(keys::Block2Caption);
    }
    return kom14;
}

int OfflineSwitches::AskSaveCurve(Curve c, Buttons buttons)
{
    const QuestionGuard guard(session_.curve(c).QuestionOpen);
    return UiServices::current().messageBox(SaveQuestionText(c), texts_.GetText(keys::kom02.section, keys::kom02.key),
                                            buttons, MsgIcon::Question);
}

bool OfflineSwitches::SaveCurve(Curve c)
{
    if (!calls_.saveChartData || !calls_.saveChartData(offline::ChartKindOf(c, blockCurveIsFirstFamily())))
        return false;
    // The writer clears the flag too; here it is certain before the curve goes.
    CurveState& s = session_.curve(c);
    s.Unsaved = false;
    s.Since = UnsavedSinceReset();
    return true;
}

Outcome OfflineSwitches::AskBeforeDropping(Curve c, Buttons buttons, bool noClears)
{
    CurveState& s = session_.curve(c);
    if (!s.Unsaved || session_.serviceLevelOn())
        return Outcome::Drop;
    if (s.QuestionOpen)
        return Outcome::Busy;
    const int answer = AskSaveCurve(c, buttons);
    const Outcome o = offline::OutcomeOf(answer, answer == mrYes && SaveCurve(c));
    if (answer == mrNo && noClears) {
        s.Unsaved = false;
        s.Since = UnsavedSinceReset();
    }
    return o;
}

// ---- the other places' questions

void OfflineSwitches::SaveAtIdentification()
{
    for (Curve c : {Curve::Th, Curve::B1, Curve::B2}) {
        const CurveState& s = session_.curve(c);
        if (s.Unsaved && !session_.serviceLevelOn() && calls_.saveBySelf)
            calls_.saveBySelf(c);
    }
}

bool OfflineSwitches::AskBeforeDeviceChoice(Family chosen)
{
    // The curves the choice leaves behind; No keeps the flag, as the curve stays on screen off-line.
    std::vector<Curve> asked;
    switch (chosen) {
    case Family::Th: asked = {Curve::B1}; break;
    case Family::Rk: asked = {Curve::Th}; break;
    case Family::R7: asked = {Curve::B1, Curve::B2}; break;
    }
    for (Curve c : asked)
        if (AskBeforeDropping(c, Buttons::YesNo, false) != Outcome::Drop)
            return false;
    return true;
}

bool OfflineSwitches::FormCloseQuery()
{
    bool canClose = true;
    const auto curveQuestion = [&](Curve c) {
        if (AskBeforeDropping(c, Buttons::YesNoCancel, false) != Outcome::Drop)
            canClose = false;
    };
    curveQuestion(Curve::Th);
    // Only a service level shows the settings, so this question is asked whatever the level. A settings file
    // written here lets the close go on at once: asking the curve questions again would be asking twice.
    if (session_.UnsavedThermoSettings) {
        int answer = mrCancel;
        {
            const QuestionGuard guard(session_.curve(Curve::Th).QuestionOpen);
            answer = UiServices::current().messageBox(texts_.GetText(keys::kom32.section, keys::kom32.key),
                                                      texts_.GetText(keys::kom02.section, keys::kom02.key),
                                                      Buttons::YesNoCancel, MsgIcon::Question);
        }
        if (offline::OutcomeOf(answer, answer == mrYes && widgets_.thermometer->th_btn_doClick()) != Outcome::Drop)
            canClose = false;
    }
    curveQuestion(Curve::B1);
    curveQuestion(Curve::B2);
    return canClose;
}
