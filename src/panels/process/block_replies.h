#pragma once
// The buzzer and mains lines of the status reply, and the preset part of the temperature and time table replies,
// which go into the lists of both front panels.
#include "panels/process/BlockFrontPanel.h"
#include "instrument/dispatcher.h"

#include <array>
#include <functional>

class BlockReplies {
public:
    // Registers its codes with the dispatcher. The buzzer line goes into the Session, whose panels show it.
    BlockReplies(ReplyDispatcher& dispatcher, Link& link, Session& session, std::array<BlockFrontPanel*, 2> panels);

    // Empties the preset lists of both blocks, before a table is read again.
    void ClearProcessLists();

    // A temperature (time: true) table line: its preset goes into the lists of both blocks, then the rest of
    // the line goes to TableLineRest.
    void ApplyTableLine(const QString& text, bool time, bool lastLine);
    // What the same line fills beyond the presets (the settings and service rows, the programme point): the
    // parsed line, nullptr for a line refused, and whether it ended the reply.
    std::function<void(const table::TableLine* line, bool time, bool lastLine)> TableLineRest;

private:
    void ApplyBuzzer(const QString& text);
    // The line's preset goes into both blocks' lists; the last started value is selected again.
    void AddPreset(const table::TableLine& line, bool time);

    Link& link_;
    Session& session_;
    std::array<BlockFrontPanel*, 2> panels_;
};
