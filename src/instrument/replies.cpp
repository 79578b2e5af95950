#include "instrument/replies.h"
#include "link/reply_codes.h"

InstrumentReplies::InstrumentReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link)
    : model_(model), link_(link), service_(dispatcher, model, link), tables_(dispatcher, model),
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
