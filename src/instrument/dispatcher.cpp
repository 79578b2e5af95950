/*
 * Keeps one handler per reply code in a sorted map: add registers it, find looks a code up and
 * codes lists them in key order.
 */
#include "instrument/dispatcher.h"

void ReplyDispatcher::add(const QString& code, Handler handler)
{
    // emplace leaves an existing entry untouched, so the first handler stays and the repeated code
    // is recorded.
    if (!handlers_.emplace(code, std::move(handler)).second)
        duplicates_.push_back(code);
}

void ReplyDispatcher::addNoAction(std::initializer_list<const char*> codes)
{
    for (const char* c : codes)
        add(QString::fromLatin1(c), [](const QString&, bool) {});
}

const ReplyDispatcher::Handler* ReplyDispatcher::find(const QString& code) const
{
    const auto it = handlers_.find(code);
    return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<QString> ReplyDispatcher::codes() const
{
    std::vector<QString> out;
    for (const auto& [code, handler] : handlers_)
        out.push_back(code);
    return out;
}
