/*
 * A base port that refuses a new delivery mode while open, and a loopback port playing the device
 * side in-process. Loopback writes go to onWrite; deliver buffers bytes and schedules a zero-delay
 * task on the current scheduler that raises OnRxChar, so the program sees them only once that
 * scheduler runs.
 */
#include "platform/serial.h"
#include "platform/scheduler.h"

SerialPort::~SerialPort() = default;

bool SerialPort::setSyncMethod(SyncMethod m)
{
    if (isOpen())
        return false;
    syncMethod = m;
    return true;
}

bool LoopbackPort::open()
{
    if (open_)
        return true;
    const bool missing = absent.contains(settings.Port);
    // An absent name wins over denyOpen, which wins over failOpen; Other leaves the error text
    // empty.
    openError_ = missing    ? OpenError::NotFound
                 : denyOpen ? OpenError::PermissionDenied
                 : failOpen ? OpenError::Other
                            : OpenError::None;
    if (openError_ != OpenError::None) {
        error_ = missing ? "No such file or directory" : denyOpen ? "Permission denied" : QString();
        return false;
    }
    error_.clear();
    openedWith_ = settings;
    open_ = true;
    ++openCount;
    rx_.clear();
    if (AfterOpen)
        AfterOpen();
    return true;
}

void LoopbackPort::close()
{
    const bool was = open_;
    open_ = false;
    rx_.clear();
    if (was && AfterClose)
        AfterClose();
}

void LoopbackPort::vanish()
{
    if (!absent.contains(settings.Port))
        absent << settings.Port;
    if (!open_)
        return;
    close();
    error_ = "Input/output error";
    if (OnLost)
        OnLost();
}

bool LoopbackPort::write(const QByteArray& bytes)
{
    if (!open_ || failWrite)
        return false;
    written += bytes;
    if (onWrite)
        onWrite(bytes);
    return true;
}

QByteArray LoopbackPort::readAll()
{
    QByteArray out;
    out.swap(rx_);
    return out;
}

void LoopbackPort::deliver(const QByteArray& bytes)
{
    if (!open_ || bytes.isEmpty())
        return;
    rx_ += bytes;
    // The receive event reaches the program through the loop, as a real port's does.
    Scheduler::current().schedule(0, [this, alive = std::weak_ptr<int>(alive_), n = int(bytes.size())] {
        // The event is skipped when the port was destroyed, closed, or drained by readAll or
        // discardInput; n is this delivery's count, not all buffered bytes.
        if (!alive.expired() && open_ && OnRxChar && !rx_.isEmpty())
            OnRxChar(n);
    });
}
