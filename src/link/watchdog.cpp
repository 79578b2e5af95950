// The link watchdog and the polling: a missing answer takes the link down and asks for the identification
// again; a live instrument is asked for fresh data once per 5-second slot of the clock.
#include "link/watchdog.h"
#include "core/appdir.h"
#include "core/utils.h"
#include "link/link.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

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

QString PollTraceEntry(const QString& label, const QTime& t) { return "\r\n" + label + fmt::clockStamp(t) + "}"; }

void Link::tim_TimeOutTimer()
{
    tim_TimeOut.setEnabled(false);
    DropPartialReply();
    // A batch still on its way is cut short: what was to follow it must not run as if it had gone through.
    const bool writesLost = !memBufor_zapisu.isEmpty() || !WriteReady;
    const bool batchCut = writesLost || !memBufor_odczytu.isEmpty() || !ReadReady;
    if (window)
        window->LinkLost();
    tim_TimeOut.setInterval(WatchdogInterval(tim_TimeOut.Interval(), TypeTh, TypeRk, TypeR7));
    if (window)
        window->SetStatusText(0, "OFF");
    WriteReady = true;
    ReadReady = true;
    ClearQueues();
    if (window && batchCut && window->ProgressVisible())
        window->CloseProgressFailed();
    if (window)
        window->LinkLostOffline(TypeTh, TypeRk, TypeR7);
    Online = false;
    OnlineB2 = false;
    UiServices::current().setBusyCursor(false);
    // The identification passes both gates now that the watchdog is off. When the port cannot be opened,
    // the link stays down until the user restarts it; a port that went away by itself is tried again at
    // every tick instead, so the link comes back with the device.
    if (RequestIdentification() || portLost)
        tim_TimeOut.setEnabled(true);
    if (writesLost && typeKnown())
        showMessage(Text(keys::WritesCutShort.section, keys::WritesCutShort.key));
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
        for (int panel = 2; panel <= 5; ++panel)
            if (window)
                window->SetStatusText(panel, {});
        return;
    }
    if (tim_OdczytTemperatury.Interval() != 500 && typeKnown())
        tim_OdczytTemperatury.setInterval(500);
    switch (request) {
    case PollRequest::Status: RequestStatus(); break;
    case PollRequest::Reading: RequestReading(); break;
    case PollRequest::Identification: RequestIdentification(); break;
    case PollRequest::None: break;
    }
}
