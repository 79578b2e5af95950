#pragma once
// Tests that run once per instrument family are named by the family's identification word.
#include "instrument_model.h"

#include <gtest/gtest.h>
#include <string>

inline std::string FamilyWord(const ::testing::TestParamInfo<InstrumentKind>& info)
{
    switch (info.param) {
    case InstrumentKind::FirstFamily: return "rk";
    case InstrumentKind::SecondFamily: return "r7";
    case InstrumentKind::Thermometer: break;
    }
    return "th";
}
