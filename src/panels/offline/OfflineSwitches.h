#pragma once
// The three Off-Line boxes (thermometer, block 1, block 2) and the curves nobody has saved. The rule: a curve
// is dropped only after a successful save or an explicit No; Cancel, or Yes with a save that did not happen,
// keeps the curve, its unsaved flag and its box. Every save question about a curve is asked here: the boxes',
// the identification's, the device choice's, the front panel's (through its chart) and the close query's.
#include "core/language.h"
#include "panels/shared/curve_displays.h"
#include "panels/shared/session.h"
#include "panels/shared/status_line.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "platform/wiring.h"

#include <array>
#include <functional>
#include <optional>

class Link;

namespace offline {

// What an answered save question lets the caller do with the curve.
enum class Outcome {
    Drop, // nothing unsaved, a service level is on, No, or Yes and the save happened
    Keep, // Cancel, or Yes and the save was cancelled or failed
    Busy, // a question about this curve is on screen already
};
// The outcome of an answer; saved tells whether the save that Yes ran happened.
Outcome OutcomeOf(int answer, bool saved);

// Un-ticking a box looks for the instrument again only with automatic detection on and no port found yet.
bool RestartsDetection(bool autoPort, const QString& foundPort);

// The ChartKind that saves a curve: 0 thermometer, 1 first-family block, 2 and 3 second-family blocks 1 and 2.
int ChartKindOf(Curve c, bool firstFamily);

} // namespace offline

class OfflineSwitches {
public:
    struct Widgets {
        CheckBox *chb_th_off = nullptr, *chb_b1_off = nullptr, *chb_b2_off = nullptr;
        CurveChart* thermoChart = nullptr;
        std::array<CurveChart*, 2> blockChart{};
        std::array<BlockOfflineBox*, 2> frontPanel{};
        ThermoDisplay* thermometer = nullptr;
    };
    struct Calls {
        // Writes the curve of a ChartKind; true when written. A failed write is reported by the writer itself,
        // which alone knows why; a cancelled file choice is the user's and says nothing.
        std::function<bool(int kind)> saveChartData;
        // Starts the automatic port detection (the detection window's three steps).
        std::function<void()> startDetection;
        // Whether detection is switched on, and the port the last detection found.
        std::function<bool()> autoPort;
        std::function<QString()> foundPort;
        std::function<void(const QString&)> setCaption;
        // Writes a curve by itself where nothing may be asked (the curve files' SaveBySelf).
        std::function<void(Curve)> saveBySelf;
        QStringList unwired() const
        {
            return UnwiredCalls("saveChartData", saveChartData, "startDetection", startDetection, "autoPort", autoPort,
                                "foundPort", foundPort, "setCaption", setCaption,
                                "saveBySelf", saveBySelf);
        }
    };

    // Takes over the boxes' click handlers.
    OfflineSwitches(Widgets widgets, Session& session, Link& link, const TextSource& texts, StatusLine& statusLine,
                    Calls calls);

    // Another writer of curve files in place of the one given at construction (a test's fake).
    void SetSaveChartData(std::function<bool(int kind)> save) { calls_.saveChartData = std::move(save); }

    // ---- the boxes' handlers: run by a click and by every change of the checked state
    void chb_th_offClick();
    void chb_b1_offClick() { blockOffClick(0); }
    void chb_b2_offClick() { blockOffClick(1); }

    // ---- the save question and the rule
    // The question's text: kom14, after the block's name unless block 1 of the first family.
    QString SaveQuestionText(Curve c) const;
    // Asks before a curve with unsaved data is dropped (only while no service level is on). No clears the
    // unsaved flag when noClears, as where the curve goes at once; elsewhere the flag stays for the next time.
    offline::Outcome AskBeforeDropping(Curve c, Buttons buttons, bool noClears = true);

    // ---- the other places
    // The identification asks nothing (it comes inside a reply): each flagged curve, thermometer, block 1,
    // block 2, is written by itself before its chart starts again, unless a service level is on.
    void SaveAtIdentification();
    // The device choice's questions (Yes, No); false when a save did not happen, which refuses the choice.
    bool AskBeforeDeviceChoice(Family chosen);
    // The identification unticks a box, which takes its display on-line.
    void UntickAtIdentification(Curve c);
    // The close query: every curve question and the thermometer settings question, each asked even when an
    // earlier one has refused; false keeps the window open.
    bool FormCloseQuery();

    // The block-1 curve's family, which decides its file and its question: the family that was in use when it
    // went on-line, else the family in use now.
    bool blockCurveIsFirstFamily() const;

private:
    // The save question about a curve, its guard up while it is on screen; the answer.
    int AskSaveCurve(Curve c, Buttons buttons);
    // Saves a curve with the ChartKind of the family it was recorded under; true when written.
    bool SaveCurve(Curve c);
    void blockOffClick(int block);
    CheckBox* box(Curve c) const;
    void setLive(Curve c, bool live) const;
    // Back to ticked without running the handler, and off-line: the curve was kept.
    void retick(Curve c);
    void restartDetectionIfNoPort();
    void goOffline(Curve c);

    Widgets widgets_;
    Session& session_;
    StatusLine& statusLine_;
    Link& link_;
    const TextSource& texts_;
    Calls calls_;
    std::optional<Family> blockCurveFamily_;
};
