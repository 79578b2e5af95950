#pragma once
// One scheduler runs every timer and every serial receive event, on the GUI thread.
// The program never reads the system time directly: it asks the scheduler.
#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

class Scheduler {
public:
    using TaskId = std::uint64_t;
    using Task = std::function<void()>;

    virtual ~Scheduler();

    // Wall clock: date and time of day with milliseconds.
    virtual QDateTime wallNow() const = 0;
    // Monotonic milliseconds since the scheduler started.
    virtual std::int64_t monoNow() const = 0;

    // Runs task once, delayMs from now (0: as soon as the loop gets to it).
    TaskId schedule(std::int64_t delayMs, Task task);
    TaskId scheduleAt(std::int64_t monoDue, Task task);
    void cancel(TaskId id);
    bool pending(TaskId id) const;
    std::size_t pendingCount() const { return tasks_.size(); }

    // The scheduler the program runs on; set by whoever builds the program (main or a test).
    static Scheduler& current();
    static void setCurrent(Scheduler* s);
    static Scheduler* currentOrNull();
    // Tasks of any scheduler on the stack now (a task that opens a box lets more run inside it).
    static int taskDepth();

protected:
    // Runs the earliest task when it is due at or before `upTo`; false when none was due.
    // The next wake-up is armed (tasksChanged) before the task runs. Re-entrant: a task may open a
    // modal loop that runs more.
    bool runOneDue(std::int64_t upTo);
    std::int64_t nextDue() const; // -1 when nothing is scheduled
    virtual void tasksChanged() {}

private:
    struct Key {
        std::int64_t due;
        TaskId seq;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    std::map<Key, Task> tasks_;
    std::map<TaskId, Key> index_;
    TaskId nextId_ = 1;
};

// Virtual time for tests: nothing moves until advance() is called.
class VirtualScheduler : public Scheduler {
public:
    explicit VirtualScheduler(QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0)));
    QDateTime wallNow() const override;
    std::int64_t monoNow() const override { return now_; }

    // Moves time forward by ms, running what falls due in time order.
    void advance(std::int64_t ms);
    // Moves time without running anything, as a handler that keeps the loop busy would.
    void stall(std::int64_t ms) { now_ += ms; }
    // Sets the wall clock (the monotonic clock keeps going).
    void setWallClock(const QDateTime& t);

private:
    std::int64_t now_ = 0;
    QDateTime wallBase_;
};

// The real driver: pumped by the Qt event loop, on the real clocks.
class QtScheduler : public QObject, public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QDateTime wallNow() const override;
    std::int64_t monoNow() const override;

protected:
    void tasksChanged() override;

private:
    void pump();
    QTimer* timer_;
    std::int64_t epochMs_;
};

// Makes a scheduler current for its lifetime.
class SchedulerScope {
public:
    explicit SchedulerScope(Scheduler& s) : prev_(Scheduler::currentOrNull()) { Scheduler::setCurrent(&s); }
    ~SchedulerScope() { Scheduler::setCurrent(prev_); }
private:
    Scheduler* prev_;
};
