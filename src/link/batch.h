#pragma once
// A batch of requests and its outcome: the rules as plain functions; Link holds the state.
#include <QString>

enum class BatchOutcome { None, Running, Done, Refused, CutShort, NotSent };
// Refused: the instrument answered "nd", "er" or "User mode." to a request of the batch.
// CutShort: the watchdog cut it (no answer) or the port was lost while it ran.
// NotSent: a request of the batch could not be written to the port (or the port could not be opened).
inline bool BatchFailed(BatchOutcome o)
{
    return o == BatchOutcome::Refused || o == BatchOutcome::CutShort || o == BatchOutcome::NotSent;
}

// What happened on the link, as far as a running batch is concerned.
enum class LinkEvent {
    AnsweredNotDone,  // "nd"
    AnsweredError,    // "er"
    AnsweredUserMode, // the thermometer's "User mode." to a write
    NotOpened,        // the port could not be opened (or may not be, while another owner has it)
    WriteFailed,      // the port took the open port's write but could not write it
    WatchdogCut,      // no answer within the watchdog's interval
    PortLost,         // the port went away
    GarbledLine,      // a line nobody recognised: the read queue goes and the link identifies again
    DetectionStarted, // detection takes the port
};

struct BatchEffect {
    BatchOutcome failure = BatchOutcome::None; // None: the batch is not touched
    // The batch's queued requests go and it ends as soon as its owner has issued everything; otherwise
    // it ends when its last request has been answered.
    bool endsAtOnce = false;
};

// The effect of an event on the running batch. `requestOfBatch`: the request the event is about (the one
// answered, the one that could not be sent) belongs to the batch; a poll's refusal leaves the batch alone,
// but a lost answer or port cuts it whoever's answer it was, because the link went down.
BatchEffect BatchEffectOf(LinkEvent e, bool requestOfBatch);

// The outcome after a failure: the first failure stands (it is the cause the user is told about).
BatchOutcome OutcomeAfter(BatchOutcome sofar, BatchOutcome failure);

// The batch ends once its owner has issued everything and nothing of it waits in a queue or for an
// answer, or at once after a failure that ends it so.
bool BatchEnds(bool ownerDone, int queuedOfBatch, bool answerAwaitedForBatch, bool failedAtOnce);

// The outcome a batch ends with.
inline BatchOutcome FinalOutcome(BatchOutcome sofar)
{
    return sofar == BatchOutcome::Running || sofar == BatchOutcome::None ? BatchOutcome::Done : sofar;
}
