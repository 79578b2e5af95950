#include "instrument/instrument.h"
#include "platform/formats.h"

#include <algorithm>

bool KeepsStandardIds(double version) { return version >= 2.181 - 1e-9; }

double Instrument::FirmwareVersionValue() const
{
    const std::optional<double> v = fmt::strToFloat(FirmwareVersion);
    return v ? *v : -1;
}

void Instrument::clearReadValues()
{
    InstrumentSerial.clear();
    FirmwareVersion.clear();
    ErrorRegisterEmpty = false;
    service = {};
    TT.clear();
    points.clear();
    temperatureLines = {};
    timeLines = {};
    blockStatus = {};
    programme.clear();
    pointLists = {};
}

void Instrument::resetInstrument()
{
    IdentificationWord.clear();
    clearReadValues();
    BuzzerOn = false;
    AcceptBuzzerReply = true;
    Mains230V = false;
    thermoCalibration = {};
    thermometer = {};
    reads = {};
}

void Instrument::ForgetInstrument()
{
    clearReadValues();
    reads.forget();
    forgetBeyond();
    announce({InstrumentEvent::InstrumentForgotten});
}

void Instrument::ClearPresets()
{
    temperatureLines = {};
    timeLines = {};
    announce({InstrumentEvent::PresetsCleared});
}

bool Instrument::inProgramme(int entry) const
{
    return std::find(programme.begin(), programme.end(), entry) != programme.end();
}

void Instrument::announce(const InstrumentEvent& e) const
{
    for (const Listener& l : listeners_)
        l(e);
}
