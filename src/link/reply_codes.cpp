/*
 * Lays out every reply code the parser can give, grouped and ordered as the parser's branches test
 * them, and flattens the groups into one list with each code once. Groups share codes: BlockLine
 * stands in four groups and CalibrationPoint in two, so the flat list must drop repeats.
 */
#include "link/reply_codes.h"
#include <algorithm>

const std::vector<ReplyCodeGroup>& ReplyCodeGroups()
{
    // A function-local static, built on the first call; every later call returns the same vector.
    static const std::vector<ReplyCodeGroup> groups = {
        {"identification, any type", {reply::Identification}},
        {"service data (request 02)", {reply::Serial, reply::Version, reply::ProductionDate, reply::ServiceDate}},
        {"block status (request 07)",
         {reply::BlockLine, reply::Mode, reply::State, reply::Error, reply::SetTempCode, reply::SetTimeCode,
          reply::ActualTemp, reply::Clock, reply::Buzzer, reply::Mains}},
        {"temperature table (request 04)", {reply::TemperatureTableLine}},
        {"time table (request 06)", {reply::TimeTableLine}},
        {"test and user-calibration points (requests 05 and 09)",
         {reply::BlockLine, reply::TestPointLine, reply::CalibrationPointLine}},
        {"calibration data (request 08)",
         {reply::BlockLine, reply::CalibrationDate, reply::CoefficientA, reply::CoefficientB,
          reply::PointCalibrationDate, reply::CalibrationPoint}},
        {"error register (request 10)", {reply::ErrorRegister}},
        {"standard identifiers (request 03)",
         {reply::BlockLine, reply::LinearId, reply::PointId, reply::CalibrationId, reply::CheckId}},
        {"short answers and calibration points without a group",
         {reply::NotDone, reply::Refused, reply::Ok, reply::CalibrationPoint}},
        {"thermometer",
         {reply::ThPrecision, reply::ThReading, reply::ThCalibrationDate, reply::ThSerial, reply::ThDot,
          reply::ThCoefficients, reply::ThServiceMode, reply::ThCalibrationDone, reply::ThFactoryRestored,
          reply::ThUserMode}},
    };
    return groups;
}

std::vector<QString> ParserReplyCodes()
{
    std::vector<QString> all;
    // The first appearance wins: BlockLine is kept once, in the place it has in the block status
    // group, before that group's Mode.
    for (const ReplyCodeGroup& g : ReplyCodeGroups())
        for (const QString& c : g.codes)
            if (std::find(all.begin(), all.end(), c) == all.end())
                all.push_back(c);
    // A new vector on each call, built from the one static table.
    return all;
}
