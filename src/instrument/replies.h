#pragma once
// The reply handlers of the instrument's data: each kind of reply fills the model and announces what changed.
// Built once, with the dispatcher they register their codes with; the window's areas draw from the model.
#include "instrument/dispatcher.h"
#include "instrument/instrument.h"
#include "instrument/service_replies.h"
#include "instrument/table_replies.h"
#include "instrument/status_replies.h"
#include "instrument/point_replies.h"
#include "instrument/thermometer_replies.h"
#include "link/link.h"

class InstrumentReplies {
public:
    InstrumentReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link);
    ~InstrumentReplies();
    InstrumentReplies(const InstrumentReplies&) = delete;
    InstrumentReplies& operator=(const InstrumentReplies&) = delete;

    // The link's news of a read: the temperature table is asked for again (its programme starts empty), or a
    // second-family point list moved on to block 2.
    void TellRead(LinkWindow::ReadNews news);

private:
    Instrument& model_;
    Link& link_;
    ServiceReplies service_;
    TableReplies tables_;
    StatusReplies status_;
    PointReplies points_;
    ThermometerReplies thermometer_;
};
