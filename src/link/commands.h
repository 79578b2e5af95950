#pragma once
// Argument encodings of the instrument command set.
#include <QString>

// A row or point index 0..15 as one upper-case hexadecimal digit ("A" for 10).
QString HexIndex(int n);
// A block number as decimal text.
QString BlockText(int block);

// The thermometer's calibration write: the command text after "c", or the reason it is refused.
struct ThermoCalibrationBody {
    enum class Status { Ok, WrongLength, NotEncodable } status = Status::Ok;
    QString command; // "c" + the 22 or 28 characters when Ok
    QString parts;   // H1 + H2 + date (+ serial in the long form), for the refusal message
};
// The long form, with the serial number, is for firmware whose version character sorts after "c".
ThermoCalibrationBody BuildThermoCalibration(const QString& serialText, QChar versionChar, double a, double b,
                                             const QString& ddmmyy);
