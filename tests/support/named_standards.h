#pragma once
// A simulated instrument whose check and user calibration name their reference standard, as one certified
// before: certify has a standard to write for every block it certifies.
#include "instrument_model.h"

inline void NameStandards(InstrumentModel& instrument)
{
    for (auto& b : instrument.blocks) {
        b.standardIds[2] = "WZ0003"; // user calibration
        b.standardIds[3] = "WZ0004"; // check
    }
}
