#pragma once
// The instrument's data as its replies last gave them, and which reads of them still hold. The reply handlers
// fill it (one class per kind of reply, registered with the dispatcher) and announce what changed; every area
// that shows a value draws its own widgets from here when it is announced. Nothing here knows a widget.
#include "core/instrument_data.h"
#include "instrument/read_validity.h"
#include "instrument/settings_table.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What a reply changed in the instrument's data, or what the link is about to read again. The areas that show
// it draw their own widgets from the model when it is announced, in the order they subscribed.
struct InstrumentEvent {
    enum Kind {
        Serial, Version, ProductionDate, ServiceDate,
        StandardId,         // block, id
        StandardIdsCleared, // every block's identifiers are empty
        ErrorRegister,
        Buzzer,
        ServiceRow,         // row, time
        SettingsEntry,      // row, time: a settings entry of the table, as tableLine() gives it
        TablePreset,        // row, time: a table line offers its value to the front panels' preset lists
        ProgrammePoint,     // row: a temperature entry in use, a programme point of the certificates' grids
        PresetsCleared,     // the preset lists are emptied: the tables are read again
        CoefficientA, CoefficientB, CalibrationDate, PointCalibrationDate, // block
        CalibrationPoint,   // block, row: TT's measured cell of the block
        PointListDate,      // block, testPoints: the certificate date the list brought so far
        PointLine,          // block, row, testPoints: TT's point cell of a programme entry
        PointListEnded,     // block, testPoints: the list's last line came; its edit mode
        TemperatureTableReadStarts, // the temperature table is requested again
        PointListLeftBlock1,        // a second-family point list moved on to block 2; testPoints
        InstrumentForgotten,        // a new identification: nothing of the instrument before is known
        Identified,                 // the instrument answered the identification: IdentificationWord
        // A block's status line (block 1 or 2, as the line was routed): its value is in blockStatus.
        BlockState, BlockError, BlockSetTempCode, BlockSetTimeCode, BlockClock,
        BlockActualTemp, // block 0: a "t = " line that named no block
        ThermoReading, ThermoSerial, ThermoCalibrationDate, ThermoCoefficients,
        // What the user is told about a reply that does not fit; the shell shows it.
        UnknownReplyCode,        // a code the parser gave has no handler
        PointOutsideProgramme,   // a measured calibration point names no entry of the programme
        PointOutsideBlock,       // a programme point or measured point came outside any block
        CalibrationOutsideBlock, // a calibration date or coefficient B came outside any block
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

// One block's status as its last status reply gave it, each line's value trimmed.
struct BlockStatus {
    int state = 0;               // "Stan:" 0 idle, 1 heating up, 2 holding, 3 ended; up to 255 as given
    QString error;               // "Blad:" the error number, "0" none
    QString setTempCode, setTimeCode; // "Temp:", "Czas:" the preset codes of the set values
    QString actualTemp;          // "t = " as given
    std::optional<double> actualTempValue; // none when that is no number
    QString clock;               // "c = " the time left or held, "00.00" none
};

class Instrument {
public:
    // The block instrument's serial number and firmware version as last reported, and whether its error
    // register was empty.
    const QString& InstrumentSerial() const { return InstrumentSerial_; }
    const QString& FirmwareVersion() const { return FirmwareVersion_; }
    // The word the instrument identified itself with, as it came ("rk", "r7", "th", or one the program does not know).
    const QString& IdentificationWord() const { return IdentificationWord_; }
    // FirmwareVersion as a number; -1 when it is none.
    double FirmwareVersionValue() const;
    bool ErrorRegisterEmpty() const { return ErrorRegisterEmpty_; }
    const ServiceData& service() const { return service_; }
    // The buzzer as its last accepted reply gave it.
    bool BuzzerOn() const { return BuzzerOn_; }
    // The buzzer's reply is taken into the settings panel until the user picks the buzzer there himself.
    bool AcceptBuzzerReply() const { return AcceptBuzzerReply_; }
    // The instrument runs on 230 V mains (its status reply's "AC:" line): heating is faster.
    bool Mains230V() const { return Mains230V_; }
    // The thermometer's calibration as the recompute needs it: A and B as last read from the thermometer
    // (none since the panel was filled otherwise), and the reference points W1, W2, T1, T2 of the last
    // successful calibration write, which are folded in already.
    struct ThermoCalibration {
        std::optional<std::pair<double, double>> readAB;
        std::optional<std::array<QString, 4>> usedPoints;
    };
    const ThermoCalibration& thermoCalibration() const { return thermoCalibration_; }
    // The thermometer as its replies last gave it; its A and B are thermoCalibration.readAB.
    struct Thermometer {
        double reading = 0;
        // The serial reply without its last character, and that character (the firmware version); both empty
        // when the reply was.
        QString serial, version;
        QDate calibrationDate;
        bool serviceMode = false;     // the thermometer answered the access code with "Service mode."
        bool readCodeSent = false;    // a read sent the access code and waits for its answer
        bool readCodeRefused = false; // ... and the thermometer answered it with "User mode."
    };
    const Thermometer& thermometer() const { return thermometer_; }

    // The settings table and the point lists: filled by the table and point replies, read by the sends, the
    // certify steps and the reports.
    const SettingsTable& TT() const { return TT_; }
    const PointArrays& points() const { return points_; }
    // The temperature and time table lines as last read, by row (index 0 is row 1); none for a row no line
    // gave since the tables were last read again.
    using TableLines = std::array<std::optional<table::TableLine>, 16>;
    const TableLines& temperatureLines() const { return temperatureLines_; }
    const TableLines& timeLines() const { return timeLines_; }
    const std::optional<table::TableLine>& tableLine(bool time, int row) const
    {
        return (time ? timeLines_ : temperatureLines_).at(size_t(row - 1));
    }
    // The blocks' status lines (index 0 is block 1).
    const std::array<BlockStatus, 2>& blockStatus() const { return blockStatus_; }
    // The temperature table's entries that hold a programme point, in the table's order: the point grids' rows.
    const std::vector<int>& programme() const { return programme_; }
    bool inProgramme(int entry) const;
    // A point list as its reply comes, per list (check points, user-calibration points) and block.
    struct PointList {
        bool dateSeen = false, valueSeen = false; // a point so far had a date / a value
        QDate date;            // the certificate date: the first dated point's, fmt::NullDate() before one came
        bool editMode = false; // as the list ended: values but no date, points not yet certified
    };
    const PointList& pointList(bool testPoints, int block) const
    {
        return pointLists_[testPoints ? 0 : 1][size_t(block - 1)];
    }
    // Which of the reads above still hold for the instrument on the line.
    const ReadValidity& reads() const { return reads_; }

    // ---- what the areas do to the model

    // The tables are read again (a read starts, an instrument is identified): the lines read before offer
    // no presets any more.
    void ClearPresets();
    // A new identification: every value read before it (serial, firmware, service data, tables, points, error
    // register) counts as not read, and every area shows it so.
    void ForgetInstrument();
    // Start values.
    void resetInstrument();
    // The point values of every entry (TT's measured and point cells), or of one entry, are no more.
    void ClearPointValues();
    void ClearPointValues(int entry);
    // The check and calibration points and their values are no more.
    void ClearPoints();
    // The user's typed temperature of an entry, as the settings send takes it: an empty one empties the entry,
    // a changed one drops what was measured or calibrated at the old temperature.
    void TakeUserTemperature(int entry, const QString& text);
    // Sorts the user entries (1-based, in order) by temperature, each row whole; empty rows last.
    void SortUserEntries(const std::vector<int>& entries);
    // The user picked the buzzer himself: its replies no longer overwrite his choice until the buzzer's reply
    // is accepted again (a panel switch, a lost link, a read that hides the user settings).
    void UserChoseBuzzer() { AcceptBuzzerReply_ = false; }
    void AcceptBuzzerReplyAgain() { AcceptBuzzerReply_ = true; }
    // The error register is asked for again: the last answer does not count until the new one comes.
    void ErrorRegisterAskedAgain() { ErrorRegisterEmpty_ = false; }
    // The thermometer's A and B no longer are what it holds (the panel was filled otherwise), or its
    // calibration was written with these reference points.
    void ForgetThermoCoefficients() { thermoCalibration_.readAB.reset(); }
    void ThermoCalibrationWritten(const std::array<QString, 4>& usedPoints)
    {
        thermoCalibration_.usedPoints = usedPoints;
    }
    // A thermometer read starts: no access code is waiting for its answer; a read sent the access code; a
    // write or reset sends it again, so the thermometer is in service mode only once it answers that.
    void ThermoReadStarts() { thermometer_.readCodeSent = thermometer_.readCodeRefused = false; }
    void ThermoReadCodeSent() { thermometer_.readCodeSent = true; }
    void ThermoWriteCodeStarts() { thermometer_.serviceMode = thermometer_.readCodeSent = false; }
    // The certificate's date of a block (check or user-calibration points), for every entry.
    void CertifiedDate(bool check, int block, const QString& date);

    // The read record: a read of `letters` starts, the read batch ends, a write went to what `letters` bring,
    // or the link was lost. Which read a reply ends, and a line not applied, are the reply frame's.
    void ReadStarts(const QString& letters) { reads_.readStarts(letters); }
    void ReadEnds() { reads_.readEnds(); }
    void WriteSent(const QString& letters) { reads_.stale(letters); }
    void LinkLost() { reads_.forget(); }

    // An area that draws from the model subscribes once, at its construction.
    using Listener = std::function<void(const InstrumentEvent&)>;
    void subscribe(Listener l) { listeners_.push_back(std::move(l)); }

    virtual ~Instrument() = default;

protected:
    // What forgetting the instrument clears beyond the model (the snapshot loaded from it), before it is told.
    virtual void forgetBeyond() {}

private:
    // The reply handlers fill the model and announce what changed; the tests reach it through their probe.
    friend class InstrumentReplies;
    friend class ServiceReplies;
    friend class TableReplies;
    friend class StatusReplies;
    friend class PointReplies;
    friend class ThermometerReplies;
    friend struct InstrumentProbe;

    // Every listener draws, synchronously: the reply that filled the data goes on when all have drawn.
    void announce(const InstrumentEvent& e) const;
    PointList& pointListToFill(bool testPoints, int block)
    {
        return pointLists_[testPoints ? 0 : 1][size_t(block - 1)];
    }
    // Every value a read of the block instrument brings.
    void clearReadValues();

    QString InstrumentSerial_, FirmwareVersion_;
    QString IdentificationWord_;
    bool ErrorRegisterEmpty_ = false;
    ServiceData service_;
    bool BuzzerOn_ = false;
    bool AcceptBuzzerReply_ = true;
    bool Mains230V_ = false;
    ThermoCalibration thermoCalibration_;
    Thermometer thermometer_;
    SettingsTable TT_;
    PointArrays points_;
    TableLines temperatureLines_, timeLines_;
    std::array<BlockStatus, 2> blockStatus_{};
    std::vector<int> programme_;
    std::array<std::array<PointList, 2>, 2> pointLists_{};
    ReadValidity reads_;
    std::vector<Listener> listeners_;
};
