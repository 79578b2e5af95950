/*
 * Turns what the link and the areas report into the main window's status bar and progress window.
 * StatusBarView writes texts into fixed panel indices and swaps the port picture. ProgressView
 * fetches the progress window through its callback on every call, so events that arrive while no
 * window exists are dropped. ProgressResultOf maps a batch outcome to the modal result that window
 * closes with.
 */
#include "panels/shell/link_views.h"
#include "panels/dialogs/TfrmPasek.h"
#include "platform/controls.h"

#include <QLabel>

namespace {
// The status bar's panels: the link's state (the instrument's name in 1 is the shell's), each block's state
// digit and temperature, the curve file of block 1 or the thermometer, and of block 2.
constexpr int LinkPanel = 0;
// Panels 2 to 5 hold the readings, a state and a temperature per block: block 0 uses 2 and 3,
// block 1 uses 4 and 5.
constexpr int FirstReadingPanel = 2, LastReadingPanel = 5;
constexpr int StatePanel[2] = {2, 4}, TempPanel[2] = {3, 5};
// B2 goes to panel 7; every other curve, block 1 or the thermometer, goes to panel 6.
int curveFilePanel(Curve c) { return c == Curve::B2 ? 7 : 6; }
} // namespace

void StatusBarView::ShowLinkState(LinkState state)
{
    // Each case returns; a value outside the three leaves panel 0 as it was.
    switch (state) {
    case LinkState::Up: w_.bar->setPanelText(LinkPanel, QStringLiteral("ON")); return;
    case LinkState::Down: w_.bar->setPanelText(LinkPanel, QStringLiteral("OFF")); return;
    case LinkState::Unrecognised: w_.bar->setPanelText(LinkPanel, QStringLiteral("??")); return;
    }
}

void StatusBarView::ShowPortState(bool open) { w_.picture->setPixmap((open ? w_.open : w_.closed)->pixmap()); }

void StatusBarView::ClearBlockReadings()
{
    for (int panel = FirstReadingPanel; panel <= LastReadingPanel; ++panel)
        w_.bar->setPanelText(panel, {});
}

void StatusBarView::ShowBlockState(int block, const QString& digit)
{
    // The block index is not checked, so it must be 0 or 1.
    w_.bar->setPanelText(StatePanel[block], digit);
}

void StatusBarView::ShowBlockTemp(int block, const QString& text) { w_.bar->setPanelText(TempPanel[block], text); }

void StatusBarView::ClearReadingsForThermometer()
{
    // This clears panels 2, 3 and 4; panel 5, block 2's temperature, keeps its text.
    for (int panel : {StatePanel[0], TempPanel[0], StatePanel[1]})
        w_.bar->setPanelText(panel, {});
}

void StatusBarView::showCurveFile(Curve c, const QString& path) { w_.bar->setPanelText(curveFilePanel(c), path); }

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
    // None, Running, CutShort and NotSent all end up here as mrAbort.
    return mrAbort;
}

BatchObserver::Watch ProgressView::Watching()
{
    const TfrmPasek* p = window_();
    // A missing or hidden window means nobody is watching. Otherwise the window itself tells
    // whether it is already counting.
    if (!p || !p->isVisible())
        return Watch::No;
    return p->Counting() ? Watch::Counting : Watch::AwaitingCount;
}

void ProgressView::Started(const QString& label, int count)
{
    // The window is fetched anew on each call; a null window makes the call do nothing.
    if (TfrmPasek* p = window_())
        p->Start(label, count);
}

void ProgressView::Stepped()
{
    if (TfrmPasek* p = window_())
        p->Step();
}

void ProgressView::CountOver()
{
    if (TfrmPasek* p = window_())
        p->ClearCount();
}

void ProgressView::Ended(BatchOutcome outcome)
{
    if (TfrmPasek* p = window_())
        p->Finish(ProgressResultOf(outcome));
}
