// Request framing and sending: SendRequest's three branches, opening the port, the traffic log.
#include "link/sending.h"
#include "core/startup.h"
#include "core/utils.h"
#include "link/link.h"
#include "link/linetext.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace {
const QString Stx(QChar(linetext::STX));
const QString Cr(QChar(linetext::CR));
} // namespace

Route DecideRoute(const GateInput& in)
{
    switch (in.kind) {
    case LinkKind::None:
        return in.watchdogRunning ? Route::QueueIdentification : Route::SendNow;
    case LinkKind::HeatingBlock: {
        const bool busy = in.watchdogRunning || in.lastRequestCode != QLatin1String("00");
        if (in.prefix == QLatin1String("z") && (!in.writeReady || busy))
            return Route::QueueWrite;
        // Reads wait for every queued write.
        if (in.prefix == QLatin1String("o") && (!in.readReady || busy || in.writesQueued))
            return Route::QueueRead;
        return Route::SendNow;
    }
    case LinkKind::Thermometer:
        // The thermometer has no outstanding-request code; only the gates and the watchdog hold it back.
        if (in.prefix == QLatin1String("z") && (!in.writeReady || in.watchdogRunning))
            return Route::QueueWrite;
        if (in.prefix == QLatin1String("o") && (!in.readReady || in.watchdogRunning))
            return Route::QueueRead;
        return Route::SendNow;
    }
    return Route::SendNow;
}

QString BuildFrame(LinkKind kind, const QString& prefix, const QString& command, const QString& arg1,
                   const QString& arg2)
{
    switch (kind) {
    case LinkKind::None:
        return Stx + "i" + Cr;
    case LinkKind::HeatingBlock:
        return Stx + prefix + command + arg1 + arg2 + Cr;
    case LinkKind::Thermometer:
        break;
    }
    return Stx + command + arg1 + arg2 + Cr;
}

ClosedGate GateClosedBy(const QString& prefix, const QString& frame)
{
    const QString body = linetext::trimmedLeft(frame);
    const QChar first = body.isEmpty() ? QChar() : body[0];
    if (prefix == QLatin1String("z") || first == u'z')
        return ClosedGate::Write;
    if (prefix == QLatin1String("o") || first == u'o')
        return ClosedGate::Read;
    return ClosedGate::None;
}

bool IsTestPointRead(const QString& frame) { return frame.contains(Stx + "on" + Cr); }

QString DateToDdmmyy(const QDate& date) { return date.toString(QStringLiteral("ddMMyy")); }

// ---------------------------------------------------------------------------------------------------------

QString Link::Text(const QString& section, const QString& key) const
{
    return window ? window->Text(section, key) : key;
}

void Link::showMessage(const QString& text)
{
    if (messageOpen_)
        return; // timers tick on under the box: one link message at a time
    messageOpen_ = true;
    UiServices::current().showMessage(text);
    messageOpen_ = false;
}

void Link::logTraffic(const QString& header, const QString& frame) const
{
    // Header and frame go to the file of the header's minute.
    const QDateTime now = Scheduler::current().wallNow();
    appendTrafficLog("\r\n" + header + fmt::clockStamp(now.time()) + "}" + "\"" + frame + "\"", now);
}

void Link::appendTrafficLog(const QString& piece, const QDateTime& at) const
{
    AppendToFile(TrafficLogName(AppDir, at.isValid() ? at : Scheduler::current().wallNow()), piece);
}

bool Link::IdentificationOutstanding() const
{
    if (!typeKnown())
        return true;
    if (heatingBlock())
        return LastRequestCode == QLatin1String("01") || LastRequestCode == QLatin1String("15");
    return identSentToThermo_;
}

QString Link::PortOpenMessage() const
{
    if (!port)
        return Text("komunikaty", "kom20");
    QString text = Text("komunikaty", "kom20") + port->name();
    if (!port->errorText().isEmpty())
        text += " (" + port->errorText() + ")";
    if (port->openError() == OpenError::PermissionDenied)
        text += "\r\n" + Text(keys::NoPermission.section, keys::NoPermission.key) + " " + port->name();
    return text;
}

bool Link::OpenPort()
{
    if (!port) {
        showMessage(PortOpenMessage());
        return false;
    }
    if (port->isOpen()) {
        if (port->openedWith() == port->settings) {
            showMessage(Text("komunikaty", "kom18") + port->name() + Text("komunikaty", "kom19"));
            return false;
        }
        port->close(); // the settings in use are not the port's settings any more
    }
    if (!port->open()) {
        showMessage(PortOpenMessage());
        return false;
    }
    portLost = false;
    return true;
}

bool Link::ConnectPort()
{
    if (!OpenPort())
        return false;
    tim_TimeOut.setEnabled(true); // its tick sends the identification
    return true;
}

void Link::PortLost()
{
    // Detection opens and closes its ports itself and passes over one that fails.
    if (detection && detection->DetectionRunning())
        return;
    portLost = true;
    // Down within one interval, as on a lost answer; a running watchdog keeps its interval.
    tim_TimeOut.setEnabled(true);
}

bool Link::ensurePortOpen()
{
    if (port && port->isOpen())
        return true;
    if (!port || portHeld_)
        return false;
    if (portLost) {
        // Tried again quietly at every watchdog tick: the status bar already says the link is down.
        if (!port->open())
            return false;
        portLost = false;
        return true;
    }
    return OpenPort();
}

bool Link::SendRequest(const QString& Prefix, const QString& Command, const QString& Arg1, const QString& Arg2,
                       const QString& RequestCode)
{
    const LinkKind kind = heatingBlock() ? LinkKind::HeatingBlock
                          : TypeTh       ? LinkKind::Thermometer
                                         : LinkKind::None;

    if (kind == LinkKind::None) {
        if (DecideRoute({kind, Prefix, WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode,
                         !memBufor_zapisu.isEmpty()}) == Route::QueueIdentification) {
            memBufor_odczytu << Stx + "i" + Cr;
            memBufor_odczytuP << QStringLiteral("15");
            timBufor_odczytu.setEnabled(true);
            return true;
        }
        if (!ensurePortOpen())
            return false; // OpenPort has said why
        const QString frame = BuildFrame(kind, {}, {}, {}, {});
        const QString previousCode = LastRequestCode;
        LastRequestCode = QStringLiteral("01");
        if (!port->write(text::encode(frame))) {
            LastRequestCode = previousCode; // nothing went out, so nothing is awaited
            if (!port->isOpen())
                PortLost();
            return false;
        }
        if (ServiceLogging)
            logTraffic(QStringLiteral("Write to port3: {"), frame);
        // The caller starts the watchdog.
        return true;
    }

    // One message for a port that will not open: OpenPort's (kom16 would only repeat it).
    if (!ensurePortOpen())
        return false;

    switch (DecideRoute({kind, Prefix, WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode,
                         !memBufor_zapisu.isEmpty()})) {
    case Route::QueueWrite:
        // A queued write keeps no code: the pump sends every write with "99".
        memBufor_zapisu << Prefix + Command + Arg1 + Arg2;
        timBufor_zapisu.setEnabled(true);
        return true;
    case Route::QueueRead:
        memBufor_odczytu << Prefix + Command + Arg1 + Arg2;
        memBufor_odczytuP << RequestCode;
        timBufor_odczytu.setEnabled(true);
        return true;
    case Route::SendNow:
    case Route::QueueIdentification:
        break;
    }

    const QString frame = BuildFrame(kind, Prefix, Command, Arg1, Arg2);
    const QString previousCode = LastRequestCode;
    const bool previousTestList = TestListFlag;
    if (kind == LinkKind::HeatingBlock) {
        if (IsTestPointRead(frame))
            TestListFlag = true;
        LastRequestCode = RequestCode;
    }
    if (!port->write(text::encode(frame))) {
        // The link state stays as it was: nothing was sent, so no answer is awaited.
        LastRequestCode = previousCode;
        TestListFlag = previousTestList;
        if (!port->isOpen())
            PortLost(); // the device went away under the write: the watchdog takes the link down
        else
            showMessage(Text("komunikaty", "kom17"));
        return false;
    }
    if (kind == LinkKind::Thermometer)
        identSentToThermo_ = linetext::trimmed(frame) == QLatin1String("i");
    if (ServiceLogging)
        logTraffic(kind == LinkKind::HeatingBlock ? QStringLiteral("Write to Port {") : QStringLiteral("Write to port 2: {"),
                   frame);
    tim_TimeOut.setEnabled(true);
    switch (GateClosedBy(Prefix, frame)) {
    case ClosedGate::Write:
        WriteReady = false;
        break;
    case ClosedGate::Read:
        ReadReady = false;
        break;
    case ClosedGate::None:
        break;
    }
    return true;
}
