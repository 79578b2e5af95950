#pragma once
// The thermometer's replies: the line readers and the handlers that fill the model with them.
#include "instrument/instrument.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>

class Link;
class ReplyDispatcher;

namespace thermo {
// The two HexFloat numbers of a coefficient line "A=xxxxxxxx B=xxxxxxxx"; none for any other line.
std::optional<std::pair<double, double>> CoefficientsOf(const QString& line);
// The calibration date of a "yy-mm-dd" text (digits only); none for a date that does not exist.
std::optional<QDate> CalibrationDateOf(const QString& yymmdd);
} // namespace thermo

// The thermometer's reply codes, all ten of them. A handler throws to refuse its line.
class ThermometerReplies {
public:
    explicit ThermometerReplies(Instrument& model) : model_(model) {}
    void registerWith(ReplyDispatcher& d);

private:
    void ApplyReading(const QString& text);
    void ApplyCalibrationDate(const QString& text);
    void ApplySerial(const QString& text);
    void ApplyCoefficients(const QString& text);

    Instrument& model_;
};
