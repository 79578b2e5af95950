#include "instrument/point_replies.h"
#include "instrument/dispatcher.h"
#include "link/link.h"
#include "link/reply_codes.h"
#include "platform/formats.h"

#include <stdexcept>

namespace cert {

namespace {
std::optional<int> wireRow(const QString& text)
{
    const std::optional<int> row = fmt::strToInt(text.trimmed());
    if (!row || *row < 0 || *row > 15)
        return std::nullopt;
    return row;
}

std::optional<long long> tenths(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Whole numbers only: a hex prefix or a fraction is not what the instrument sends.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && !(i == 0 && t[i] == u'-'))
            return std::nullopt;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

QString withoutControls(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.unicode() >= 0x20)
            out += c;
    return out;
}
} // namespace

std::optional<PointLine> ParsePointLine(const QString& line)
{
    const QString t = withoutControls(line);
    const qsizetype colon = t.indexOf(u':');
    if (colon < 1)
        return std::nullopt;
    const std::optional<int> row = wireRow(t.left(colon));
    if (!row)
        return std::nullopt;
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    const QStringList words = t.mid(blank + 1).trimmed().split(u' ', Qt::SkipEmptyParts);
    const std::optional<long long> v = words.isEmpty() ? std::nullopt : tenths(words[0]);
    if (!v)
        return std::nullopt;
    PointLine p;
    p.entry = *row + 1;
    const QString shown = fmt::floatToStrF(double(*v) / 10.0, 1);
    p.value = shown == QLatin1String("0.0") ? QString() : shown;
    const QString date = words.value(1);
    p.dateFits = replyform::IsDate(date);
    p.dated = !date.isEmpty() && date != QLatin1String("00.00.00") && date != QLatin1String("01.01.01");
    if (p.dated)
        p.date = replyform::Date(date).value_or(QDate());
    return p;
}

std::optional<CalibrationPoint> ParseCalibrationPoint(const QString& line)
{
    const QString t = withoutControls(line).trimmed();
    const qsizetype colon = t.indexOf(u':');
    if (colon < 1)
        return std::nullopt;
    const std::optional<int> row = wireRow(t.left(colon));
    const std::optional<long long> v = tenths(t.mid(colon + 1));
    if (!row || !v)
        return std::nullopt;
    return CalibrationPoint{*row + 1, *v == 0 ? QString() : fmt::floatToStr(double(*v) / 10.0)};
}

} // namespace cert

namespace {
// The point arrays and the settings table's cells of a list kind: values, dates, and TT's cell per block.
PointArrays::Table& valuesOf(PointArrays& p, bool test) { return test ? p.TestTemps : p.UserCalTemps; }
PointArrays::Table& datesOf(PointArrays& p, bool test) { return test ? p.TestDates : p.UserCalDates; }
bool isBlock(int block) { return block == 1 || block == 2; }
} // namespace

PointReplies::PointReplies(Instrument& model, Link& link) : model_(model), link_(link) {}

void PointReplies::registerWith(ReplyDispatcher& d)
{
    d.add(reply::TestPointLine, [this](const QString& t, bool last) { ApplyPointLine(true, t, last); });
    d.add(reply::CalibrationPointLine, [this](const QString& t, bool last) { ApplyPointLine(false, t, last); });
    d.add(reply::CalibrationDate,
          [this](const QString& t, bool) { ApplyCalibrationDate(InstrumentEvent::CalibrationDate, t); });
    d.add(reply::PointCalibrationDate,
          [this](const QString& t, bool) { ApplyCalibrationDate(InstrumentEvent::PointCalibrationDate, t); });
    d.add(reply::CoefficientA, [this](const QString& t, bool) { ApplyCoefficient(InstrumentEvent::CoefficientA, t); });
    d.add(reply::CoefficientB, [this](const QString& t, bool) { ApplyCoefficient(InstrumentEvent::CoefficientB, t); });
    d.add(reply::CalibrationPoint, [this](const QString& t, bool) { ApplyCalibrationPoint(t); });
}

void PointReplies::ApplyPointLine(bool test, const QString& text, bool lastLine)
{
    // A line that is no point (bad number, row beyond the table) changes nothing: the rest of the list still
    // goes where it belongs.
    const std::optional<cert::PointLine> p = cert::ParsePointLine(text);
    const int side = link_.currentBlock() == 1 ? 1 : 2;
    if (!p) {
        // A refused last line still closes its list: the next list must not start from this one's flags.
        if (lastLine)
            EndList(test, side);
        throw std::runtime_error("not a point line");
    }
    // A date damaged on the wire is handled as no valid date, but the list was not read as the instrument holds it.
    if (!p->dateFits)
        model_.reads_.lineNotApplied();
    Instrument::PointList& list = model_.pointListToFill(test, side);
    if (!list.dateSeen) {
        // Until a dated point comes, the certificate has no date; the first dated point's date is the list's.
        if (p->dated)
            list.dateSeen = true;
        if (!p->dated || p->date.isValid()) {
            list.date = p->dated ? p->date : fmt::NullDate();
            model_.announce({.kind = InstrumentEvent::PointListDate, .block = side, .testPoints = test});
        }
    }
    if (!p->value.isEmpty())
        list.valueSeen = true;
    if (lastLine)
        EndList(test, side);

    const int block = link_.currentBlock();
    if (model_.inProgramme(p->entry)) {
        if (isBlock(block)) {
            model_.TT_.at(p->entry, cert::PointCell(test, block)) = p->value;
            model_.announce({.kind = InstrumentEvent::PointLine, .block = block, .row = p->entry, .testPoints = test});
        } else if (test) {
            model_.announce({InstrumentEvent::PointOutsideBlock});
        }
    }
    if (!isBlock(block))
        throw std::runtime_error("point line outside a block");
    PointArrays::at(valuesOf(model_.points_, test), p->entry, block) = p->value;
    const bool dated = !p->value.isEmpty() && p->dated && p->date.isValid();
    PointArrays::at(datesOf(model_.points_, test), p->entry, block) = fmt::dateToStr(dated ? p->date : fmt::NullDate());
}

void PointReplies::EndList(bool test, int block, InstrumentEvent::Kind told)
{
    // The certificate's edit mode follows what the list brought; the next list starts from nothing.
    Instrument::PointList& list = model_.pointListToFill(test, block);
    list.editMode = cert::EditModeAfterList(list.valueSeen, list.dateSeen);
    list.dateSeen = list.valueSeen = false;
    model_.announce({.kind = told, .block = block, .testPoints = test});
}

void PointReplies::ListLeftBlock1(bool testPoints) { EndList(testPoints, 1, InstrumentEvent::PointListLeftBlock1); }

void PointReplies::ApplyCalibrationDate(InstrumentEvent::Kind which, const QString& text)
{
    const int block = link_.currentBlock();
    if (!isBlock(block)) {
        model_.announce({InstrumentEvent::CalibrationOutsideBlock});
        return;
    }
    if (!replyform::IsDate(text))
        model_.reads_.lineNotApplied(); // shown as no date, but the calibration data were not read whole
    ServiceData::Block& b = model_.service_.block(block);
    (which == InstrumentEvent::CalibrationDate ? b.CalibrationDate : b.PointCalibrationDate) =
        replyform::Date(text).value_or(fmt::NullDate());
    model_.announce({.kind = which, .block = block});
}

void PointReplies::ApplyCoefficient(InstrumentEvent::Kind which, const QString& text)
{
    // Shown as it came; a coefficient that is no number was damaged on the wire and its read is not whole.
    if (!fmt::strToFloat(text.trimmed()))
        model_.reads_.lineNotApplied();
    const int block = link_.currentBlock();
    if (isBlock(block)) {
        ServiceData::Block& b = model_.service_.block(block);
        (which == InstrumentEvent::CoefficientA ? b.A : b.B) = text;
        model_.announce({.kind = which, .block = block});
    } else if (which == InstrumentEvent::CoefficientB) {
        model_.announce({InstrumentEvent::CalibrationOutsideBlock});
    }
}

void PointReplies::ApplyCalibrationPoint(const QString& text)
{
    const std::optional<cert::CalibrationPoint> p = cert::ParseCalibrationPoint(text);
    if (!p)
        throw std::runtime_error("not a calibration point");
    const int block = link_.currentBlock();
    if (!isBlock(block)) {
        model_.announce({InstrumentEvent::PointOutsideBlock});
        return;
    }
    model_.TT_.at(p->entry, SettingsTable::MeasuredCell(block)) = p->value;
    model_.announce({.kind = InstrumentEvent::CalibrationPoint, .block = block, .row = p->entry});
    if (!model_.programme_.empty() && !model_.inProgramme(p->entry))
        model_.announce({InstrumentEvent::PointOutsideProgramme});
}
