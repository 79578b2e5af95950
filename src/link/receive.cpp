// The receive path: received characters collect in ReceiveBuffer, are cut into reply lines, parsed and
// handed to the dispatcher.
#include "link/receive.h"
#include "core/appdir.h"
#include "core/startup.h"
#include "core/utils.h"
#include "link/link.h"
#include "link/linetext.h"
#include "link/reply_codes.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "platform/wholefile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopedValueRollback>

using namespace linetext;

qsizetype ReplyLineLength(const QByteArray& buffer)
{
    const qsizetype cr = buffer.indexOf(CR);
    if (cr < 0)
        return 0;
    qsizetype end = cr + 1;
    // Only blanks and control characters follow a line into it, so a line without LF keeps the next
    // line's first character where it belongs.
    for (int k = 0; k < 5 && end < buffer.size() && isBlankOrControl(buffer[end]); ++k)
        ++end;
    return end;
}

qsizetype FindReplyEnd(QByteArray& buffer, bool thermometerStyle)
{
    if (!thermometerStyle)
        return buffer.indexOf(ETX);
    const qsizetype cr = buffer.indexOf(CR);
    if (cr < 0)
        return -1;
    buffer.insert(cr, ETX);
    return cr;
}

void BoundReceiveBuffer(QByteArray& buffer)
{
    if (buffer.size() > MaxReceiveBuffer)
        buffer.remove(0, buffer.size() - MaxReceiveBuffer);
}

bool IsShortWriteAnswer(const QByteArray& reply)
{
    for (const char* a : {"ok", "er", "nd"})
        if (reply.contains(QByteArray(1, STX) + a + CR))
            return true;
    return false;
}

bool IsLastLine(const QByteArray& line) { return trimmedLeft(line).contains(ETX); }

QByteArray ParserText(const QByteArray& line)
{
    const QByteArray rsr = QByteArray("r") + STX + "r";
    QByteArray out = line;
    while (out.contains(rsr))
        out.replace(rsr, "");
    out.replace(QByteArray(1, STX) + "r", "");
    out.replace(QByteArray("r") + STX, "");
    return out;
}

bool HasIdentificationWord(const QByteArray& text)
{
    return text.contains("th") || text.contains("rk") || text.contains("r7");
}

QString RefusalNote(const QString& bufferText, const QString& code, const QString& value, bool lastLine)
{
    return bufferText + " (k:" + code + ",w:" + value + ",o:" + (lastLine ? "ost" : "nie ost") + ")";
}

bool WriteRefusalNote(const QString& dir, const QString& note, int start)
{
    // A new name every time: an earlier note of this run is never overwritten.
    constexpr int Names = 99999;
    for (int k = 0; k < Names; ++k) {
        const QString path = dir + "!error" + QString::number((start + k) % Names) + ".log";
        if (QFileInfo::exists(path) || IsSymLinkName(path))
            continue;
        // Whole or not at all; a note the folder cannot take is lost, the link goes on.
        return WriteWholeFile(path, text::encode(note));
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------

void Link::attachPort(SerialPort* p)
{
    if (port && port != p) {
        port->OnRxChar = nullptr;
        port->OnLost = nullptr;
    }
    port = p;
    if (port) {
        port->OnRxChar = [this](int count) { portRxChar(count); };
        port->OnLost = [this] { PortLost(); };
    }
}

void Link::portRxChar(int /*Count*/)
{
    if (!port)
        return;
    const QByteArray chunk = port->readAll();
    ReceiveBuffer += chunk;
    BoundReceiveBuffer(ReceiveBuffer);
    if (ServiceLogging)
        appendTrafficLog(text::decode(chunk));
    tmrZajmijSieTekstem.setEnabled(true); // a running timer keeps its interval
}

void Link::tmrZajmijSieTekstemTimer()
{
    tmrZajmijSieTekstem.setEnabled(false);
    AssembleReplyLines();
}

void Link::DropPartialReply() { ReceiveBuffer.clear(); }

void Link::saveRefusalNote() const
{
    WriteRefusalNote(LogDir(AppDir), mem_err, int(QRandomGenerator::global()->bounded(99999)));
}

void Link::AssembleReplyLines()
{
    Handling handling(*this);
    if (mode_ != LinkMode::Detecting && !RightsOf(mode_).linesAccepted) {
        ReceiveBuffer.clear(); // the port is not the link's: nothing of it may count
        return;
    }
    if (!TypeTh)
        ReceiveBuffer.replace("#", "");
    if (!ReceiveBuffer.contains(ETX) && !ReceiveBuffer.contains(CR))
        return; // wait for more characters

    if (mode_ == LinkMode::Detecting) {
        // Only an identification word counts; anything else waits for the next pass to empty it.
        if (HasIdentificationWord(ReceiveBuffer)) {
            portEvent(PortEvent::DetectionHit);
            tim_TimeOut.setEnabled(true); // its tick sends the identification through the request path
            if (ReceiveBuffer.contains("th"))
                TypeTh = true;
            ReceiveBuffer.clear();
            if (detection)
                detection->DetectionHit();
        }
        return;
    }

    const bool thermometerStyle = typeKnown() && Online ? thermometer() : ReceiveBuffer.contains("th");
    const qsizetype end = FindReplyEnd(ReceiveBuffer, thermometerStyle);
    if (end < 0) {
        // A reply in progress stays until its ETX arrives; it goes when the watchdog ticks, and the
        // buffer's bound keeps noise without an end from growing meanwhile.
        return;
    }

    try {
        if (!IsShortWriteAnswer(ReceiveBuffer.left(end + 1)))
            ReadReady = true;
        QString code, value;
        while (ReceiveBuffer.contains(CR)) {
            // The line leaves the buffer before it is applied: a modal box in the dispatcher lets further
            // characters in, and a nested pass must start after this line.
            const QByteArray line = ReceiveBuffer.left(ReplyLineLength(ReceiveBuffer));
            const QByteArray rest = ReceiveBuffer.mid(line.size());
            ReceiveBuffer = trimmedLeft(rest);
            // Blanks and controls beyond the line's own belong to neither line, but a note shows them.
            const QByteArray between = rest.left(rest.size() - ReceiveBuffer.size());
            const bool lastLine = IsLastLine(line);
            if (!ParseReply(ParserText(line), code, value, lastLine))
                continue;
            // What the reply's handlers ask for belongs to the batch of the request it answers.
            const QScopedValueRollback replyOf(replyTag_, outstandingTag_);
            // The batch the identification's set-up begins is the identification's read.
            const QScopedValueRollback identifying(applyingIdentification_, code == QLatin1String(reply::Identification));
            if (window && !window->ApplyReply(code, value, lastLine)) {
                mem_err = RefusalNote(text::decode(line + between + ReceiveBuffer), code, value, lastLine);
                saveRefusalNote();
            }
        }
    } catch (...) {
        // Whatever went wrong, the rest of this text is not trusted.
        ReceiveBuffer.clear();
        saveRefusalNote();
    }
}
