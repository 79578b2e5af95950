// The request queues and their pumps: writes first, one request per answer, told to whoever follows them.
#include "link/queues.h"
#include "link/link.h"
#include "link/linetext.h"
#include "platform/ui.h"

bool SendCondition(bool writeReady, bool readReady, bool watchdogRunning, const QString& lastRequestCode)
{
    return writeReady && readReady && !watchdogRunning && lastRequestCode == QLatin1String("00");
}

QueuedRequest SplitQueuedLine(const QString& line)
{
    if (line.isEmpty())
        return {};
    return {line.left(1), linetext::trimmed(line.mid(1))};
}

namespace {
// A pump tick never sends from inside another tick's SendRequest; the flag also keeps a pump's request that
// cannot go from telling the user (sending.cpp): the batch's owner does.
struct PumpGuard {
    explicit PumpGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~PumpGuard() { flag_ = false; }
    bool& flag_;
};

void setBusy(bool busy)
{
    UiServices& ui = UiServices::current();
    if (ui.busyCursor() != busy)
        ui.setBusyCursor(busy);
}
} // namespace

void Link::ClearQueues()
{
    memBufor_zapisu.clear();
    memBufor_odczytu.clear();
    memBufor_odczytuP.clear();
    writeTags_.clear();
    writeLabels_.clear();
    readTags_.clear();
}

void Link::timBufor_zapisuTimer()
{
    if (pumpSending_ || notDoneOpen_)
        return;
    Handling handling(*this);
    // What is followed belongs to the running batch, which ends it when it ends.
    const bool pumpsCloseWindow = watched() && !batchRunning();
    if (!memBufor_zapisu.isEmpty()) {
        setBusy(true);
        syncTags();
        if (linetext::trimmed(memBufor_zapisu.first()).isEmpty()) {
            memBufor_zapisu.removeFirst();
            writeTags_.removeFirst();
            writeLabels_.removeFirst();
            return;
        }
        if (!SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
            return; // the line waits for a later tick
        if (awaitingCount())
            observer_->Started(Text(keys::ProgressWriting), int(memBufor_zapisu.size()));
        if (watched())
            observer_->Stepped();
        // The line leaves the queue; one that cannot be sent fails its batch.
        const QueuedRequest r = SplitQueuedLine(memBufor_zapisu.takeFirst());
        const int tag = writeTags_.takeFirst();
        const QString label = writeLabels_.takeFirst();
        PumpGuard guard(pumpSending_);
        SendTagged(r.prefix, {}, {}, r.text, QStringLiteral("99"), tag, label);
        return;
    }
    if (!memBufor_odczytu.isEmpty()) {
        if (observer_)
            observer_->CountOver(); // the read pump takes the count over
    } else if (pumpsCloseWindow) {
        // The queues have gone through once the last answer is in; until then the watchdog may cut them.
        if (!SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
            return;
        observer_->Ended(BatchOutcome::Done);
    }
    timBufor_zapisu.setEnabled(false);
    setBusy(false);
    timBufor_odczytu.setEnabled(true);
}

void Link::timBufor_odczytuTimer()
{
    if (pumpSending_ || notDoneOpen_)
        return;
    Handling handling(*this);
    if (!memBufor_zapisu.isEmpty()) {
        // Writes always go first.
        timBufor_odczytu.setEnabled(false);
        timBufor_zapisu.setEnabled(true);
        return;
    }
    const bool pumpsCloseWindow = watched() && !batchRunning();
    if (memBufor_odczytu.isEmpty()) {
        if (pumpsCloseWindow && !SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
            return; // the last answer is not in yet
        timBufor_odczytu.setEnabled(false);
        setBusy(false);
        if (pumpsCloseWindow)
            observer_->Ended(BatchOutcome::Done);
        return;
    }
    setBusy(true);
    syncTags();
    const QString line = memBufor_odczytu.first();
    const QString code = memBufor_odczytuP.value(0);
    const int tag = readTags_.value(0);
    const auto dropFirst = [this] {
        memBufor_odczytu.removeFirst();
        readTags_.removeFirst();
        if (!memBufor_odczytuP.isEmpty())
            memBufor_odczytuP.removeFirst();
    };
    if (linetext::trimmed(line).isEmpty()) {
        dropFirst();
        return;
    }
    if (!SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
        return;
    if (tag == 0 && code == QLatin1String("07") && statusSlot_ == slotNow()) {
        dropFirst(); // a poll that waited: this slot's status has been asked already
        return;
    }
    if (awaitingCount())
        observer_->Started(Text(keys::ProgressReading), int(memBufor_odczytu.size()));
    dropFirst();
    {
        PumpGuard guard(pumpSending_);
        const QueuedRequest r = SplitQueuedLine(line);
        SendTagged(r.prefix, {}, {}, r.text, code, tag);
    }
    if (watched())
        observer_->Stepped();
}
