#pragma once
// The block status replies (group 07): each line goes to the front panel of its block, by the block the last
// "Blok" line named.
#include "panels/process/BlockFrontPanel.h"
#include "instrument/dispatcher.h"

#include <array>

class BlockReplies {
public:
    // Registers its codes with the dispatcher.
    BlockReplies(ReplyDispatcher& dispatcher, Link& link, Session& session, std::array<BlockFrontPanel*, 2> panels);

private:
    // "Stan:" and "Blad:": block 1 when the last "Blok" line named it, block 2 for any other number.
    BlockFrontPanel& stateLineBlock() const;
    // The other lines: block 1 or 2 as named; none for any other number.
    BlockFrontPanel* lineBlock() const;

    Link& link_;
    Session& session_;
    std::array<BlockFrontPanel*, 2> panels_;
};
