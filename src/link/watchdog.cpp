// The link watchdog and the polling: a missing answer takes the link down and asks for the identification
// again; a live instrument is asked for fresh data once per 5-second slot of the clock.
#include "link/watchdog.h"
#include "core/appdir.h"
#include "core/utils.h"
#include "link/link.h"
#include "link/queues.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <algorithm>
#include <utility>

int WatchdogInterval(int current, bool th, bool rk, bool r7)
{
    if (current != 5000 && (rk || th))
        return 5000;
    if (current != 10000 && r7)
        return 10000;
    return current;
}

PollSlotInfo PollSlotAt(const QTime& now)
{
    int h = now.hour(), m = now.minute();
    int s = (now.second() + 2) / 5 * 5; // 0-2 give 0, 3-7 give 5, ..., 58 and 59 give 60
    if (s == 60) {
        s = 0;
        if (++m == 60) {
            m = 0;
            if (++h == 24)
                h = 0;
        }
    }
    return {s, QTime(h, m, s, now.msec())};
}

PollRequest PollRequestFor(bool online, bool onlineB2, bool th, bool rk, bool r7)
{
    if (!online && !onlineB2)
        return PollRequest::None;
    if (rk || r7)
        return PollRequest::Status;
    return th ? PollRequest::Reading : PollRequest::Identification;
}

int SlotOfDay(const QTime& slotTime) { return slotTime.hour() * 3600 + slotTime.minute() * 60 + slotTime.second(); }

bool PollAsksStatus(int slot, int statusAskedSlot, bool pollQueued) { return slot != statusAskedSlot && !pollQueued; }

bool BacksOff(int identificationReadFailures) { return identificationReadFailures >= 2; }

int BackOffDelayMs(int backOffs)
{
    constexpr int delays[] = {10000, 20000, 40000, 60000};
    return delays[std::clamp(backOffs, 0, 3)];
}

QString PollTraceEntry(const QString& label, const QTime& t) { return "\r\n" + label + fmt::clockStamp(t) + "}"; }

bool Link::writesOutstanding() const { return !memBufor_zapisu.isEmpty() || !WriteReady; }

void Link::cutWhatIsAwaited(LinkEvent cause, const QString& message)
{
    const bool somethingCut = writesOutstanding() || !memBufor_odczytu.isEmpty() || !ReadReady;
    WriteReady = true;
    ReadReady = true;
    ClearQueues();
    // A batch on its way is cut short whoever's answer was lost: the link went down under it.
    const bool batchOwnsIt = batchRunning();
    batchEvent(cause, 0, message);
    if (!batchOwnsIt && somethingCut)
        endWatched(BatchOutcome::CutShort);
}

QString Link::takeLinkDown(LinkEvent cause)
{
    DropPartialReply();
    backOffTimer_.setEnabled(false); // the identification goes now
    const bool writesLost = writesOutstanding();
    if (window)
        window->LinkLost();
    tim_TimeOut.setInterval(WatchdogInterval(tim_TimeOut.Interval(), TypeTh, TypeRk, TypeR7));
    showState(LinkState::Down);
    // A lost port is named as such; a missing answer matters to the user only where writes were lost.
    QString cutMessage;
    if (cause == LinkEvent::PortLost)
        cutMessage = Text(keys::kom16) + portName();
    else if (writesLost && typeKnown())
        cutMessage = Text(keys::WritesCutShort);
    const bool batchOwnsIt = batchRunning();
    cutWhatIsAwaited(cause, cutMessage);
    if (window)
        window->LinkLostOffline(TypeTh, TypeRk, TypeR7);
    Online = false;
    OnlineB2 = false;
    UiServices::current().setBusyCursor(false);
    // With no batch to carry it, the link tells the user itself.
    return !batchOwnsIt && writesLost && typeKnown() ? cutMessage : QString();
}

void Link::tim_TimeOutTimer()
{
    tim_TimeOut.setEnabled(false);
    if (mode_ == LinkMode::Detecting)
        return; // detection has the port; its hit starts the watchdog again
    Handling handling(*this);
    const QString tell = takeLinkDown(LinkEvent::WatchdogCut);
    if (RightsOf(mode_).quietRetry && port && port->open())
        portEvent(PortEvent::Reopened);
    if (RightsOf(mode_).quietRetry) {
        tim_TimeOut.setEnabled(true); // still gone: tried again, quietly, at the next tick
    } else if (RightsOf(mode_).watchdogUsesPort) {
        // A port the user closed is opened by the restart they asked for (one message when it will not).
        // The identification passes both gates now that the watchdog is off. When the port cannot be
        // opened, the link stays down until the user restarts it.
        if (mode_ != LinkMode::Closed || OpenPort()) {
            // A late reply still in the port would come in front of the answer.
            if (port)
                port->discardInput();
            DropPartialReply();
            const bool was = std::exchange(unbatched_, true); // the watchdog's identification is in no batch
            const bool sent = RequestIdentification();
            unbatched_ = was;
            if (sent)
                tim_TimeOut.setEnabled(true);
        }
    }
    if (!tell.isEmpty())
        showMessage(tell);
}

void Link::portEvent(PortEvent e) { mode_ = NextLinkMode(mode_, e); }

void Link::PortLost()
{
    // The port's own error event: its message waits for the notice queue like every other of the link.
    const UiServices::Hold hold;
    if (writing_) {
        lostWhileWriting_ = true; // the write's caller takes it from here
        return;
    }
    portWentAway();
}

void Link::portWentAway()
{
    // Detection passes over a port that fails; the dialog and the user have closed it themselves.
    if (mode_ != LinkMode::Linked)
        return;
    portEvent(PortEvent::Lost);
    const QString tell = goDownAndRetry();
    if (!tell.isEmpty())
        showMessage(tell);
}

QString Link::goDownAndRetry()
{
    Handling handling(*this);
    // Nothing received before the port is back may count: a complete reply still waiting here would
    // otherwise stop the watchdog and leave the link "ON" with the cable gone.
    ReceiveBuffer.clear();
    tmrZajmijSieTekstem.setEnabled(false);
    if (port && port->isOpen())
        port->close();
    tim_TimeOut.setEnabled(false);
    const QString tell = takeLinkDown(LinkEvent::PortLost);
    tim_TimeOut.setEnabled(true); // the quiet retry
    return tell;
}

void Link::StartDetection()
{
    if (!detection || mode_ == LinkMode::Detecting || mode_ == LinkMode::Held)
        return;
    beginDetection();
}

void Link::beginDetection()
{
    Handling handling(*this);
    portEvent(PortEvent::DetectionStarted);
    tim_TimeOut.setEnabled(false);
    backOffTimer_.setEnabled(false);
    // Nothing queued may go out on a port detection is trying.
    batchEvent(LinkEvent::DetectionStarted, 0);
    ClearQueues();
    WriteReady = true;
    ReadReady = true;
    ReceiveBuffer.clear();
    detection->BeginSearch();
    if (window)
        window->ShowDetectionWindow();
}

void Link::DetectionEnded()
{
    portEvent(PortEvent::DetectionEnded);
    if (window)
        window->ShowOfflineChoice();
}

void Link::CloseByUser()
{
    if (mode_ != LinkMode::Linked && mode_ != LinkMode::Lost) {
        // Detection tries the next port in its turn; nothing else changes.
        if (port)
            port->close();
        return;
    }
    Handling handling(*this);
    portEvent(PortEvent::ClosedByUser);
    DropPartialReply();
    tmrZajmijSieTekstem.setEnabled(false);
    if (port)
        port->close();
    tim_TimeOut.setEnabled(false);
    backOffTimer_.setEnabled(false);
    // Nothing is awaited on a closed port, and nothing queued may reopen it.
    cutWhatIsAwaited(LinkEvent::PortLost, Text(keys::kom16) + portName());
    if (!LastRequestCode.isEmpty())
        LastRequestCode = QStringLiteral("00");
    // The status bar says what the polls say with nothing live; the Off-Line boxes, the curves and the
    // panels stay as they are.
    showState(LinkState::Down);
    if (status_)
        status_->ClearBlockReadings();
    UiServices::current().setBusyCursor(false);
}

void Link::tim_OdczytTemperaturyTimer()
{
    const auto trace = [this](const char* label, const QTime& t) {
        if (ServiceLogging)
            AppendToFile(LogDir(AppDir) + "zegarek.log", PollTraceEntry(label, t));
    };
    const QTime now = Scheduler::current().wallNow().time();
    trace("Timer run: {", now);
    const PollSlotInfo slot = PollSlotAt(now);
    if (slot.second == PollSlot)
        return; // this slot has been polled
    trace("Timer go: {", Scheduler::current().wallNow().time());
    PollSlot = slot.second;
    // A valid time of day always formats with the fixed long time format.
    PollSlotTime = fmt::timeToStr(slot.time);

    const PollRequest request = PollRequestFor(Online, OnlineB2, TypeTh, TypeRk, TypeR7);
    if (request == PollRequest::None) {
        if (status_)
            status_->ClearBlockReadings();
        return;
    }
    if (tim_OdczytTemperatury.Interval() != 500 && typeKnown())
        tim_OdczytTemperatury.setInterval(500);
    if (!RightsOf(mode_).pollsUsePort)
        return; // detection, the setup dialog, a lost port or the user has it
    if (request == PollRequest::Status && !PollAsksStatus(SlotOfDay(slot.time), statusSlot_, pollQueued())) {
        KeepPumping(); // a poll that waits must not wait for a pump that stopped
        return;
    }
    const bool was = std::exchange(unbatched_, true); // a poll belongs to no batch
    switch (request) {
    case PollRequest::Status: RequestStatus(); break;
    case PollRequest::Reading: RequestReading(); break;
    case PollRequest::Identification: RequestIdentification(); break;
    case PollRequest::None: break;
    }
    unbatched_ = was;
}

bool Link::pollQueued()
{
    syncTags();
    for (qsizetype i = 0; i < readTags_.size(); ++i)
        if (readTags_[i] == 0 && memBufor_odczytuP.value(i) == QLatin1String("07"))
            return true;
    return false;
}

int Link::slotNow() const { return SlotOfDay(PollSlotAt(Scheduler::current().wallNow().time()).time); }

void Link::backOffTimerTimer()
{
    if (mode_ != LinkMode::Linked) {
        backOffTimer_.setEnabled(false); // the watchdog or the user brings the link back
        return;
    }
    // Never between a batch's requests nor in front of an awaited answer: looked at again shortly.
    if (batchRunning() || !SendCondition(WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode)) {
        backOffTimer_.setInterval(500);
        return;
    }
    backOffTimer_.setEnabled(false);
    Handling handling(*this);
    const bool was = std::exchange(unbatched_, true);
    const bool sent = RequestIdentification();
    unbatched_ = was;
    if (sent)
        tim_TimeOut.setEnabled(true);
}
