/*
 * Notices wait in a deque and are shown one at a time from a zero-delay scheduler task. A repeat
 * of a text on screen or waiting merges its continuation into that notice. turn shows the front
 * notice, runs its continuations, then wakes for the next.
 */
#include "platform/notices.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

NoticeQueue::NoticeQueue(UiServices& ui) : ui_(ui), alive_(std::make_shared<NoticeQueue*>(this)) {}

NoticeQueue::~NoticeQueue() = default;

void NoticeQueue::post(const QString& text, std::function<void()> then)
{
    Notice* same = shown_ && shown_->text == text ? &*shown_ : nullptr;
    for (Notice& n : waiting_)
        if (!same && n.text == text)
            same = &n;
    if (!same) {
        waiting_.push_back({text, {}});
        same = &waiting_.back();
    }
    if (then)
        same->then.push_back(std::move(then));
    wake();
}

QStringList NoticeQueue::waiting() const
{
    QStringList out;
    for (const Notice& n : waiting_)
        out << n.text;
    return out;
}

void NoticeQueue::wake()
{
    Scheduler* s = Scheduler::currentOrNull();
    // Without a scheduler nothing is queued; a task still pending is not scheduled twice.
    if (waiting_.empty() || !s || (turnTask_ && s->pending(turnTask_)))
        return;
    turnTask_ = s->schedule(0, [alive = std::weak_ptr<NoticeQueue*>(alive_)] {
        if (const auto q = alive.lock())
            (*q)->turn();
    });
}

void NoticeQueue::turn()
{
    turnTask_ = 0;
    // A box open, or the link, a reply or a batch's end under way: the last box's close or the end of the
    // handling wakes the queue again.
    if (waiting_.empty() || shown_ || ui_.boxesOpen() > 0 || UiServices::holdDepth() > 0)
        return;
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();
    ui_.showNotice(shown_->text);
    // Taken after showNotice returns, so continuations added by repeats posted while the box was
    // open run too.
    const std::vector<std::function<void()>> then = std::move(shown_->then);
    shown_.reset();
    for (const auto& t : then)
        t();
    wake();
}
