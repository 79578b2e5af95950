#pragma once
// The tests' way inside the model: its data as the reply handlers write them, to set up a case without the
// replies that would bring it (a serial, a firmware version, a table cell) or to announce an event by hand.
#include "instrument/instrument.h"

struct InstrumentProbe {
    explicit InstrumentProbe(Instrument& m)
        : InstrumentSerial(m.InstrumentSerial_), FirmwareVersion(m.FirmwareVersion_),
          IdentificationWord(m.IdentificationWord_), ErrorRegisterEmpty(m.ErrorRegisterEmpty_), service(m.service_),
          BuzzerOn(m.BuzzerOn_), AcceptBuzzerReply(m.AcceptBuzzerReply_), Mains230V(m.Mains230V_),
          thermoCalibration(m.thermoCalibration_), thermometer(m.thermometer_), TT(m.TT_), points(m.points_),
          temperatureLines(m.temperatureLines_), timeLines(m.timeLines_), blockStatus(m.blockStatus_),
          programme(m.programme_), reads(m.reads_), model_(m)
    {
    }

    QString& InstrumentSerial;
    QString& FirmwareVersion;
    QString& IdentificationWord;
    bool& ErrorRegisterEmpty;
    ServiceData& service;
    bool& BuzzerOn;
    bool& AcceptBuzzerReply;
    bool& Mains230V;
    Instrument::ThermoCalibration& thermoCalibration;
    Instrument::Thermometer& thermometer;
    SettingsTable& TT;
    PointArrays& points;
    Instrument::TableLines& temperatureLines;
    Instrument::TableLines& timeLines;
    std::array<BlockStatus, 2>& blockStatus;
    std::vector<int>& programme;
    ReadValidity& reads;

    Instrument::PointList& pointList(bool testPoints, int block) { return model_.pointListToFill(testPoints, block); }
    void announce(const InstrumentEvent& e) const { model_.announce(e); }

private:
    Instrument& model_;
};

inline InstrumentProbe probe(Instrument& m) { return InstrumentProbe(m); }
