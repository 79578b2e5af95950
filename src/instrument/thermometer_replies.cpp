#include "instrument/thermometer_replies.h"
#include "core/hexfloat.h"
#include "instrument/dispatcher.h"
#include "link/reply_codes.h"
#include "platform/formats.h"

#include <QRegularExpression>
#include <stdexcept>

namespace thermo {

std::optional<std::pair<double, double>> CoefficientsOf(const QString& line)
{
    static const QRegularExpression hex8(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    const qsizetype first = line.indexOf('=');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = line.indexOf('=', first + 1);
    if (second < 0)
        return std::nullopt;
    const qsizetype blank = line.indexOf(' ', first + 1);
    const QString a = line.mid(first + 1, (blank < 0 ? line.size() : blank) - first - 1);
    const QString b = line.mid(second + 1).trimmed();
    if (!hex8.match(a).hasMatch() || !hex8.match(b).hasMatch())
        return std::nullopt;
    return std::make_pair(HexToFloat(a), HexToFloat(b));
}

std::optional<QDate> CalibrationDateOf(const QString& t)
{
    if (t.size() < 8)
        return std::nullopt;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt; // digits only: "-1" is no year
    const auto yy = fmt::strToInt(t.mid(0, 2)), mm = fmt::strToInt(t.mid(3, 2)), dd = fmt::strToInt(t.mid(6, 2));
    if (!yy || !mm || !dd)
        return std::nullopt;
    const QDate d(2000 + *yy, *mm, *dd);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace thermo

namespace {
[[noreturn]] void refuse(const char* why) { throw std::runtime_error(why); }
} // namespace

void ThermometerReplies::registerWith(ReplyDispatcher& d)
{
    d.add(reply::ThReading, [this](const QString& t, bool) { ApplyReading(t); });
    d.add(reply::ThCalibrationDate, [this](const QString& t, bool) { ApplyCalibrationDate(t); });
    d.add(reply::ThSerial, [this](const QString& t, bool) { ApplySerial(t); });
    d.add(reply::ThCoefficients, [this](const QString& t, bool) { ApplyCoefficients(t); });
    d.add(reply::ThServiceMode, [this](const QString&, bool) {
        model_.thermometer_.serviceMode = true;
        model_.thermometer_.readCodeSent = false;
    });
    // A read's code answered with "User mode.": the code set up is not the thermometer's.
    d.add(reply::ThUserMode, [this](const QString&, bool) {
        Instrument::Thermometer& th = model_.thermometer_;
        th.readCodeRefused = th.readCodeRefused || th.readCodeSent;
        th.readCodeSent = false;
    });
    // "Precision:" has opened the write gate in the parser already; a line of "." says nothing. The
    // write's and the factory reset's confirmations and "User mode." end their batches in the link, whose
    // outcome the thermometer panel builds on.
    d.addNoAction({reply::ThPrecision, reply::ThDot, reply::ThCalibrationDone, reply::ThFactoryRestored});
}

void ThermometerReplies::ApplyReading(const QString& t)
{
    const auto value = fmt::strToFloat(t);
    if (!value)
        refuse("reading is not a number");
    model_.thermometer_.reading = *value;
    model_.announce({InstrumentEvent::ThermoReading});
}

void ThermometerReplies::ApplyCalibrationDate(const QString& t)
{
    const auto date = thermo::CalibrationDateOf(t);
    if (!date)
        refuse("no such calibration date");
    model_.thermometer_.calibrationDate = *date;
    model_.announce({InstrumentEvent::ThermoCalibrationDate});
}

void ThermometerReplies::ApplySerial(const QString& t)
{
    // The last character is the firmware version. An empty reply empties the serial shown, and is refused.
    model_.thermometer_.serial = t.left(t.size() - 1);
    model_.thermometer_.version = t.right(1);
    model_.announce({InstrumentEvent::ThermoSerial});
    if (t.isEmpty())
        refuse("empty serial number");
}

void ThermometerReplies::ApplyCoefficients(const QString& t)
{
    // A line that is not two 8-digit numbers is refused whole: nothing may show as if it had been read.
    const auto ab = thermo::CoefficientsOf(t);
    if (!ab)
        refuse("bad coefficient line");
    model_.thermoCalibration_.readAB = *ab; // what a recompute folds the points into
    model_.announce({InstrumentEvent::ThermoCoefficients});
}
