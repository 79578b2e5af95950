#include "panels/process/block_replies.h"
#include "link/reply_codes.h"
#include "link/link.h"
#include "panels/process/front_panel_rules.h"

BlockReplies::BlockReplies(ReplyDispatcher& d, Link& link, Session& session, std::array<BlockFrontPanel*, 2> panels)
    : link_(link), session_(session), panels_(panels)
{
    d.add(reply::Buzzer, [this](const QString& t, bool) { ApplyBuzzer(t); });
    d.add(reply::Mains, [this](const QString& t, bool) { session_.Mains230V = t.contains(QLatin1String("230")); });
    d.add(reply::TemperatureTableLine, [this](const QString& t, bool last) { ApplyTableLine(t, false, last); });
    d.add(reply::TimeTableLine, [this](const QString& t, bool last) { ApplyTableLine(t, true, last); });
}

void BlockReplies::ApplyBuzzer(const QString& text)
{
    if (!session_.AcceptBuzzerReply)
        return;
    // Anything but "0" and "1" shows the buzzer off, but the status was not read: the settings send would
    // write it so.
    if (text != QLatin1String("0") && text != QLatin1String("1"))
        session_.reads.lineNotApplied(u'h');
    session_.AcceptBuzzerReply = false;
    session_.BuzzerOn = text == QLatin1String("1");
    session_.announce({InstrumentEvent::Buzzer});
}

void BlockReplies::ClearProcessLists()
{
    for (BlockFrontPanel* p : panels_)
        p->ClearLists();
}

void BlockReplies::ApplyTableLine(const QString& text, bool time, bool lastLine)
{
    const QChar read = time ? u'c' : u't';
    const std::optional<table::TableLine> line = table::ParseTableLine(text, time);
    // A line that does not fit the table's form changes nothing, and its read does not count as complete.
    if (!line)
        session_.reads.lineNotApplied(read);
    // A failure ends the preset part of the line; its rows still get it, but the read is not whole.
    try {
        if (line)
            AddPreset(*line, time);
    } catch (...) {
        session_.reads.lineNotApplied(read);
    }
    if (TableLineRest)
        TableLineRest(line ? &*line : nullptr, time, lastLine);
}

void BlockReplies::AddPreset(const table::TableLine& line, bool time)
{
    if (!line.preset())
        return;
    for (BlockFrontPanel* p : panels_) {
        const QString code = QString::number(line.row);
        if (time) {
            if (!line.value.isEmpty())
                p->AddTimePreset(line.value, code);
            p->ReselectLastTime();
        } else {
            if (!line.value.isEmpty())
                p->AddTemperaturePreset(line.value, code);
            p->ReselectLastTemperature();
        }
    }
}
