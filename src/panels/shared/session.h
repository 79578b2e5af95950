#pragma once
// What the main window's areas share: the chosen instrument and its caption, the service level, the state of
// each curve (block 1, block 2, thermometer) and of each block, the installation's settings. An area gets the
// Session at construction; nothing here knows a widget.
#include "core/install_settings.h"
#include "core/instrument_data.h"
#include "link/link.h"
#include "panels/shared/read_validity.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The instrument's name in status panel 1 and the device menu.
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

// What a reply changed in the Session's instrument data, or what the link is about to read again. The areas
// that show it draw their own widgets from the Session when it is announced, in the order they subscribed.
struct SessionEvent {
    enum Kind {
        Serial, Version, ProductionDate, ServiceDate,
        StandardId,         // block, id
        StandardIdsCleared, // every block's identifiers are empty
        ErrorRegister,
        Buzzer,
        ServiceRow,         // row, time
        CoefficientA, CoefficientB, CalibrationDate, PointCalibrationDate, // block
        CalibrationPoint,   // block, row: TT's measured cell of the block
        TemperatureTableReadStarts, // the temperature table is requested again
        PointListLeftBlock1,        // a second-family point list moved on to block 2; testPoints
        InstrumentForgotten,        // a new identification: nothing of the instrument before is known
    };
    Kind kind;
    int block = 0;   // 1 or 2
    int row = 0;     // 1..16
    bool time = false;
    bool testPoints = false;
    ServiceData::Id id = ServiceData::LinearId;
};

// Standard identifiers are kept, and can be read and written, from firmware 2.181 on.
bool KeepsStandardIds(double version);

class Session {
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
    bool UnsavedThermoSettings = false;
    // The thermometer's calibration as the recompute needs it: A and B as last read from the thermometer
    // (none since the panel was filled otherwise), and the reference points W1, W2, T1, T2 of the last
    // successful calibration write, which are folded in already.
    struct ThermoCalibration {
        std::optional<std::pair<double, double>> readAB;
        std::optional<std::array<QString, 4>> usedPoints;
    } thermoCalibration;

    // Index 0 is block 1.
    std::array<BlockState, 2> blocks{};
    // The instrument runs on 230 V mains (its status reply's "AC:" line): heating is faster.
    bool Mains230V = false;
    // While the curve save dialog is open, the chart rules change no axis and no line.
    bool CurveSaveDialogOpen = false;

    // The block instrument's serial number and firmware version as last reported, and whether its error
    // register was empty: the translation, the service panel and the snapshot file read them.
    QString InstrumentSerial, FirmwareVersion;
    // FirmwareVersion as a number; -1 when it is none.
    double FirmwareVersionValue() const;
    bool ErrorRegisterEmpty = false;
    ServiceData service;
    // The buzzer as its last accepted reply gave it.
    bool BuzzerOn = false;
    // The buzzer's reply is taken into the settings panel; set again by every panel switch and link loss.
    bool AcceptBuzzerReply = true;
    // The snapshot file the parameter panels load.
    QString SnapshotFileName;
    // The thermometer report uses the production template once the login has shown the settings panel.
    bool ThermoProductionReport = false;

    InstallSettings install;

    // The settings panel's table and the point lists: filled by the table and point replies, read by the
    // sends, the certify steps and the reports.
    SettingsTable TT;
    PointArrays points;
    // Which of the reads above still hold for the instrument on the line.
    ReadValidity reads;

    // A new identification: every value read before it (serial, firmware, service data, tables, points, error
    // register) counts as not read, and every area shows it so.
    void ForgetInstrument();

    // Start values, as the main window's creation sets them; the installation's settings from appDir.
    void reset(const QString& appDir);

    // An area that draws from the Session subscribes once, at its construction.
    using Listener = std::function<void(const SessionEvent&)>;
    void subscribe(Listener l) { listeners_.push_back(std::move(l)); }
    // Every listener draws, synchronously: the reply that filled the data goes on when all have drawn.
    void announce(const SessionEvent& e) const;

private:
    const Link& link_;
    std::vector<Listener> listeners_;
};
