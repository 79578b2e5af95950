#pragma once
// The block status replies: each line of a block's status goes into that block's BlockStatus, then is
// announced with the block. The block is the one the last "Blok" line named, as the link keeps it.
#include "instrument/dispatcher.h"
#include "instrument/instrument.h"

class Link;

class StatusReplies {
public:
    // Registers the status codes with the dispatcher.
    StatusReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link);

private:
    // "Stan:" and "Blad:": block 1 when the last "Blok" line named it, block 2 for any other number.
    int stateLineBlock() const;
    // The other lines: block 1 or 2 as named; 0 (none) for any other number.
    int lineBlock() const;
    BlockStatus& status(int block) { return model_.blockStatus_[size_t(block - 1)]; }
    void ApplyState(const QString& text); // throws on a text that is no state, before anything changes
    void ApplyActualTemp(const QString& text);

    Instrument& model_;
    Link& link_;
};
