#include "platform/scheduler.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace {
Scheduler* g_current = nullptr;
int g_taskDepth = 0;

struct TaskRunning {
    TaskRunning() { ++g_taskDepth; }
    ~TaskRunning() { --g_taskDepth; }
    TaskRunning(const TaskRunning&) = delete;
    TaskRunning& operator=(const TaskRunning&) = delete;
};
} // namespace

Scheduler::~Scheduler() = default;

Scheduler& Scheduler::current()
{
    if (!g_current)
        throw std::logic_error("no scheduler is current");
    return *g_current;
}

void Scheduler::setCurrent(Scheduler* s) { g_current = s; }

Scheduler* Scheduler::currentOrNull() { return g_current; }

int Scheduler::taskDepth() { return g_taskDepth; }

Scheduler::TaskId Scheduler::schedule(std::int64_t delayMs, Task task)
{
    return scheduleAt(monoNow() + std::max<std::int64_t>(0, delayMs), std::move(task));
}

Scheduler::TaskId Scheduler::scheduleAt(std::int64_t monoDue, Task task)
{
    const TaskId id = nextId_++;
    Key k{monoDue, id};
    tasks_.emplace(k, std::move(task));
    index_.emplace(id, k);
    tasksChanged();
    return id;
}

void Scheduler::cancel(TaskId id)
{
    auto it = index_.find(id);
    if (it == index_.end())
        return;
    tasks_.erase(it->second);
    index_.erase(it);
    tasksChanged();
}

bool Scheduler::pending(TaskId id) const { return index_.count(id) != 0; }

std::int64_t Scheduler::nextDue() const { return tasks_.empty() ? -1 : tasks_.begin()->first.due; }

bool Scheduler::runOneDue(std::int64_t upTo)
{
    if (tasks_.empty() || tasks_.begin()->first.due > upTo)
        return false;
    auto it = tasks_.begin();
    Task t = std::move(it->second);
    index_.erase(it->first.seq);
    tasks_.erase(it);
    // The next wake-up is armed before the task runs: a task that opens a box must not stop the
    // timers and receive events that fall due while the box is open.
    tasksChanged();
    const TaskRunning running;
    t();
    return true;
}

// ---- virtual time

VirtualScheduler::VirtualScheduler(QDateTime start) : wallBase_(std::move(start)) {}

QDateTime VirtualScheduler::wallNow() const { return wallBase_.addMSecs(now_); }

void VirtualScheduler::setWallClock(const QDateTime& t) { wallBase_ = t.addMSecs(-now_); }

void VirtualScheduler::advance(std::int64_t ms)
{
    // A task may advance time itself (a scripted answer while a box is open). That nested call runs
    // only up to its own target, as a box closed at that moment would; the outer call then goes on
    // from wherever time got to, so work that follows the box runs after it, not under it.
    const std::int64_t myTarget = now_ + std::max<std::int64_t>(0, ms);
    for (;;) {
        const std::int64_t due = nextDue();
        if (due < 0 || due > myTarget)
            break;
        now_ = std::max(now_, due);
        runOneDue(now_);
    }
    now_ = std::max(now_, myTarget);
}

// ---- real time

QtScheduler::QtScheduler() : timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    epochMs_ = QDateTime::currentMSecsSinceEpoch();
    QObject::connect(timer_, &QTimer::timeout, this, [this] { pump(); });
}

QtScheduler::~QtScheduler() = default;

QDateTime QtScheduler::wallNow() const { return QDateTime::currentDateTime(); }

std::int64_t QtScheduler::monoNow() const
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

void QtScheduler::tasksChanged()
{
    const std::int64_t due = nextDue();
    if (due < 0) {
        timer_->stop();
        return;
    }
    timer_->start(int(std::clamp<std::int64_t>(due - monoNow(), 0, 24 * 3600 * 1000)));
}

void QtScheduler::pump()
{
    // One task per turn of the event loop, so that a modal loop opened by a task keeps pumping.
    if (!runOneDue(monoNow()))
        tasksChanged(); // woke early: wait for the first task again
}
