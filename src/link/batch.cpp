#include "link/batch.h"

BatchEffect BatchEffectOf(LinkEvent e, bool requestOfBatch)
{
    switch (e) {
    case LinkEvent::AnsweredNotDone:
    case LinkEvent::AnsweredError:
        // Nothing more of the batch goes: what follows a refused value was meant to go with it.
        return requestOfBatch ? BatchEffect{BatchOutcome::Refused, true} : BatchEffect{};
    case LinkEvent::AnsweredUserMode:
        // The queues stay: the batch runs to its end and then reports the refusal.
        return requestOfBatch ? BatchEffect{BatchOutcome::Refused, false} : BatchEffect{};
    case LinkEvent::NotOpened:
    case LinkEvent::WriteFailed:
        return requestOfBatch ? BatchEffect{BatchOutcome::NotSent, true} : BatchEffect{};
    case LinkEvent::WatchdogCut:
    case LinkEvent::PortLost:
    case LinkEvent::GarbledLine:
    case LinkEvent::DetectionStarted:
        return {BatchOutcome::CutShort, true};
    }
    return {};
}

BatchOutcome OutcomeAfter(BatchOutcome sofar, BatchOutcome failure)
{
    if (!BatchFailed(failure) || BatchFailed(sofar))
        return sofar;
    return failure;
}

bool BatchEnds(bool ownerDone, int queuedOfBatch, bool answerAwaitedForBatch, bool failedAtOnce)
{
    if (!ownerDone)
        return false;
    return failedAtOnce || (queuedOfBatch == 0 && !answerAwaitedForBatch);
}

// ---------------------------------------------------------------------------------------------------------

#include "link/link.h"
#include "link/queues.h"
#include "platform/ui.h"

int Link::issuingTag() const
{
    if (unbatched_)
        return 0;
    if (openTag_)
        return openTag_;
    // A request a batch's reply asks for (the identifiers after the version) is one of that batch's reads:
    // the batch ends only once it is answered.
    return replyTag_ && replyTag_ == batchTag_ ? batchTag_ : 0;
}

bool Link::BeginBatch(std::function<void(BatchOutcome)> ended)
{
    if (batchRunning())
        return false;
    batchTag_ = openTag_ = nextTag_++;
    ownerDone_ = false;
    failedAtOnce_ = false;
    failure_ = BatchOutcome::None;
    outcome_ = BatchOutcome::Running;
    outcomeMessage_.clear();
    issuingLabel_.clear();
    batchWritten_.clear();
    ended_ = std::move(ended);
    outcomeTold_ = false;
    if (applyingIdentification_)
        identificationReadTag_ = batchTag_;
    return true;
}

void Link::EndBatch()
{
    if (!openTag_)
        return;
    openTag_ = 0;
    issuingLabel_.clear();
    ownerDone_ = true;
    if (handling_ == 0)
        checkBatchEnd();
}

void Link::syncTags()
{
    const auto follow = [](QList<int>& tags, qsizetype lines) {
        // Lines the link did not put there have no batch; lines taken away take their tags with them.
        while (tags.size() > lines)
            tags.removeFirst();
        while (tags.size() < lines)
            tags.append(0);
    };
    follow(writeTags_, memBufor_zapisu.size());
    follow(readTags_, memBufor_odczytu.size());
    while (writeLabels_.size() > memBufor_zapisu.size())
        writeLabels_.removeFirst();
    while (writeLabels_.size() < memBufor_zapisu.size())
        writeLabels_.append(QString());
}

int Link::queuedOf(int tag)
{
    syncTags();
    return int(writeTags_.count(tag) + readTags_.count(tag));
}

void Link::dropQueued(const std::function<bool(int)>& drop)
{
    syncTags();
    for (qsizetype i = writeTags_.size() - 1; i >= 0; --i)
        if (drop(writeTags_[i])) {
            writeTags_.removeAt(i);
            writeLabels_.removeAt(i);
            memBufor_zapisu.removeAt(i);
        }
    for (qsizetype i = readTags_.size() - 1; i >= 0; --i)
        if (drop(readTags_[i])) {
            readTags_.removeAt(i);
            memBufor_odczytu.removeAt(i);
            if (i < memBufor_odczytuP.size())
                memBufor_odczytuP.removeAt(i);
        }
}

void Link::batchEvent(LinkEvent e, int tag, const QString& message)
{
    if (!batchRunning())
        return;
    const BatchEffect effect = BatchEffectOf(e, tag != 0 && tag == batchTag_);
    if (!BatchFailed(effect.failure))
        return;
    if (!BatchFailed(failure_))
        outcomeMessage_ = message; // the first failure is the one the user is told about
    failure_ = OutcomeAfter(failure_, effect.failure);
    if (effect.endsAtOnce) {
        failedAtOnce_ = true;
        dropQueued([tag = batchTag_](int t) { return t == tag; });
    }
    if (handling_ == 0)
        checkBatchEnd();
}

void Link::writeAnswered(bool refused)
{
    const int tag = outstandingTag_;
    if (!batchRunning() || tag != batchTag_ || outstandingLabel_.isEmpty()) {
        if (refused)
            batchEvent(LinkEvent::AnsweredError, tag);
        return;
    }
    if (!refused) {
        if (batchWritten_.isEmpty() || batchWritten_.last() != outstandingLabel_)
            batchWritten_ << outstandingLabel_;
        return;
    }
    const QString before = batchWritten_.isEmpty()
                               ? Text(keys::NothingWrittenBefore)
                               : Text(keys::WrittenBefore) + " " + batchWritten_.join(", ") + ".";
    batchEvent(LinkEvent::AnsweredError, tag,
               Text(keys::InstrumentRefusedField) + " " + outstandingLabel_ + ".\r\n" + before);
}

void Link::checkBatchEnd()
{
    if (!batchRunning() || handling_ > 0)
        return;
    const bool awaited = outstandingTag_ == batchTag_
                         && !SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode);
    if (!BatchEnds(ownerDone_, queuedOf(batchTag_), awaited, failedAtOnce_))
        return;
    outcome_ = FinalOutcome(failure_);
    if (outcome_ == BatchOutcome::Done)
        outcomeMessage_.clear();
    if (batchTag_ == identificationReadTag_) {
        identificationReadTag_ = 0;
        if (outcome_ == BatchOutcome::Done) {
            // The instrument answers whole again: a line that fails later is news.
            identificationReadFailures_ = 0;
            backOffLine_.clear();
        }
    }
    batchTag_ = 0;
    const auto ended = std::move(ended_);
    ended_ = nullptr;
    // What the owner tells of the outcome waits for the notice queue; it never opens a box from in here.
    const UiServices::Hold hold;
    endWatched(outcome_);
    if (ended)
        ended(outcome_);
}

void Link::NotDone()
{
    Handling handling(*this);
    const int tag = answeredTag_;
    answeredTag_ = 0;
    timBufor_zapisu.setEnabled(false);
    timBufor_odczytu.setEnabled(false);
    if (batchRunning() && tag == batchTag_) {
        ClearQueues();
        UiServices::current().setBusyCursor(false);
        batchEvent(LinkEvent::AnsweredNotDone, tag, Text(keys::kom03));
    } else {
        // Not the running batch's request (a poll's, or with no batch at all): the batch's own lines stay.
        const int keep = batchRunning() ? batchTag_ : -1;
        dropQueued([keep](int t) { return t != keep; });
        UiServices::current().setBusyCursor(false);
        if (!batchRunning())
            endWatched(BatchOutcome::Refused); // what the observer followed ends with it
        // The pumps stay stopped until the user has read the refusal (polls go on meanwhile).
        notDoneOpen_ = true;
        UiServices::current().notify(Text(keys::kom03), [this] {
            notDoneOpen_ = false;
            timBufor_zapisu.setEnabled(true);
            timBufor_odczytu.setEnabled(true);
        });
        return;
    }
    timBufor_zapisu.setEnabled(true);
    timBufor_odczytu.setEnabled(true);
}
