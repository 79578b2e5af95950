/*
 * Implements the model's resets and the changes the areas make to it: clearing what a read
 * brought, forgetting the instrument on a new identification, and editing the settings table's
 * temperatures and point dates, with some changes announced synchronously to the subscribed
 * listeners.
 */
#include "instrument/instrument.h"
#include "platform/formats.h"

#include <algorithm>

// The 1e-9 margin lets a version that parses a hair below 2.181 still count.
bool KeepsStandardIds(double version) { return version >= 2.181 - 1e-9; }

double Instrument::FirmwareVersionValue() const
{
    const std::optional<double> v = fmt::strToFloat(FirmwareVersion_);
    // A missing or unparsable version gives -1, so KeepsStandardIds is false for it.
    return v ? *v : -1;
}

void Instrument::clearReadValues()
{
    InstrumentSerial_.clear();
    FirmwareVersion_.clear();
    ErrorRegisterEmpty_ = false;
    service_ = {};
    TT_.clear();
    points_.clear();
    temperatureLines_ = {};
    timeLines_ = {};
    blockStatus_ = {};
    programme_.clear();
    pointLists_ = {};
}

void Instrument::resetInstrument()
{
    IdentificationWord_.clear();
    clearReadValues();
    BuzzerOn_ = false;
    AcceptBuzzerReply_ = true;
    Mains230V_ = false;
    thermoCalibration_ = {};
    thermometer_ = {};
    reads_ = {};
}

void Instrument::ForgetInstrument()
{
    clearReadValues();
    // Unlike resetInstrument, this keeps the identification word and thermometer; forgetBeyond
    // runs before the listeners are told, so they draw the cleared state.
    reads_.forget();
    forgetBeyond();
    announce({InstrumentEvent::InstrumentForgotten});
}

void Instrument::ClearPresets()
{
    temperatureLines_ = {};
    timeLines_ = {};
    announce({InstrumentEvent::PresetsCleared});
}

bool Instrument::inProgramme(int entry) const
{
    return std::find(programme_.begin(), programme_.end(), entry) != programme_.end();
}

void Instrument::announce(const InstrumentEvent& e) const
{
    for (const Listener& l : listeners_)
        l(e);
}

void Instrument::ClearPointValues()
{
    for (int entry = 1; entry <= 16; ++entry)
        ClearPointValues(entry);
}

void Instrument::ClearPointValues(int entry) { TT_.clearPointValues(entry); }

void Instrument::ClearPoints()
{
    points_.clear();
    ClearPointValues();
}

void Instrument::TakeUserTemperature(int entry, const QString& text)
{
    if (text.isEmpty()) {
        // An empty temperature empties the entry's whole row, not only its temperature cell; entry
        // is 1-based.
        TT_.cells.at(size_t(entry - 1)) = {};
    } else if (text != TT_.at(entry, SettingsTable::Temperature)) {
        // What was measured or calibrated at the old temperature no longer applies.
        TT_.at(entry, SettingsTable::Temperature) = text;
        ClearPointValues(entry);
    }
}

void Instrument::SortUserEntries(const std::vector<int>& entries) { table::SortUserEntries(TT_, entries); }

void Instrument::CertifiedDate(bool check, int block, const QString& date)
{
    for (int entry = 1; entry <= 16; ++entry)
        PointArrays::at(check ? points_.TestDates : points_.UserCalDates, entry, block) = date;
}
