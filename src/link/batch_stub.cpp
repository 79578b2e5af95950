// TEMPORARY STUB of the batch contract (removed at the merge of wt-link).
#include "link/link.h"

bool Link::BeginBatch(std::function<void(BatchOutcome)> ended)
{
    // A new batch is refused only while the outcome still reads Running; any finished outcome lets
    // a new one start.
    if (Outcome() == BatchOutcome::Running)
        return false;
    stubOutcome_ = BatchOutcome::Running;
    stubEnded_ = false;
    stubEndedCall_ = std::move(ended);
    // The timer polls the outcome; the callback is moved out, so it fires at most once.
    stubTimer_.OnTimer = [this] { stubTick(); };
    stubTimer_.setEnabled(true);
    return true;
}
void Link::EndBatch() { stubEnded_ = true; }
void Link::stubTick()
{
    if (Outcome() != BatchOutcome::Running) {
        stubTimer_.setEnabled(false);
        if (auto f = std::move(stubEndedCall_))
            f(stubOutcome_);
    }
}
BatchOutcome Link::Outcome() const
{
    // Done only after EndBatch, with both queues empty, write and read ready and the last request
    // code "00".
    if (stubOutcome_ == BatchOutcome::Running && stubEnded_ && memBufor_zapisu.isEmpty() && memBufor_odczytu.isEmpty()
        && WriteReady && ReadReady && LastRequestCode == QLatin1String("00"))
        const_cast<Link*>(this)->stubOutcome_ = BatchOutcome::Done;
    return stubOutcome_;
}
// Always empty.
QString Link::OutcomeMessage() const { return {}; }
