#pragma once
// What the main window's areas share: the instrument's data (the model it extends), the chosen instrument and
// its caption, the service level, the state of each curve (block 1, block 2, thermometer) and of each block, the
// installation's settings. An area gets the Session at construction; nothing here knows a widget.
#include "core/install_settings.h"
#include "core/instrument_data.h"
#include "link/link.h"
#include "instrument/instrument.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The instrument's name on the status bar and in the device menu.
QString DeviceName(Family f);
// The window caption of a family: "TEVRALUX " and its name.
QString DeviceCaptionOf(Family f);
// The family of an identification word ("th", "rk", "r7"); none for any other text.
std::optional<Family> FamilyOfWord(const QString& word);

// The three curves, each with its own display and Off-Line box.
enum class Curve { B1, B2, Th };

struct CurveState {
    bool Unsaved = false;      // new samples nobody has saved
    QDateTime Since;           // start of the five minutes after which Unsaved rises
    bool QuestionOpen = false; // its save question is on screen
    bool Offline = false;      // its Off-Line box is ticked: not polled, replies add nothing
};

// The reset value of CurveState::Since: the window has not started.
QDateTime UnsavedSinceReset();

struct BlockState {
    int State = 0;              // the block's process state as the instrument last gave it
    QString LastTemp, LastTime; // last chosen set temperature and time, as their list texts
    bool TempKnown = true;      // the set temperature the instrument reported is one of the presets
};

class Session : public Instrument {
public:
    explicit Session(const Link& link) : link_(link) {}

    // The chosen or identified family; none before the first choice.
    std::optional<Family> family() const;
    bool blockFamily() const { return link_.heatingBlock(); }
    QString DeviceCaption = "TEVRALUX";

    bool ServiceLevelLimited = false;
    bool ServiceLevelFull = false;
    bool serviceLevelOn() const { return ServiceLevelLimited || ServiceLevelFull; }

    CurveState& curve(Curve c) { return curves[size_t(c)]; }
    const CurveState& curve(Curve c) const { return curves[size_t(c)]; }
    std::array<CurveState, 3> curves{};
    // The file a curve was loaded from, as the status bar names it; empty when none is loaded. Block 1 and the
    // thermometer share one: the window shows one family's curves, and loading either names it there.
    const QString& loadedFile(Curve c) const { return loadedFiles_[c == Curve::B2 ? 1 : 0]; }
    bool UnsavedThermoSettings = false;

    // Index 0 is block 1.
    std::array<BlockState, 2> blocks{};
    // While the curve save dialog is open, the chart rules change no axis and no line.
    bool CurveSaveDialogOpen = false;

    // The snapshot file the parameter panels load.
    QString SnapshotFileName;
    // The thermometer report uses the production template once the login has shown the settings panel.
    bool ThermoProductionReport = false;

    InstallSettings install;

    // Start values, as the main window's creation sets them; the installation's settings from appDir.
    void reset(const QString& appDir);

private:
    void forgetBeyond() override;
    // Set only with the status line's text (StatusLine::ShowCurveFile).
    friend class StatusLine;
    QString& loadedFileSlot(Curve c) { return loadedFiles_[c == Curve::B2 ? 1 : 0]; }
    std::array<QString, 2> loadedFiles_;

    const Link& link_;
};
