#pragma once
// The notice queue: what the program tells on its own (the link, a reply, a batch's end, a timer) waits here and
// is shown from a turn of the scheduler, one box at a time, once no box is open and nothing is being handled.
// A text already on screen or waiting is not queued again; once its box is closed it may come again.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UiServices;

class NoticeQueue {
public:
    explicit NoticeQueue(UiServices& ui);
    ~NoticeQueue();
    NoticeQueue(const NoticeQueue&) = delete;
    NoticeQueue& operator=(const NoticeQueue&) = delete;

    // Queues `text`; `then` runs in the same turn once the box of that text is closed (a question that follows
    // the notice, pumps held until it is read). A text already on screen or waiting takes `then` over.
    void post(const QString& text, std::function<void()> then = {});
    // The texts waiting, first first.
    QStringList waiting() const;
    // The text of the notice on screen, empty when none is.
    QString onScreen() const { return shown_ ? shown_->text : QString(); }
    // Asks for a turn (at once, from the scheduler) when a notice waits.
    void wake();

private:
    struct Notice {
        QString text;
        std::vector<std::function<void()>> then;
    };
    void turn();
    UiServices& ui_;
    std::deque<Notice> waiting_;
    std::optional<Notice> shown_;
    std::uint64_t turnTask_ = 0;
    std::shared_ptr<NoticeQueue*> alive_; // a turn scheduled after the queue is gone does nothing
};
