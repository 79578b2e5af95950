/*
 * Sets up and reports the link's own state: the constructor routes each timer's tick to its
 * handler, and the remaining methods reset flags, pick the instrument family and its watchdog
 * interval, relay port and link state to the status sink, and run the port setup dialog. The
 * dialog's path stops a running detection, closes the port, stores the settings, reopens the port
 * unless a search is due, and then settles mode_ from ModeAfterDialog with the real result of the
 * opening.
 */
#include "link/link.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

LinkWindow::~LinkWindow() = default;
LinkDetection::~LinkDetection() = default;
StatusSink::~StatusSink() = default;
BatchObserver::~BatchObserver() = default;

Link::Link()
{
    tim_TimeOut.OnTimer = [this] { tim_TimeOutTimer(); };
    tim_OdczytTemperatury.OnTimer = [this] { tim_OdczytTemperaturyTimer(); };
    timBufor_zapisu.OnTimer = [this] { timBufor_zapisuTimer(); };
    timBufor_odczytu.OnTimer = [this] { timBufor_odczytuTimer(); };
    tmrZajmijSieTekstem.OnTimer = [this] { tmrZajmijSieTekstemTimer(); };
    backOffTimer_.OnTimer = [this] { backOffTimerTimer(); };
}

void Link::resetState()
{
    ReceiveBuffer.clear();
    PollSlot = 1;
    WriteReady = true;
    ReadReady = true;
    TypeRk = false;
    TypeTh = false;
    TypeR7 = false;
    Online = false;
    OnlineB2 = false;
    TestListFlag = false;
    identSentToThermo_ = false;
}

// Only the detection currently attached is dropped; the port pointer goes with it because the
// detection owns that port.
void Link::detachDetection(const LinkDetection* d)
{
    if (detection != d)
        return;
    detection = nullptr;
    attachPort(nullptr);
}

// When several type flags are set, R7 wins over Rk and Rk over Th: TypeTh and TypeRk both true
// gives Rk.
std::optional<Family> Link::family() const
{
    if (TypeR7)
        return Family::R7;
    if (TypeRk)
        return Family::Rk;
    if (TypeTh)
        return Family::Th;
    return std::nullopt;
}

void Link::ChooseFamily(Family f)
{
    TypeTh = f == Family::Th;
    TypeRk = f == Family::Rk;
    TypeR7 = f == Family::R7;
    Online = false;
    // Block 2's live flag is cleared only for R7; choosing Th or Rk leaves OnlineB2 as it was.
    if (f == Family::R7)
        OnlineB2 = false;
}

void Link::StampPollSlotNow() { PollSlotTime = fmt::timeToStr(Scheduler::current().wallNow().time()); }

void Link::KeepPumping()
{
    // The read pump is started only while the write pump is idle, so a running write pump is left
    // to hand over.
    if (!timBufor_zapisu.Enabled())
        timBufor_odczytu.setEnabled(true);
}

void Link::SetWatchdogFor(Family f)
{
    // Disabling and re-enabling restarts a running watchdog's interval at 5000 ms; the other
    // families only get the new interval, 5000 ms for Rk and 10000 ms for R7.
    if (f == Family::Th) {
        // A stopped watchdog stays stopped; a running one starts its interval again.
        const bool running = tim_TimeOut.Enabled();
        tim_TimeOut.setEnabled(false);
        tim_TimeOut.setInterval(5000);
        tim_TimeOut.setEnabled(running);
    } else {
        tim_TimeOut.setInterval(f == Family::Rk ? 5000 : 10000);
    }
}

void Link::StartPolling()
{
    if (!tim_OdczytTemperatury.Enabled())
        tim_OdczytTemperatury.setEnabled(true);
}

void Link::StopTimers()
{
    for (Timer* t : {&tim_TimeOut, &tim_OdczytTemperatury, &timBufor_zapisu, &timBufor_odczytu, &tmrZajmijSieTekstem,
                     &backOffTimer_})
        t->setEnabled(false);
}

void Link::ShowPortState(bool open)
{
    if (status_)
        status_->ShowPortState(open);
}

void Link::showState(LinkState state)
{
    // A repeated Up is ignored, so LinkCameUp runs once per transition into Up, while other states
    // are passed on to the sink every time.
    const bool cameUp = state == LinkState::Up && state_ != LinkState::Up;
    if (state == LinkState::Up && !cameUp)
        return;
    state_ = state;
    if (status_)
        status_->ShowLinkState(state);
    if (cameUp && window)
        window->LinkCameUp();
}

void Link::endWatched(BatchOutcome outcome)
{
    if (watched())
        observer_->Ended(outcome);
}

void Link::ClosePort()
{
    if (port)
        port->close();
}

void Link::PortSetupDialog(const QString& iniFile)
{
    if (!port)
        return;
    // Taken before StopSearch so that ModeAfterDialog judges the mode the dialog interrupted.
    const LinkMode before = mode_;
    if (mode_ == LinkMode::Detecting && detection)
        detection->StopSearch();
    portEvent(PortEvent::DialogOpened);
    // Copied before the dialog edits port->settings, so the reopening can tell whether the
    // settings changed.
    const SerialSettings was = port->settings;
    port->close();
    const bool confirmed = UiServices::current().portSetupDialog(port->settings, port->portList());
    // Stored even when the dialog was cancelled; a failure leaves the settings in use to the end of the run.
    StorePortSettings(*port, iniFile);
    // First asked with opened = false only to learn whether a search follows, in which case the
    // port is not opened here.
    const bool searchAgain = ModeAfterDialog(before, confirmed, false) == LinkMode::Detecting;
    QString why;
    const bool opened =
        !searchAgain && openPort(why, DialogKeepsLink(before, Online || OnlineB2, port->settings != was));
    // Asked again with the real result of the opening, which decides between Linked, Lost, Closed
    // and Held.
    mode_ = ModeAfterDialog(before, confirmed, opened);
    // The port the user chose (or kept) is theirs: nothing starts a detection behind it.
    if (detection && mode_ != LinkMode::Detecting && (opened || confirmed))
        detection->PortFound(port->name());
    switch (mode_) {
    case LinkMode::Detecting:
        beginDetection();
        break;
    case LinkMode::Linked:
        break; // the opening has started the identification where the link did not go on
    case LinkMode::Lost:
        // Down as for a port that went away, retried quietly until it is there; the one message says why.
        goDownAndRetry();
        showMessage(why);
        break;
    case LinkMode::Closed:
    case LinkMode::Held:
        showMessage(why);
        break;
    }
}
