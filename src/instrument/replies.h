#pragma once
// The reply handlers of the instrument's data: each kind of reply fills the model and announces what changed.
// Built once, with the dispatcher they register their codes with; the window's areas draw from the model.
// Apply is the frame every parsed line goes through: handler, read record and failure rule in one place.
#include "instrument/dispatcher.h"
#include "instrument/instrument.h"
#include "instrument/service_replies.h"
#include "instrument/table_replies.h"
#include "instrument/status_replies.h"
#include "instrument/point_replies.h"
#include "instrument/thermometer_replies.h"
#include "link/link.h"

#include <optional>

// The read a reply code answers (its reply's last line ends that read); none for a code no read brings.
std::optional<Read> ReadOfReply(const QString& code);

class InstrumentReplies {
public:
    InstrumentReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link);
    ~InstrumentReplies();
    InstrumentReplies(const InstrumentReplies&) = delete;
    InstrumentReplies& operator=(const InstrumentReplies&) = delete;

    // One line as the parser gives it: its code's handler applies it, and the read record follows. The reply's
    // last line ends the read it answers, applied or not; a line whose handler fails leaves what it changed so
    // far and spoils that read. False when the line was not applied; a code with no handler counts as applied
    // and is told.
    bool Apply(const QString& code, const QString& text, bool lastLine);

    // The link's news of a read: the temperature table is asked for again (its programme starts empty), or a
    // second-family point list moved on to block 2.
    void TellRead(LinkWindow::ReadNews news);

private:
    ReplyDispatcher& dispatcher_;
    Instrument& model_;
    Link& link_;
    ServiceReplies service_;
    TableReplies tables_;
    StatusReplies status_;
    PointReplies points_;
    ThermometerReplies thermometer_;
};
