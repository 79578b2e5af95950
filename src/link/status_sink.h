#pragma once
// What the link tells of its own state; the shell shows it. The link never knows where or how.
#include "link/batch.h"
#include <QString>

// The link as the user sees it: up ("ON"), down ("OFF"), or a line nobody recognised ("??").
enum class LinkState { Down, Up, Unrecognised };

class StatusSink {
public:
    virtual ~StatusSink();
    // The link's state: told again whenever it is taken down, and once when it comes up.
    virtual void ShowLinkState(LinkState state) = 0;
    // The port is open or closed.
    virtual void ShowPortState(bool open) = 0;
    // Nothing live is polled, or the user closed the port: the blocks' readings are no longer current.
    virtual void ClearBlockReadings() = 0;
};

// Who follows the requests going out (the progress window). The queue pumps tell it each stage, each
// request and the end; whether it follows, and whether a stage's count runs, it says itself.
class BatchObserver {
public:
    virtual ~BatchObserver();
    // No: nobody follows (the pumps stop once their queues are empty). AwaitingCount: it follows and waits
    // for the next request to bring a label and a count. Counting: a stage's count runs.
    enum class Watch { No, AwaitingCount, Counting };
    virtual Watch Watching() = 0;
    // A stage starts: its label and the number of requests queued for it.
    virtual void Started(const QString& label, int count) = 0;
    // One request of the stage went out.
    virtual void Stepped() = 0;
    // The writes are through and reads follow: the count is over, the label stays until the next stage's.
    virtual void CountOver() = 0;
    // What it followed ended with `outcome` (Done when the queues went through with no batch of their own).
    virtual void Ended(BatchOutcome outcome) = 0;
};
