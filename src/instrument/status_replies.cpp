/*
 * Routes the instrument's block status lines into the model's per-block BlockStatus: state, error,
 * set temperature and time codes, actual temperature and clock. Each handler takes its block from
 * the link's current block, stores the trimmed text and then announces an event with that block.
 * State and error lines fall back to block 2 for any number other than 1. The other lines are
 * skipped when the number is neither 1 nor 2, except the actual temperature, which is still
 * announced with block 0. The registered lambdas capture this, so the object must outlive the
 * dispatcher's use of them.
 */
#include "instrument/status_replies.h"
#include "link/link.h"
#include "link/linetext.h"
#include "link/reply_codes.h"
#include "platform/formats.h"

#include <stdexcept>

StatusReplies::StatusReplies(ReplyDispatcher& d, Instrument& model, Link& link) : model_(model), link_(link)
{
    d.addNoAction({reply::BlockLine, reply::Mode}); // "Blok" (the parser keeps the block) and "Tryb:"
    d.add(reply::State, [this](const QString& t, bool) { ApplyState(t); });
    d.add(reply::Error, [this](const QString& t, bool) {
        const int b = stateLineBlock();
        // Always written, since stateLineBlock never gives 0.
        status(b).error = linetext::trimmed(t);
        model_.announce({.kind = InstrumentEvent::BlockError, .block = b});
    });
    d.add(reply::SetTempCode, [this](const QString& t, bool) {
        if (const int b = lineBlock()) {
            status(b).setTempCode = linetext::trimmed(t);
            model_.announce({.kind = InstrumentEvent::BlockSetTempCode, .block = b});
        }
    });
    d.add(reply::SetTimeCode, [this](const QString& t, bool) {
        if (const int b = lineBlock()) {
            status(b).setTimeCode = linetext::trimmed(t);
            model_.announce({.kind = InstrumentEvent::BlockSetTimeCode, .block = b});
        }
    });
    d.add(reply::ActualTemp, [this](const QString& t, bool) { ApplyActualTemp(t); });
    d.add(reply::Clock, [this](const QString& t, bool) {
        // A clock line for no block changes nothing and announces nothing.
        const int b = lineBlock();
        if (!b)
            return;
        status(b).clock = linetext::trimmed(t);
        // A failure while it is drawn (the chart's sample) ends the clock line only; the reply goes on.
        try {
            model_.announce({.kind = InstrumentEvent::BlockClock, .block = b});
        } catch (...) {
        }
    });
}

// For example, current block 1 gives 1, while 2, 3 or 0 all give 2.
int StatusReplies::stateLineBlock() const { return link_.currentBlock() == 1 ? 1 : 2; }

int StatusReplies::lineBlock() const
{
    const int b = link_.currentBlock();
    // For example, 2 gives 2, while 3 gives 0, which the callers read as false.
    return b == 1 || b == 2 ? b : 0;
}

void StatusReplies::ApplyState(const QString& text)
{
    const std::optional<int> v = fmt::strToInt(linetext::trimmed(text));
    // "-1", "256" or "abc" all throw here, so neither the state nor an event is touched.
    if (!v || *v < 0 || *v > 255)
        throw std::invalid_argument("process state");
    const int b = stateLineBlock();
    status(b).state = *v;
    model_.announce({.kind = InstrumentEvent::BlockState, .block = b});
}

void StatusReplies::ApplyActualTemp(const QString& text)
{
    // Announced even for no block: block 1 shows the temperature of the previous reply on every "t = " line.
    const int b = lineBlock();
    if (b) {
        BlockStatus& s = status(b);
        s.actualTemp = linetext::trimmed(text);
        // Parsed from the same trimmed text, so the shown text and its value come from one reply.
        s.actualTempValue = fmt::strToFloat(s.actualTemp);
    }
    model_.announce({.kind = InstrumentEvent::BlockActualTemp, .block = b});
}
