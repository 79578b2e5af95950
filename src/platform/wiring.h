#pragma once
// A fault in how the program is put together: a control looked up by a name nobody built, a call between areas
// that nobody wired. Never ignored: it is logged as an error and told to the handler, which the test programs
// turn into a failure of the test that caused it.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

void WiringFault(const QString& what);
// Told of every wiring fault (after it is logged). A function, not a static member, so that a test program may
// set it from a static initializer.
std::function<void(const QString& what)>& wiringFaultHandler();

// The names of the calls that are not set, given as name, call, name, call, ...
inline QStringList UnwiredCalls() { return {}; }
template <typename F, typename... Rest>
QStringList UnwiredCalls(const char* name, const F& call, const Rest&... rest)
{
    QStringList out = UnwiredCalls(rest...);
    if (!call)
        out.prepend(QString::fromLatin1(name));
    return out;
}
// Reports each unset call of an area as a wiring fault.
void RequireWired(const char* area, const QStringList& unwired);
