// The request queues and their pumps: writes first, one request per answer, the progress window.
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
// A pump tick runs while an earlier tick's SendRequest still shows a message box (timers tick on under
// a modal box); that tick must not send another request.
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
}

void Link::timBufor_zapisuTimer()
{
    if (pumpSending_)
        return;
    if (!memBufor_zapisu.isEmpty()) {
        setBusy(true);
        if (linetext::trimmed(memBufor_zapisu.first()).isEmpty()) {
            memBufor_zapisu.removeFirst();
            return;
        }
        if (!SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
            return; // the line waits for a later tick
        if (window && window->ProgressVisible() && window->ProgressMax() == 0) {
            window->SetProgressLabel(Text("panPostep", "zapis"));
            window->SetProgressMax(int(memBufor_zapisu.size()));
        }
        if (window && window->ProgressVisible())
            window->StepProgress();
        // The line leaves the queue whatever SendRequest makes of it.
        const QueuedRequest r = SplitQueuedLine(memBufor_zapisu.takeFirst());
        PumpGuard guard(pumpSending_);
        SendRequest(r.prefix, {}, {}, r.text, QStringLiteral("99"));
        return;
    }
    if (!memBufor_odczytu.isEmpty()) {
        if (window)
            window->SetProgressMax(0); // the read pump takes the window over
    } else if (window && window->ProgressVisible()) {
        // The batch has gone through once its last answer is in; until then the watchdog may fail it.
        if (!SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
            return;
        window->CloseProgress();
    }
    timBufor_zapisu.setEnabled(false);
    setBusy(false);
    timBufor_odczytu.setEnabled(true);
}

void Link::timBufor_odczytuTimer()
{
    if (pumpSending_)
        return;
    if (!memBufor_zapisu.isEmpty()) {
        // Writes always go first.
        timBufor_odczytu.setEnabled(false);
        timBufor_zapisu.setEnabled(true);
        return;
    }
    if (memBufor_odczytu.isEmpty()) {
        if (window && window->ProgressVisible() &&
            !SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
            return; // the last answer is not in yet
        timBufor_odczytu.setEnabled(false);
        setBusy(false);
        if (window && window->ProgressVisible())
            window->CloseProgress();
        return;
    }
    setBusy(true);
    const QString line = memBufor_odczytu.first();
    const QString code = memBufor_odczytuP.value(0);
    const auto dropFirst = [this] {
        memBufor_odczytu.removeFirst();
        if (!memBufor_odczytuP.isEmpty())
            memBufor_odczytuP.removeFirst();
    };
    if (linetext::trimmed(line).isEmpty()) {
        dropFirst();
        return;
    }
    if (!SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode))
        return;
    if (window && window->ProgressVisible() && window->ProgressMax() == 0) {
        window->SetProgressLabel(Text("panPostep", "odczyt"));
        window->SetProgressMax(int(memBufor_odczytu.size()));
    }
    dropFirst();
    {
        PumpGuard guard(pumpSending_);
        const QueuedRequest r = SplitQueuedLine(line);
        SendRequest(r.prefix, {}, {}, r.text, code);
    }
    if (window && window->ProgressVisible())
        window->StepProgress();
}
