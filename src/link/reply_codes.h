#pragma once
// Every ReplyCode the reply parser (parser.cpp) can give a recognised line, by name, and grouped as the parser's
// branches are. The parser returns these names and the handlers register them; the dispatcher must have exactly
// one handler for each.
#include <QString>
#include <vector>

namespace reply {
// Identification, any type.
inline constexpr char Identification[] = "0101";
// Short answers to any request: "nd", "er", "ok".
inline constexpr char NotDone[] = "0111";
inline constexpr char Refused[] = "0211";
inline constexpr char Ok[] = "0311";
// Service data.
inline constexpr char Serial[] = "0102";
inline constexpr char Version[] = "0202";
inline constexpr char ProductionDate[] = "0302";
inline constexpr char ServiceDate[] = "0402";
// A "Blok" line of a status, point, calibration or identifier reply: the parser keeps the block.
inline constexpr char BlockLine[] = "0107";
// Block status.
inline constexpr char Mode[] = "0207";
inline constexpr char State[] = "0307";
inline constexpr char Error[] = "0407";
inline constexpr char SetTempCode[] = "0507";
inline constexpr char SetTimeCode[] = "0607";
inline constexpr char ActualTemp[] = "0707";
inline constexpr char Clock[] = "0807";
inline constexpr char Buzzer[] = "0907";
inline constexpr char Mains[] = "1007";
// Table lines.
inline constexpr char TemperatureTableLine[] = "0104";
inline constexpr char TimeTableLine[] = "0106";
// Point lines: the check points and the user-calibration points.
inline constexpr char TestPointLine[] = "0205";
inline constexpr char CalibrationPointLine[] = "0209";
// Calibration data.
inline constexpr char CalibrationDate[] = "0208";
inline constexpr char CoefficientA[] = "0308";
inline constexpr char CoefficientB[] = "0408";
inline constexpr char PointCalibrationDate[] = "0508";
inline constexpr char CalibrationPoint[] = "0608";
// Error register.
inline constexpr char ErrorRegister[] = "0110";
// Standard identifiers.
inline constexpr char LinearId[] = "0203";
inline constexpr char PointId[] = "0303";
inline constexpr char CalibrationId[] = "0403";
inline constexpr char CheckId[] = "0503";
// Thermometer.
inline constexpr char ThPrecision[] = "0112";
inline constexpr char ThReading[] = "0212";
inline constexpr char ThCalibrationDate[] = "0312";
inline constexpr char ThSerial[] = "0412";
inline constexpr char ThDot[] = "0512";
inline constexpr char ThCoefficients[] = "0612";
inline constexpr char ThServiceMode[] = "0712";
inline constexpr char ThCalibrationDone[] = "0812";
inline constexpr char ThFactoryRestored[] = "0912";
inline constexpr char ThUserMode[] = "1012";
} // namespace reply

struct ReplyCodeGroup {
    const char* what;           // the parser's branch, in words
    std::vector<QString> codes; // in the order the branch tests them
};

const std::vector<ReplyCodeGroup>& ReplyCodeGroups();
// All codes of all groups, each once.
std::vector<QString> ParserReplyCodes();
