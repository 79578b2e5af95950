#include "instrument/replies.h"
#include "link/link.h"
#include "link/reply_codes.h"

InstrumentReplies::InstrumentReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link)
    : model_(model), link_(link), service_(dispatcher, model, link), tables_(dispatcher, model),
      status_(dispatcher, model, link)
{
}

InstrumentReplies::~InstrumentReplies() = default;
