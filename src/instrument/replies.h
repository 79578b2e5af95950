#pragma once
// The reply handlers of the instrument's data: each kind of reply fills the model and announces what changed.
// Built once, with the dispatcher they register their codes with; the window's areas draw from the model.
#include "instrument/dispatcher.h"
#include "instrument/instrument.h"
#include "instrument/service_replies.h"
#include "instrument/table_replies.h"
#include "instrument/status_replies.h"

class Link;

class InstrumentReplies {
public:
    InstrumentReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link);
    ~InstrumentReplies();
    InstrumentReplies(const InstrumentReplies&) = delete;
    InstrumentReplies& operator=(const InstrumentReplies&) = delete;

private:
    Instrument& model_;
    Link& link_;
    ServiceReplies service_;
    TableReplies tables_;
    StatusReplies status_;
};
