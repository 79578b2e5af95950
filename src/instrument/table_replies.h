#pragma once
// The temperature and time table replies: each line fills the model (its line by row, the settings table TT,
// the service rows) and announces its preset, its settings or service row and its programme point.
#include "instrument/dispatcher.h"
#include "instrument/instrument.h"

class TableReplies {
public:
    // Registers its codes with the dispatcher.
    TableReplies(ReplyDispatcher& dispatcher, Instrument& model);

private:
    void ApplyTableLine(const QString& text, bool time);
    void ApplyServiceRow(const table::TableLine& line, bool time);

    Instrument& model_;
};
