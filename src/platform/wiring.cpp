/*
 * Logs each wiring fault with qCritical and then passes it to the handler, if one is set;
 * RequireWired reports one fault for each unwired name it is given.
 */
#include "platform/wiring.h"

#include <QtGlobal>

std::function<void(const QString&)>& wiringFaultHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

void WiringFault(const QString& what)
{
    qCritical("wiring fault: %s", qPrintable(what));
    if (const auto& handler = wiringFaultHandler())
        handler(what);
}

void RequireWired(const char* area, const QStringList& unwired)
{
    for (const QString& name : unwired)
        WiringFault(QString::fromLatin1(area) + ": the call " + name + " is not wired");
}
