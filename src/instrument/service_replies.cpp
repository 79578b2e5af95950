#include "instrument/service_replies.h"
#include "link/link.h"
#include "link/reply_codes.h"
#include "platform/formats.h"

#include <QRegularExpression>
#include <algorithm>

namespace servicedata {

bool IsErrorRegisterLine(const QString& line)
{
    static const QRegularExpression codes(QStringLiteral("^\\d+( +\\d+)*$"));
    return codes.match(line.trimmed()).hasMatch();
}

bool ErrorRegisterIsEmpty(const QString& line)
{
    static const QRegularExpression zero(QStringLiteral("^0+$"));
    const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
    return !fields.isEmpty() &&
           std::all_of(fields.begin(), fields.end(), [](const QString& f) { return zero.match(f).hasMatch(); });
}

QString VersionWithPoint(const QString& text) { return text.isEmpty() ? text : text.left(1) + u'.' + text.mid(1); }

} // namespace servicedata

ServiceReplies::ServiceReplies(ReplyDispatcher& d, Instrument& model, Link& link) : model_(model), link_(link)
{
    d.add(reply::Serial, [this](const QString& t, bool) { ApplySerial(t); });
    d.add(reply::Version, [this](const QString& t, bool) {
        // A version that is no number is shown as it came, but it decides nothing: the read is not whole.
        if (!replyform::IsVersion(t))
            model_.reads_.lineNotApplied();
        // A failure ends this line only.
        try {
            ApplyVersion(t);
        } catch (...) {
            model_.reads_.lineNotApplied();
        }
    });
    d.add(reply::ProductionDate, [this](const QString& t, bool) { ApplyServiceDate(InstrumentEvent::ProductionDate, t); });
    d.add(reply::ServiceDate, [this](const QString& t, bool) { ApplyServiceDate(InstrumentEvent::ServiceDate, t); });
    d.add(reply::LinearId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::LinearId, t); });
    d.add(reply::PointId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::PointId, t); });
    d.add(reply::CalibrationId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::CalibrationId, t); });
    d.add(reply::CheckId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::CheckId, t); });
    d.add(reply::ErrorRegister, [this](const QString& t, bool) { ApplyErrorRegister(t); });
    d.add(reply::Buzzer, [this](const QString& t, bool) { ApplyBuzzer(t); });
    d.add(reply::Mains, [this](const QString& t, bool) { model_.Mains230V_ = t.contains(QLatin1String("230")); });
}

void ServiceReplies::ApplySerial(const QString& t)
{
    model_.InstrumentSerial_ = t;
    model_.announce({InstrumentEvent::Serial});
}

void ServiceReplies::ApplyVersion(const QString& t)
{
    const QString version = servicedata::VersionWithPoint(t);
    model_.FirmwareVersion_ = version;
    model_.announce({InstrumentEvent::Version});
    if (const std::optional<double> value = fmt::strToFloat(version)) {
        for (ServiceData::Block& b : model_.service_.blocks)
            b.ids = {};
        model_.announce({InstrumentEvent::StandardIdsCleared});
        // Older firmware keeps no identifiers: asking would only earn an "nd".
        if (KeepsStandardIds(*value))
            link_.RequestStandardIds();
    }
}

void ServiceReplies::ApplyServiceDate(InstrumentEvent::Kind which, const QString& t)
{
    const std::optional<QDate> date = replyform::Date(t);
    if (!replyform::IsDate(t))
        model_.reads_.lineNotApplied(); // damaged on the wire: the picker keeps its date, the read is not whole
    if (!date)
        return;
    (which == InstrumentEvent::ProductionDate ? model_.service_.ProductionDate : model_.service_.ServiceDate) = *date;
    model_.announce({which});
}

void ServiceReplies::ApplyStandardId(ServiceData::Id id, const QString& t)
{
    const int block = link_.currentBlock() == 1 ? 1 : 2;
    model_.service_.block(block).ids[size_t(id)] = t;
    model_.announce({.kind = InstrumentEvent::StandardId, .block = block, .id = id});
}

void ServiceReplies::ApplyErrorRegister(const QString& t)
{
    // Kept as it came; a line that is no list of codes was damaged, and the register was not read.
    if (!servicedata::IsErrorRegisterLine(t))
        model_.reads_.lineNotApplied();
    model_.service_.ErrorRegister = t;
    model_.ErrorRegisterEmpty_ = servicedata::ErrorRegisterIsEmpty(t);
    model_.announce({InstrumentEvent::ErrorRegister});
}

void ServiceReplies::ApplyBuzzer(const QString& t)
{
    if (!model_.AcceptBuzzerReply_)
        return;
    // Anything but "0" and "1" shows the buzzer off, but the status was not read: the settings send would
    // write it so.
    if (t != QLatin1String("0") && t != QLatin1String("1"))
        model_.reads_.lineNotApplied();
    model_.AcceptBuzzerReply_ = false;
    model_.BuzzerOn_ = t == QLatin1String("1");
    model_.announce({InstrumentEvent::Buzzer});
}
