#include "instrument/table_replies.h"
#include "link/reply_codes.h"

TableReplies::TableReplies(ReplyDispatcher& d, Instrument& model) : model_(model)
{
    d.add(reply::TemperatureTableLine, [this](const QString& t, bool) { ApplyTableLine(t, false); });
    d.add(reply::TimeTableLine, [this](const QString& t, bool) { ApplyTableLine(t, true); });
}

void TableReplies::ApplyTableLine(const QString& text, bool time)
{
    const std::optional<table::TableLine> line = table::ParseTableLine(text, time);
    // A line that does not fit the table's form changes nothing, and its read does not count as complete.
    if (!line) {
        model_.reads_.lineNotApplied();
        return;
    }
    // The user form fills the settings entries only: the service rows of this table were not read.
    if (line->flag2.isNull())
        model_.reads_.lineInUserForm();
    const int n = line->row + 1;
    (time ? model_.timeLines_ : model_.temperatureLines_).at(size_t(line->row)) = *line;
    // A failure ends the preset part of the line; its rows still get it, but the read is not whole.
    try {
        if (line->preset())
            model_.announce({.kind = InstrumentEvent::TablePreset, .row = n, .time = time});
    } catch (...) {
        model_.reads_.lineNotApplied();
    }
    // A failure ends this line only; the rest of the table still comes, but its read is not whole.
    try {
        if (!line->flag2.isNull()) {
            ApplyServiceRow(*line, time);
        } else {
            if (!time) {
                model_.TT_.at(n, SettingsTable::Temperature) = line->value;
                model_.TT_.at(n, SettingsTable::Flag) = QString(line->flag1);
            }
            model_.announce({.kind = InstrumentEvent::SettingsEntry, .row = n, .time = time});
        }
        const bool inUse = line->flag2.isNull() || line->flag1 == u'u';
        if (!time && inUse && !line->value.trimmed().isEmpty()) {
            model_.programme_.push_back(n);
            model_.announce({.kind = InstrumentEvent::ProgrammePoint, .row = n});
        }
    } catch (...) {
        model_.reads_.lineNotApplied();
    }
}

void TableReplies::ApplyServiceRow(const table::TableLine& line, bool time)
{
    const int n = line.row + 1;
    ServiceData::Row& row = (time ? model_.service_.times : model_.service_.temps).at(size_t(n - 1));
    if (line.flag1 == u'n') {
        row = {};
    } else {
        row = {true, line.flag2 == u's', line.value};
        if (!time) {
            model_.TT_.at(n, SettingsTable::Temperature) = line.value;
            model_.TT_.at(n, SettingsTable::Flag) = QString(line.flag2);
        }
    }
    // A row in use is also shown among the settings entries.
    model_.announce({.kind = InstrumentEvent::ServiceRow, .row = n, .time = time});
}
