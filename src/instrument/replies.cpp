#include "instrument/replies.h"
#include "link/reply_codes.h"

InstrumentReplies::InstrumentReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link)
    : model_(model), link_(link), service_(dispatcher, model, link), tables_(dispatcher, model),
      status_(dispatcher, model, link), points_(model, link), thermometer_(model)
{
    points_.registerWith(dispatcher);
    thermometer_.registerWith(dispatcher);
}

InstrumentReplies::~InstrumentReplies() = default;

void InstrumentReplies::TellRead(LinkWindow::ReadNews news)
{
    if (news == LinkWindow::ReadNews::TemperatureTableRequested) {
        model_.programme.clear();
        model_.announce({InstrumentEvent::TemperatureTableReadStarts});
    } else {
        points_.ListLeftBlock1(news == LinkWindow::ReadNews::TestPointsLeftBlock1);
    }
}
