#include "instrument/replies.h"
#include "link/reply_codes.h"

#include <utility>

namespace {
// Which read each code's reply belongs to, group by group as the parser gives them. A "Blok" line counts with
// the status reply, whichever reply it opened.
const std::pair<const char*, Read> readsOfReplies[] = {
    {reply::Serial, Read::ServiceData},
    {reply::Version, Read::ServiceData},
    {reply::ProductionDate, Read::ServiceData},
    {reply::ServiceDate, Read::ServiceData},
    {reply::BlockLine, Read::Status},
    {reply::Mode, Read::Status},
    {reply::State, Read::Status},
    {reply::Error, Read::Status},
    {reply::SetTempCode, Read::Status},
    {reply::SetTimeCode, Read::Status},
    {reply::ActualTemp, Read::Status},
    {reply::Clock, Read::Status},
    {reply::Buzzer, Read::Status},
    {reply::Mains, Read::Status},
    {reply::TemperatureTableLine, Read::TemperatureTable},
    {reply::TimeTableLine, Read::TimeTable},
    {reply::TestPointLine, Read::TestPoints},
    {reply::CalibrationPointLine, Read::CalibrationPoints},
    {reply::CalibrationDate, Read::CalibrationData},
    {reply::CoefficientA, Read::CalibrationData},
    {reply::CoefficientB, Read::CalibrationData},
    {reply::PointCalibrationDate, Read::CalibrationData},
    {reply::CalibrationPoint, Read::CalibrationData},
    {reply::ErrorRegister, Read::ErrorRegister},
};
} // namespace

std::optional<Read> ReadOfReply(const QString& code)
{
    for (const auto& [c, read] : readsOfReplies)
        if (code == QLatin1String(c))
            return read;
    return std::nullopt;
}

InstrumentReplies::InstrumentReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link)
    : dispatcher_(dispatcher), model_(model), link_(link), service_(dispatcher, model, link), tables_(dispatcher, model),
      status_(dispatcher, model, link), points_(model, link), thermometer_(model)
{
    points_.registerWith(dispatcher);
    thermometer_.registerWith(dispatcher);
    // The identification names the instrument on the line; the window sets itself up for it as it is told.
    dispatcher.add(reply::Identification, [this](const QString& word, bool) {
        model_.IdentificationWord_ = word;
        model_.announce({InstrumentEvent::Identified});
    });
    dispatcher.add(reply::NotDone, [this](const QString&, bool) {
        // A failure in these steps is ignored: the instrument has already answered.
        try {
            link_.NotDone(); // the queues, the batch it refuses, kom03 and the progress window
        } catch (...) {
        }
    });
    dispatcher.addNoAction({reply::Refused, reply::Ok}); // "er" and "ok": the parser has reopened the write gate
}

InstrumentReplies::~InstrumentReplies() = default;

bool InstrumentReplies::Apply(const QString& code, const QString& text, bool lastLine)
{
    ReadValidity& reads = model_.reads_;
    reads.lineStarts(ReadOfReply(code), lastLine);
    bool applied = true;
    try {
        if (const ReplyDispatcher::Handler* apply = dispatcher_.find(code))
            (*apply)(text, lastLine);
        else
            model_.announce({InstrumentEvent::UnknownReplyCode}); // parser and dispatcher disagree
    } catch (...) {
        // What the handler changed before it failed stays; the read it belongs to did not bring the
        // instrument's data whole.
        reads.lineNotApplied();
        applied = false;
    }
    reads.lineEnds();
    return applied;
}

void InstrumentReplies::TellRead(LinkWindow::ReadNews news)
{
    if (news == LinkWindow::ReadNews::TemperatureTableRequested) {
        model_.programme_.clear();
        // The point values belong to the temperatures being read again.
        model_.ClearPointValues();
        model_.announce({InstrumentEvent::TemperatureTableReadStarts});
    } else {
        points_.ListLeftBlock1(news == LinkWindow::ReadNews::TestPointsLeftBlock1);
    }
}
