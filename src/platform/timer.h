#pragma once
// A timer with the semantics the program was designed around:
// enabling a running timer does not restart it; changing Interval restarts a running timer;
// a late tick runs once, not once per missed interval.
#include "platform/scheduler.h"
#include <QString>
#include <functional>

class Timer {
public:
    explicit Timer(QString name = {}, int intervalMs = 1000);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    const QString& name() const { return name_; }

    std::function<void()> OnTimer;

private:
    void arm(std::int64_t due);
    void disarm();
    void fire();

    QString name_;
    int interval_;
    bool enabled_ = false;
    Scheduler::TaskId task_ = 0;
    std::int64_t due_ = 0;
    Scheduler* sched_ = nullptr;
};
