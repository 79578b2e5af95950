#include "platform/timer.h"

Timer::Timer(QString name, int intervalMs) : name_(std::move(name)), interval_(intervalMs) {}

Timer::~Timer() { disarm(); }

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        arm(Scheduler::current().monoNow() + interval_);
    else
        disarm();
}

void Timer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    if (enabled_) {
        disarm();
        arm(Scheduler::current().monoNow() + interval_);
    }
}

void Timer::arm(std::int64_t due)
{
    if (interval_ <= 0)
        return; // a zero interval never ticks
    sched_ = &Scheduler::current();
    due_ = due;
    task_ = sched_->scheduleAt(due, [this] { fire(); });
}

void Timer::disarm()
{
    if (task_ && sched_)
        sched_->cancel(task_);
    task_ = 0;
}

void Timer::fire()
{
    task_ = 0;
    // The next tick keeps the cadence; ticks missed while the loop was busy collapse into this one.
    const std::int64_t now = sched_->monoNow();
    std::int64_t next = due_ + interval_;
    if (next <= now)
        next = now + interval_ - (now - due_) % interval_;
    arm(next); // armed before the handler, so the handler may disable or re-time it
    if (OnTimer)
        OnTimer();
}
