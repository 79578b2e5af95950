// The reply parser: a reply line becomes a ReplyCode and a value, and moves the link state on.
#include "link/parser.h"
#include "link/reply_codes.h"
#include "core/appdir.h"
#include "core/utils.h"
#include "link/link.h"
#include "link/linetext.h"
#include "link/receive.h"
#include "link/watchdog.h"
#include "platform/textfile.h"

#include <utility>

using namespace linetext;

namespace {

// 1-based position of the first c, 0 when there is none.
qsizetype pos(const QByteArray& s, char c) { return s.indexOf(c) + 1; }

// The text after the first c up to the end of the line.
QByteArray after(const QByteArray& s, char c) { return s.mid(s.indexOf(c) + 1); }

// A whole number with optional leading blanks (nothing after it), 0..255.
std::optional<int> blockNumber(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    if (i == text.size())
        return std::nullopt;
    int n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        n = n * 10 + (text[i] - '0');
        if (n > 255)
            return std::nullopt;
    }
    return n;
}

// The number after the line's first "k" up to the next terminator.
std::optional<int> blockAfterK(const QByteArray& line, char terminator)
{
    const qsizetype k = line.indexOf('k');
    if (k < 0)
        return std::nullopt;
    const qsizetype t = line.indexOf(terminator, k + 1);
    return blockNumber(line.mid(k + 1, t < 0 ? -1 : t - k - 1));
}

void recognise(ParseOutcome& o, const char* code, QByteArray value)
{
    o.code = QString::fromLatin1(code);
    o.value = std::move(value);
}

// A "Blok" line: reply::BlockLine and the block number.
void blockLine(ParseOutcome& o, const QByteArray& line, char terminator, QByteArray value)
{
    recognise(o, reply::BlockLine, std::move(value));
    if (const auto n = blockAfterK(line, terminator))
        o.currentBlock = *n;
    else
        o.badBlockNumber = true;
}

// A point line of a test or user-calibration list.
bool pointLine(const QByteArray& t)
{
    const qsizetype colon = pos(t, ':');
    return colon >= 1 && colon <= 3 && pos(t, '.') >= 9 && t.size() > 13;
}

// The codes of the reads ("o" requests), which close the read gate until their reply is in: the heating
// block's own groups and the thermometer's letters a block answers "er" to (15 is the identification).
bool IsReadGroup(const QString& g)
{
    bool ok = false;
    const int n = g.toInt(&ok);
    return ok && g.size() == 2 && n >= 2 && n <= 18 && n != 15;
}

void heatingBlock(ParseOutcome& o, const QByteArray& line, const ParserState& s, bool lastLine)
{
    const QByteArray t = trimmed(line);
    const QString& g = s.lastRequestCode;
    const auto endsAtLastLine = [&] {
        if (lastLine)
            o.lastRequestCode = QStringLiteral("00");
    };
    const auto ack = [&](const char* code) {
        recognise(o, code, {});
        o.openWriteGate = true;
        // A read answered this way gets no reply of its own: its gate opens here or never.
        o.openReadGate = IsReadGroup(g);
        o.lastRequestCode = QStringLiteral("00");
    };

    // A short answer ends whatever request was out, before any group reads it as its own data.
    if (t.size() == 2) {
        if (line.contains("nd"))
            return ack(reply::NotDone);
        if (line.contains("er"))
            return ack(reply::Refused);
        if (line.contains("ok"))
            return ack(reply::Ok);
    }

    if (g == QLatin1String("02")) {
        if (line.contains("Numer fabryczny:"))
            recognise(o, reply::Serial, trimmed(after(line, ':')));
        else if (line.contains("Wersja oprogramowania:"))
            recognise(o, reply::Version, trimmed(after(line, ':')));
        else if (line.contains("Data produkcji:"))
            recognise(o, reply::ProductionDate, trimmed(after(line, ':')));
        else if (line.contains("Data serwisu:")) {
            recognise(o, reply::ServiceDate, trimmed(after(line, ':')));
            o.lastRequestCode = QStringLiteral("00");
        }
    } else if (g == QLatin1String("07")) {
        if (t.contains("Blok"))
            blockLine(o, line, CR, line);
        else if (t.contains("Tryb:"))
            recognise(o, reply::Mode, line);
        else if (t.contains("Stan: "))
            recognise(o, reply::State, after(line, ':'));
        else if (t.contains("Blad: "))
            recognise(o, reply::Error, after(line, ':'));
        else if (t.contains("Temp: "))
            recognise(o, reply::SetTempCode, after(line, ':'));
        else if (t.contains("Czas: "))
            recognise(o, reply::SetTimeCode, after(line, ':'));
        else if (t.contains("t = "))
            recognise(o, reply::ActualTemp, after(line, '='));
        else if (t.contains("c = ")) {
            recognise(o, reply::Clock, after(line, '='));
            // The second family's status ends with block 2's clock.
            if (s.typeR7 && s.currentBlock == 2)
                o.lastRequestCode = QStringLiteral("00");
        } else if (line.contains("Buzzer:"))
            recognise(o, reply::Buzzer, trimmed(after(line, ':')));
        else if (t.contains("AC: ")) {
            recognise(o, reply::Mains, after(line, ':'));
            if (s.typeRk)
                o.lastRequestCode = QStringLiteral("00");
        }
    } else if (g == QLatin1String("04")) {
        const qsizetype colon = pos(t, ':');
        if (colon >= 1 && colon <= 3 && !t.contains('.') && (t.contains('m') || t.contains('s')))
            recognise(o, reply::TemperatureTableLine, t);
        endsAtLastLine();
    } else if (g == QLatin1String("06")) {
        const qsizetype colon = pos(t, ':');
        const qsizetype dot = pos(t, '.');
        if (colon >= 1 && colon <= 3 && dot >= 1 && dot <= 7 && !t.contains("A: ") && !t.contains("B: "))
            recognise(o, reply::TimeTableLine, t);
        endsAtLastLine();
    } else if (g == QLatin1String("09") || g == QLatin1String("05")) {
        const bool test = g == QLatin1String("05");
        if (t.contains("Blok")) {
            blockLine(o, line, CR, line);
            o.pointListBlockLine = true;
        } else if (pointLine(t) && s.testListFlag == test) {
            recognise(o, test ? reply::TestPointLine : reply::CalibrationPointLine, line);
        }
        if (!o.badBlockNumber) {
            endsAtLastLine();
            if (test && lastLine)
                o.clearTestListFlag = true;
        }
    } else if (g == QLatin1String("08")) {
        if (t.contains("Blok"))
            blockLine(o, line, CR, line);
        else if (line.contains("Data kalibracji:"))
            recognise(o, reply::CalibrationDate, trimmed(after(line, ':')));
        else if (line.contains("A: "))
            recognise(o, reply::CoefficientA, trimmed(after(line, ':')));
        else if (line.contains("B: ") && t.size() < 13)
            recognise(o, reply::CoefficientB, trimmed(after(line, ':')));
        else if (line.contains("Data wzorcowania:"))
            recognise(o, reply::PointCalibrationDate, trimmed(after(line, ':')));
        else if (const qsizetype colon = pos(line, ':'); colon == 2 || colon == 3)
            recognise(o, reply::CalibrationPoint, t);
        if (!o.badBlockNumber)
            endsAtLastLine();
    } else if (g == QLatin1String("10")) {
        recognise(o, reply::ErrorRegister, t);
        o.lastRequestCode = QStringLiteral("00");
    } else if (g == QLatin1String("03")) {
        if (t.contains("Blok"))
            blockLine(o, line, ':', QByteArray());
        else if (line.contains("Kalibracja liniowa:"))
            recognise(o, reply::LinearId, trimmed(after(line, ':')));
        else if (line.contains("Wzorcowanie fabryczne:"))
            recognise(o, reply::PointId, trimmed(after(line, ':')));
        else if (line.contains("Kalibracja uzytkownika:"))
            recognise(o, reply::CalibrationId, trimmed(after(line, ':')));
        else if (line.contains("Test:"))
            recognise(o, reply::CheckId, trimmed(after(line, ':')));
        else {
            o.value = t;
            o.lastRequestCode = QStringLiteral("00");
        }
        if (!o.badBlockNumber) {
            if (o.value == "000000")
                o.value.clear();
            if (lastLine) {
                o.lastRequestCode = QStringLiteral("00");
                o.clearTestListFlag = true;
            }
        }
    } else {
        // Short answers to any request, and the calibration point lines that come without a group.
        const qsizetype colon = pos(t, ':');
        if (colon >= 1 && colon <= 3 && !t.contains('.') && (t.size() == 6 || t.size() == 7))
            recognise(o, reply::CalibrationPoint, t);
        else if (line.contains(QByteArray(1, STX) + "ok" + CR))
            ack(reply::Ok);
    }
}

QByteArray thermometerReading(const QByteArray& line, const QByteArray& t)
{
    const qsizetype stx = line.indexOf(STX);
    const qsizetype from = stx + 1; // from the start when there is no STX
    const qsizetype etx = line.indexOf(ETX, from);
    QByteArray number = trimmed(line.mid(from, etx < 0 ? -1 : etx - from)).mid(1); // the sign goes
    const qsizetype degree = number.indexOf('\xF8');
    if (degree >= 0)
        number.truncate(degree);
    return (t.startsWith('-') ? QByteArray("-") : QByteArray()) + number;
}

void thermometer(ParseOutcome& o, const QByteArray& line, bool writeOutstanding)
{
    const QByteArray t = trimmed(line);
    if (t.contains("Precision:")) {
        recognise(o, reply::ThPrecision, {});
        o.openWriteGate = true;
    } else if (t.contains("\xF8" "C")) {
        recognise(o, reply::ThReading, thermometerReading(line, t));
    } else if (t.contains("Date of calibration:")) {
        QByteArray d = trimmed(after(t, ':')).left(6);
        if (d == "000000")
            d = "010101";
        recognise(o, reply::ThCalibrationDate, d.mid(4, 2) + "-" + d.mid(2, 2) + "-" + d.mid(0, 2));
    } else if (t.contains("Serial #:")) {
        recognise(o, reply::ThSerial, trimmed(after(t, ':')));
    } else if (t.contains('.') && t.size() < 3) {
        recognise(o, reply::ThDot, ".");
    } else if (t.contains("A=")) {
        recognise(o, reply::ThCoefficients, t);
    } else if (t.contains("Service mode.")) {
        recognise(o, reply::ThServiceMode, t);
    } else if (t.contains("Calibration ..done.")) {
        recognise(o, reply::ThCalibrationDone, {});
        o.openWriteGate = true;
    } else if (t.contains("Factory settings.. restored.")) {
        recognise(o, reply::ThFactoryRestored, {});
        o.openWriteGate = true;
    } else if (t.contains("User mode.")) {
        recognise(o, reply::ThUserMode, {});
        // The answer to a write it would not carry out: without this the write gate stays shut for good.
        if (writeOutstanding) {
            o.openWriteGate = true;
            o.writeRefused = true;
        }
    }
}

} // namespace

const TextKey* ReadNameOfGroup(const QString& group)
{
    static const std::pair<const char*, const TextKey*> names[] = {
        {"02", &keys::ReadServiceData},   {"04", &keys::ReadTemperatureTable}, {"06", &keys::ReadTimeTable},
        {"07", &keys::ReadStatus},        {"05", &keys::ReadTestPoints},       {"09", &keys::ReadCalibrationPoints},
        {"08", &keys::ReadCalibrationData}, {"10", &keys::ReadErrorRegister}};
    for (const auto& [g, key] : names)
        if (group == QLatin1String(g))
            return key;
    return nullptr;
}

bool IsDataLine(const QByteArray& line) { return line.contains(':') || line.contains('='); }

ParseOutcome ClassifyReplyLine(const QByteArray& line, const ParserState& s, bool lastLine)
{
    ParseOutcome o;
    // An identification word counts only while an identification is awaited, and never in a data line: a
    // serial number such as trk0001 must not identify the instrument again (and re-read everything, endlessly),
    // not even when its reply comes late, after the identification was asked.
    if (s.identificationOutstanding && !IsDataLine(line)
        && (s.lastRequestCode == QLatin1String("01") || HasIdentificationWord(line))) {
        const struct { const char* word; ParseOutcome::Type type; } words[] = {
            {"th", ParseOutcome::Type::Th}, {"rk", ParseOutcome::Type::Rk}, {"r7", ParseOutcome::Type::R7}};
        for (const auto& w : words) {
            if (line.contains(w.word)) {
                recognise(o, reply::Identification, w.word);
                o.type = w.type;
                o.lastRequestCode = QStringLiteral("00");
                o.identification = true;
                return o;
            }
        }
        return o; // the identification was awaited and this is none
    }
    if (s.typeRk || s.typeR7)
        heatingBlock(o, line, s, lastLine);
    else if (s.typeTh)
        thermometer(o, line, s.writeOutstanding);
    if (o.recognised() && !o.badBlockNumber && o.value == "00.00.00")
        o.value = "01.01.01";
    return o;
}

// ---------------------------------------------------------------------------------------------------------

bool Link::ParseReply(const QByteArray& Line, QString& ReplyCode, QString& Value, bool LastLine)
{
    ReplyCode = QStringLiteral("0000");
    const bool identificationAwaited = IdentificationOutstanding();
    const ParseOutcome o = ClassifyReplyLine(
        Line,
        {LastRequestCode, TypeTh, TypeRk, TypeR7, TestListFlag, CurrentBlock, identificationAwaited, !WriteReady},
        LastLine);
    if (o.recognised()) {
        ReplyCode = o.code;
        Value = text::decode(o.value);
    }

    // Whatever the window's part raises stops the parser's work here: the line counts as it was
    // recognised, the rest of the reply goes on.
    try {
        switch (o.type) {
        case ParseOutcome::Type::Keep:
            break;
        case ParseOutcome::Type::Th:
        case ParseOutcome::Type::Rk:
        case ParseOutcome::Type::R7:
            TypeTh = o.type == ParseOutcome::Type::Th;
            TypeRk = o.type == ParseOutcome::Type::Rk;
            TypeR7 = o.type == ParseOutcome::Type::R7;
            break;
        }
        if (o.identification)
            identSentToThermo_ = false;
        if (o.currentBlock) {
            CurrentBlock = *o.currentBlock;
            if (o.pointListBlockLine) {
                // The list moves from block 1 to block 2 of the second family.
                if (PreviousBlock == 1 && CurrentBlock == 2 && TypeR7 && window)
                    window->TellRead(LastRequestCode == QLatin1String("05")
                                         ? LinkWindow::ReadNews::TestPointsLeftBlock1
                                         : LinkWindow::ReadNews::CalibrationPointsLeftBlock1);
                PreviousBlock = CurrentBlock;
            }
        }
        // The batch of the request a short answer ends: "nd" is applied by the dispatcher, after this.
        const bool refusal =
            o.code == QLatin1String(reply::NotDone) || o.code == QLatin1String(reply::Refused) || o.writeRefused;
        if (refusal)
            answeredTag_ = outstandingTag_;
        if (o.code == QLatin1String(reply::Refused) || o.code == QLatin1String(reply::Ok))
            writeAnswered(o.code == QLatin1String(reply::Refused));
        if (o.identification && detection && port)
            detection->PortFound(port->name()); // nothing looks for a port again behind the live link
        if (o.lastRequestCode)
            LastRequestCode = *o.lastRequestCode;
        if (o.openWriteGate)
            WriteReady = true;
        if (o.openReadGate)
            ReadReady = true;
        if (o.clearTestListFlag)
            TestListFlag = false;

        if (!o.recognised()) {
            // A late reply in front of the identification's answer: only logged, the answer may still come
            // (the watchdog ends the wait).
            if (identificationAwaited)
                logUnrecognised(Line);
            else
                unrecognisedLine(Line);
            return false;
        }
        if (o.badBlockNumber)
            return true; // passed on, but the link state is not moved on by it
        tim_TimeOut.setEnabled(false);
        if (window)
            window->ReplyRecognised();
        showState(LinkState::Up);
        if (o.writeRefused) {
            batchEvent(LinkEvent::AnsweredUserMode, answeredTag_, Text(keys::WriteRefused));
            requestMessage(answeredTag_, Text(keys::WriteRefused));
        }
    } catch (...) {
        return o.recognised();
    }
    return true;
}

void Link::logUnrecognised(const QByteArray& line) const
{
    AppendToFile(LogDir(AppDir) + "!pyt!.txt",
                 "\r\ntekst: \"" + text::decode(line) + "\"\r\nnr_pytania: " + LastRequestCode);
}

void Link::unrecognisedLine(const QByteArray& line)
{
    const bool endsIdentificationRead = batchRunning() && batchTag_ == identificationReadTag_;
    if (BacksOff(identificationReadFailures_)) {
        backedOffLine(line, endsIdentificationRead);
        return;
    }
    if (endsIdentificationRead)
        ++identificationReadFailures_;
    showState(LinkState::Unrecognised);
    TypeRk = TypeR7 = TypeTh = false;
    logUnrecognised(line);
    LastRequestCode = QStringLiteral("00");
    memBufor_odczytu.clear();
    memBufor_odczytuP.clear();
    // The reads of a running batch went with the queue: it cannot complete.
    batchEvent(LinkEvent::GarbledLine, 0);
    tim_OdczytTemperatury.setEnabled(false);
    ReceiveBuffer.clear();
    // The identification runs under the watchdog, so a lost answer to it brings the link down and back.
    const bool was = std::exchange(unbatched_, true);
    const bool sent = RequestIdentification();
    unbatched_ = was;
    if (sent)
        tim_TimeOut.setEnabled(true);
}

void Link::backedOffLine(const QByteArray& line, bool endsIdentificationRead)
{
    // The same line on every read would otherwise identify, read and fail again without end: the read ends
    // here, the link stays up and polled, and the identification waits.
    const TextKey* name = ReadNameOfGroup(LastRequestCode);
    const QString readName = name ? Text(*name) : linetext::trimmed(lastFrame_);
    logUnrecognised(line);
    // Nothing is awaited any more, or the gates would stay shut with no watchdog to open them.
    LastRequestCode = QStringLiteral("00");
    WriteReady = true;
    ReadReady = true;
    tim_TimeOut.setEnabled(false);
    ReceiveBuffer.clear();
    const QString shown = text::decode(trimmed(line));
    const QString notice = Text(keys::LineEndedRead) + " " + readName + ".\r\n\"" + shown + "\"";
    const bool batchCarriesIt = batchRunning() && !endsIdentificationRead;
    const bool repeated = shown == backOffLine_;
    backOffLine_ = shown;
    if (batchRunning()) {
        // The identification's read is told by the notice below, once per line; a user's read by its owner.
        outcomeTold_ = !batchCarriesIt;
        batchEvent(LinkEvent::GarbledLine, 0, batchCarriesIt ? notice : QString());
    }
    if (endsIdentificationRead) {
        backOffTimer_.setInterval(BackOffDelayMs(identificationReadFailures_ - 2));
        backOffTimer_.setEnabled(true);
        ++identificationReadFailures_;
    }
    if (!batchCarriesIt && !repeated)
        showMessage(notice);
}
