#include "panels/process/block_replies.h"
#include "link/reply_codes.h"
#include "link/link.h"
#include "panels/process/front_panel_rules.h"

BlockReplies::BlockReplies(ReplyDispatcher& d, Link& link, Session& session, std::array<BlockFrontPanel*, 2> panels)
    : link_(link), session_(session), panels_(panels)
{
    d.addNoAction({reply::BlockLine, reply::Mode}); // "Blok" (the parser keeps the block) and "Tryb:"
    d.add(reply::State, [this](const QString& t, bool) { stateLineBlock().ApplyState(t); });
    d.add(reply::Error, [this](const QString& t, bool) { stateLineBlock().ApplyError(t); });
    d.add(reply::SetTempCode, [this](const QString& t, bool) {
        if (BlockFrontPanel* p = lineBlock())
            p->ApplySetTempCode(t);
    });
    d.add(reply::SetTimeCode, [this](const QString& t, bool) {
        if (BlockFrontPanel* p = lineBlock())
            p->ApplySetTimeCode(t);
    });
    d.add(reply::ActualTemp, [this](const QString& t, bool) {
        // Block 1 shows the temperature of the previous reply on every "t = " line, whichever block it is.
        panels_[0]->IdleDisplayRefresh();
        if (BlockFrontPanel* p = lineBlock())
            p->ApplyActualTemp(t);
    });
    d.add(reply::Clock, [this](const QString& t, bool) {
        // A failure here ends the clock line only; the reply goes on.
        try {
            if (BlockFrontPanel* p = lineBlock())
                p->ApplyClock(t);
        } catch (...) {
        }
    });
}

BlockFrontPanel& BlockReplies::stateLineBlock() const { return *panels_[link_.currentBlock() == 1 ? 0 : 1]; }

BlockFrontPanel* BlockReplies::lineBlock() const
{
    if (link_.currentBlock() == 1 || link_.currentBlock() == 2)
        return panels_[size_t(link_.currentBlock() - 1)];
    return nullptr;
}
