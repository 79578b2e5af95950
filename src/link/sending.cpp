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

QString LoggedFrame(const QString& frame, const QString& secret)
{
    const QString code = linetext::trimmed(secret);
    if (code.isEmpty() || linetext::trimmed(frame) != code)
        return frame;
    // A mask of its own length would still tell how long the code is.
    return Stx + QStringLiteral("********") + Cr;
}

QString DateToDdmmyy(const QDate& date) { return date.toString(QStringLiteral("ddMMyy")); }

// ---------------------------------------------------------------------------------------------------------

QString Link::Text(const QString& section, const QString& key) const
{
    return window ? window->Text(section, key) : key;
}

void Link::showMessage(const QString& text)
{
    // Timers tick on under a box: a message raised meanwhile waits in the notice queue for it to close.
    UiServices::current().showMessage(text);
}

void Link::logTraffic(const QString& header, const QString& frame) const
{
    // Header and frame go to the file of the header's minute.
    const QDateTime now = Scheduler::current().wallNow();
    appendTrafficLog("\r\n" + header + fmt::clockStamp(now.time()) + "}" + "\"" + LoggedFrame(frame, accessCode_) + "\"",
                     now);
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
        return Text(keys::kom20);
    QString text = Text(keys::kom20) + port->name();
    if (!port->errorText().isEmpty())
        text += " (" + port->errorText() + ")";
    if (port->openError() == OpenError::PermissionDenied)
        text += "\r\n" + Text(keys::NoPermission) + " " + port->name();
    return text;
}

void Link::requestMessage(int tag, const QString& text)
{
    if (batchRunning() && tag == batchTag_)
        return; // the batch's failure carries it; its owner tells the user
    showMessage(text);
}

bool Link::openPort(QString& why, bool keepsLink)
{
    if (!port) {
        why = PortOpenMessage();
        return false;
    }
    if (port->isOpen()) {
        if (port->openedWith() == port->settings) {
            why = Text(keys::kom18) + port->name() + Text(keys::kom19);
            return false;
        }
        port->close(); // the settings in use are not the port's settings any more
    }
    if (!port->open()) {
        why = PortOpenMessage();
        return false;
    }
    portEvent(PortEvent::Opened);
    if (!keepsLink) {
        // Whoever is on the line now is not known: nothing counts as live and nothing but the identification
        // goes out (the running watchdog holds every other request back) until it is answered.
        Online = false;
        OnlineB2 = false;
        tim_TimeOut.setEnabled(true);
    }
    return true;
}

bool Link::OpenPort()
{
    QString why;
    if (openPort(why))
        return true;
    showMessage(why);
    return false;
}

bool Link::ConnectPort()
{
    if (mode_ == LinkMode::Detecting)
        return false; // detection has the port until it hits or ends
    if (!OpenPort())
        return false;
    // Connected by hand: nothing looks for a port again behind this one.
    if (detection)
        detection->PortFound(port->name());
    return true;
}

bool Link::ensurePortOpen(int tag)
{
    const PortRights rights = RightsOf(mode_);
    if (port && port->isOpen() && rights.linesAccepted)
        return true;
    if (!rights.requestsOpenPort) {
        // Detection, the setup dialog, the lost port's retry or the user's close has it: the request cannot
        // go. The user's own request is told why; the polls, the watchdog and the pumps stay quiet (the status
        // bar says the link is down).
        const QString why = Text(keys::kom16) + portName();
        batchEvent(LinkEvent::NotOpened, tag, why);
        if (!unbatched_ && !pumpSending_)
            requestMessage(tag, why);
        return false;
    }
    QString why;
    if (openPort(why))
        return true;
    batchEvent(LinkEvent::NotOpened, tag, why);
    requestMessage(tag, why); // one message for a port that will not open (kom16 would only repeat it)
    return false;
}

bool Link::SendRequest(const QString& Prefix, const QString& Command, const QString& Arg1, const QString& Arg2,
                       const QString& RequestCode)
{
    const int tag = issuingTag();
    // Only the owner's own writes carry its label, not a read one of its replies asks for.
    return SendTagged(Prefix, Command, Arg1, Arg2, RequestCode, tag,
                      tag && tag == openTag_ ? issuingLabel_ : QString());
}

bool Link::SendTagged(const QString& Prefix, const QString& Command, const QString& Arg1, const QString& Arg2,
                      const QString& RequestCode, int tag, const QString& label)
{
    // A request of a batch that has failed for good does not go: nothing follows a failed batch.
    if (tag && (tag != batchTag_ || failedAtOnce_))
        return false;
    const LinkKind kind = heatingBlock() ? LinkKind::HeatingBlock
                          : TypeTh       ? LinkKind::Thermometer
                                         : LinkKind::None;
    const auto queueRead = [&](const QString& line, const QString& code) {
        syncTags();
        memBufor_odczytu << line;
        memBufor_odczytuP << code;
        readTags_ << tag;
        timBufor_odczytu.setEnabled(true);
        return true;
    };

    if (kind == LinkKind::None) {
        if (DecideRoute({kind, Prefix, WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode,
                         !memBufor_zapisu.isEmpty()}) == Route::QueueIdentification)
            return queueRead(Stx + "i" + Cr, QStringLiteral("15"));
        if (!ensurePortOpen(tag))
            return false; // the message is routed already
        const QString frame = BuildFrame(kind, {}, {}, {}, {});
        const QString previousCode = LastRequestCode;
        LastRequestCode = QStringLiteral("01");
        if (!writeFrame(frame, tag)) {
            LastRequestCode = previousCode; // nothing went out, so nothing is awaited
            return false;
        }
        if (ServiceLogging)
            logTraffic(QStringLiteral("Write to port3: {"), frame);
        // The caller starts the watchdog.
        return true;
    }

    if (!ensurePortOpen(tag))
        return false;

    switch (DecideRoute({kind, Prefix, WriteReady, ReadReady, tim_TimeOut.Enabled(), LastRequestCode,
                         !memBufor_zapisu.isEmpty()})) {
    case Route::QueueWrite:
        // A queued write keeps no code: the pump sends every write with "99".
        syncTags();
        memBufor_zapisu << Prefix + Command + Arg1 + Arg2;
        writeTags_ << tag;
        writeLabels_ << label;
        timBufor_zapisu.setEnabled(true);
        return true;
    case Route::QueueRead:
        return queueRead(Prefix + Command + Arg1 + Arg2, RequestCode);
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
    if (!writeFrame(frame, tag, label)) {
        // The link state stays as it was: nothing was sent, so no answer is awaited.
        LastRequestCode = previousCode;
        TestListFlag = previousTestList;
        return false;
    }
    if (kind == LinkKind::Thermometer)
        identSentToThermo_ = linetext::trimmed(frame) == QLatin1String("i");
    if (kind == LinkKind::HeatingBlock && RequestCode == QLatin1String("07"))
        statusSlot_ = slotNow();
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

bool Link::writeFrame(const QString& frame, int tag, const QString& label)
{
    lastFrame_ = frame;
    writing_ = true;
    lostWhileWriting_ = false;
    const bool written = port->write(text::encode(frame));
    writing_ = false;
    if (written && !lostWhileWriting_) {
        outstandingTag_ = tag;
        outstandingLabel_ = label;
        return true;
    }
    // The request did not go: it fails its batch, and the link goes down as for a lost port.
    const bool vanished = lostWhileWriting_ || !port->isOpen();
    lostWhileWriting_ = false;
    batchEvent(LinkEvent::WriteFailed, tag, Text(keys::kom17));
    // The device is there but would not take it: the user is told of a request of theirs; the polls and
    // the watchdog's retry stay quiet (the status bar says the link is down).
    if (!vanished && !unbatched_)
        requestMessage(tag, Text(keys::kom17));
    portWentAway();
    return false;
}
