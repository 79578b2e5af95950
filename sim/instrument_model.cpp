/*
 * Simulates a heating-block instrument or a thermometer answering serial requests on virtual time.
 * answer first moves the clock on with advanceTo, then passes the body to the block or thermometer
 * dialogue. Block reads ("o" plus a letter) format the model's tables as STX/ETX-framed line
 * groups. Block writes ("z" plus a letter) go through applyWrite, which checks them and answers
 * "ok", "er" or "nd". Time only moves forward: stepBlock takes each block through heating, holding
 * and ended, and the thermometer's sensor drifts along a fixed pseudo-random sequence. simHexFloat
 * and simHexFloatValue convert between doubles and the thermometer's eight-hex-digit numbers.
 */
#include "instrument_model.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace {

// Strict whole number: an optional "-" and digits, nothing else.
std::optional<int> wholeNumber(const QString& s)
{
    // The nine-character limit keeps the value within int: nine digits are at most 999999999, and
    // a leading "-" leaves eight.
    if (s.isEmpty() || s.size() > 9)
        return std::nullopt;
    // i skips a leading "-", so a lone "-" is left with no digits and is rejected.
    int i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return std::nullopt;
    int v = 0;
    for (int k = i; k < s.size(); ++k) {
        if (!s[k].isDigit())
            return std::nullopt;
        v = v * 10 + s[k].digitValue();
    }
    return i ? -v : v;
}

// A row or point index on the wire: one hexadecimal digit.
int hexRow(QChar c)
{
    bool ok = false;
    // Base 16 accepts 0-9 and a-f in either case, giving 0 to 15, which is always a valid row
    // index for Rows = 16. Anything else gives -1, and callers treat that as an error.
    const int v = QString(c).toInt(&ok, 16);
    return ok ? v : -1;
}

// ddmmyy, two-digit year from 2000; "000000" is no date (a null QDate).
std::optional<QDate> ddmmyy(const QString& s)
{
    // Only six unsigned digits pass. For example, "151126" gives day 15, month 11, year 2026.
    if (s.size() != 6 || !wholeNumber(s) || s[0] == '-')
        return std::nullopt;
    // This check comes before the QDate is built, because day 0 of month 0 would fail the validity
    // check and be rejected.
    if (s == "000000")
        return QDate();
    const QDate d(2000 + s.mid(4, 2).toInt(), s.mid(2, 2).toInt(), s.left(2).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// HHMM; 9960 is continuous operation.
std::optional<InstrumentModel::TimeRow> hhmm(const QString& s)
{
    // "0130" gives 1 h 30 min. "9960" passes despite 60 minutes because it means continuous
    // operation. Hours are not limited.
    if (s.size() != 4 || !wholeNumber(s) || s[0] == '-')
        return std::nullopt;
    InstrumentModel::TimeRow t;
    t.hours = s.left(2).toInt();
    t.minutes = s.mid(2).toInt();
    if (t.minutes > 59 && !t.continuous())
        return std::nullopt;
    return t;
}

// Text the instrument keeps and shows again: no control characters.
bool printable(const QString& s)
{
    // Rejects any code unit below 0x20. A stored CR or LF would otherwise split a reply line when
    // blockReply joins lines with CR LF.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x20; });
}

// Any character other than yes or no gives nullopt, and callers reject the request.
std::optional<bool> flag(QChar c, char yes, char no)
{
    if (c == QChar(yes))
        return true;
    if (c == QChar(no))
        return false;
    return std::nullopt;
}

// For example, 15 Jan 2024 gives "15.01.24"; a null date shows as "00.00.00".
QString dotDate(const QDate& d) { return d.isValid() ? d.toString("dd.MM.yy") : QStringLiteral("00.00.00"); }

QString twoDigits(int v) { return QString::number(v).rightJustified(2, '0'); }

// Turns minutes into "hh.mm", so 90 gives "01.30".
QString clockText(int minutes) { return twoDigits(minutes / 60) + "." + twoDigits(minutes % 60); }

} // namespace

// ---- number text of the thermometer

QString simHexFloat(double value)
{
    // Zero, infinity and NaN all become "00000000", which simHexFloatValue reads back as 0.
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("00000000");
    int e = 0;
    const double m = std::frexp(std::fabs(value), &e); // 0.5 <= m < 1
    // The 24-bit significand lies between 2^23 and 2^24. Rounding can reach 2^24 exactly, so it is
    // renormalised to 2^23 with the exponent raised by one.
    auto s = static_cast<std::uint32_t>(std::nearbyint(std::ldexp(m, 24)));
    if (s == (1u << 24)) {
        s = 1u << 23;
        ++e;
    }
    // value = s * 2^(e-24) = s * 2^(exponent-150), the same scale simHexFloatValue uses (e - 127 -
    // 23).
    const int exponent = e + 126;
    if (exponent < 1 || exponent > 255)
        return QStringLiteral("00000000"); // out of the instrument's range: it keeps zero
    // Positive values drop the leading 2^23 bit, leaving a field below 2^23; negative values keep
    // it, so a field of 2^23 or more reads as negative. Worked example: 1.0 has m = 0.5 and e = 1,
    // so s = 2^23 and exponent = 0x7F, giving "7F000000". -1.0 gives "7F800000".
    const std::uint32_t field = value < 0 ? s : s - (1u << 23);
    return QString("%1%2").arg(exponent, 2, 16, QChar('0')).arg(field, 6, 16, QChar('0')).toUpper();
}

std::optional<double> simHexFloatValue(const QString& text)
{
    bool ok1 = false, ok2 = false;
    if (text.size() != 8)
        return std::nullopt;
    const int e = text.left(2).toInt(&ok1, 16);
    const std::uint32_t f = text.mid(2).toUInt(&ok2, 16);
    if (!ok1 || !ok2)
        return std::nullopt;
    // An exponent byte of 0 means zero, whatever the field holds.
    if (e == 0)
        return 0.0;
    const bool negative = f >= (1u << 23);
    // Reverses the sign rule: "7F800000" has f = 2^23, so it is negative, and 2^23 * 2^-23 gives
    // -1.
    const double significand = negative ? f : f + (1u << 23);
    return (negative ? -1.0 : 1.0) * std::ldexp(significand, e - 127 - 23);
}

// ---- model

InstrumentModel::InstrumentModel(InstrumentKind kind) : kind_(kind)
{
    // A small programme: six set temperatures and five set times, the first ones fixed.
    const int t[] = {37, 50, 65, 95, 100, 120};
    // Rows 0 to 5 are in use and rows 0 and 1 are fixed. Rows 6 to 15 keep the defaults: value 0,
    // not in use.
    for (int r = 0; r < 6; ++r)
        temps[r] = {t[r], true, r < 2};
    // The rows are 10 min and 30 min (both fixed), 1 h, 2 h, and continuous 99:60. Rows 5 to 15
    // stay 00:00 and not in use.
    const TimeRow tm[] = {{0, 10, true, true}, {0, 30, true, true}, {1, 0, true, false},
                          {2, 0, true, false}, {99, 60, true, false}};
    for (int r = 0; r < 5; ++r)
        times[r] = tm[r];
    // Both blocks are set up even when blockCount is 1.
    for (auto& b : blocks) {
        b.actual = ambient;
        b.linearCalDate = QDate(2024, 1, 15);
        b.factoryCalDate = QDate(2024, 1, 10);
        b.standardIds[0] = "WZ0001";
        b.standardIds[1] = "WZ0002";
        // Calibration points are in tenths, so 37 degrees gives 370; rows with no temperature get
        // 0.
        for (int r = 0; r < Rows; ++r)
            b.measured[r] = temps[r].value * 10;
    }
    thermo.calDate = QDate(2024, 1, 15);
}

int InstrumentModel::blockCount() const
{
    // The thermometer has no blocks, so every loop over blockCount does nothing for it.
    switch (kind_) {
    case InstrumentKind::FirstFamily:
        return 1;
    case InstrumentKind::SecondFamily:
        return 2;
    case InstrumentKind::Thermometer:
        break;
    }
    return 0;
}

QByteArray InstrumentModel::identificationWord() const
{
    switch (kind_) {
    case InstrumentKind::FirstFamily:
        return "rk";
    case InstrumentKind::SecondFamily:
        return "r7";
    case InstrumentKind::Thermometer:
        break;
    }
    return "th";
}

// Each line is sent as Latin-1 followed by CR LF, all inside STX ... ETX. An empty list yields
// just STX ETX.
QByteArray InstrumentModel::blockReply(const QStringList& lines)
{
    QByteArray out(1, STX);
    for (const QString& l : lines)
        out += l.toLatin1() + CR + LF;
    out += ETX;
    return out;
}

// A thermometer reply is a single line and has no ETX.
QByteArray InstrumentModel::thermoLine(const QByteArray& text) { return STX + text + CR + LF; }

QByteArray InstrumentModel::answer(const QByteArray& body, std::int64_t nowMs)
{
    // Time is advanced before the request is read, so status and clock lines reflect nowMs.
    advanceTo(nowMs);
    const QString text = QString::fromLatin1(body);
    return kind_ == InstrumentKind::Thermometer ? thermoAnswer(text) : blockAnswer(text);
}

QByteArray InstrumentModel::blockAnswer(const QString& body)
{
    static const char* const ackText[] = {"ok", "er", "nd"};
    // A block puts "r" before its word; the program strips STX "r" off every line before reading it.
    if (body == "i")
        return blockReply({"r" + QString::fromLatin1(identificationWord())});
    if (body.size() == 2 && body[0] == 'o') {
        // An unknown read letter gives an empty reply here and falls through to "er".
        QByteArray reply = readAnswer(body[1]);
        if (!reply.isEmpty())
            return reply;
    } else if (body.size() >= 2 && body[0] == 'z') {
        // The Ack enum order (Ok, Er, Nd) indexes ackText.
        return blockReply({ackText[int(applyWrite(body[1], body.mid(2)))]});
    }
    return blockReply({ackText[int(Ack::Er)]});
}

QByteArray InstrumentModel::readAnswer(QChar letter) const
{
    switch (letter.toLatin1()) {
    case 's':
        return blockReply(serviceLines());
    case 'q':
        // Firmware before 2.181 answers "nd" to the identifier read.
        return blockReply(hasStandardIds() ? standardIdLines() : QStringList{"nd"});
    case 't':
        return blockReply(temperatureLines());
    case 'c':
        return blockReply(timeLines());
    case 'h':
        return blockReply(statusLines());
    case 'n':
        return blockReply(pointLines(true));
    case 'u':
        return blockReply(pointLines(false));
    case 'k':
        return blockReply(calibrationLines());
    case 'm':
        return blockReply(errorRegisterLines());
    default:
        return {};
    }
}

QStringList InstrumentModel::serviceLines() const
{
    return {"Numer fabryczny: " + serial, "Wersja oprogramowania: " + firmware,
            "Data produkcji: " + dotDate(productionDate), "Data serwisu: " + dotDate(serviceDate)};
}

QStringList InstrumentModel::standardIdLines() const
{
    static const char* const names[] = {"Kalibracja liniowa: ", "Wzorcowanie fabryczne: ",
                                        "Kalibracja uzytkownika: ", "Test: "};
    QStringList out;
    for (int i = 0; i < blockCount(); ++i) {
        out << QString("Blok %1:").arg(i + 1);
        for (int k = 0; k < 4; ++k) {
            const QString& id = blocks[i].standardIds[k];
            // Each block gives one heading line and four identifier lines; an empty identifier
            // reads "000000".
            out << names[k] + (id.isEmpty() ? QStringLiteral("000000") : id);
        }
    }
    return out;
}

QStringList InstrumentModel::temperatureLines() const
{
    QStringList out;
    for (int r = 0; r < Rows; ++r) {
        const TempRow& t = temps[r];
        const QChar fixedFlag = t.fixed ? 's' : 'm';
        // The long form lists all 16 rows, with row 2 reading "02:65 u m". The short form leaves
        // out rows not in use and drops the "u"/"n" flag.
        if (tableForm == TableForm::Long)
            out << QString("%1:%2 %3 %4").arg(twoDigits(r)).arg(t.value).arg(t.inUse ? 'u' : 'n').arg(fixedFlag);
        else if (t.inUse)
            out << QString("%1:%2 %3").arg(twoDigits(r)).arg(t.value).arg(fixedFlag);
    }
    return out;
}

QStringList InstrumentModel::timeLines() const
{
    QStringList out;
    for (int r = 0; r < Rows; ++r) {
        const TimeRow& t = times[r];
        const QString value = twoDigits(t.hours) + "." + twoDigits(t.minutes);
        const QChar fixedFlag = t.fixed ? 's' : 'm';
        if (tableForm == TableForm::Long)
            out << QString("%1:%2 %3 %4").arg(twoDigits(r), value).arg(t.inUse ? 'u' : 'n').arg(fixedFlag);
        else if (t.inUse)
            out << QString("%1:%2 %3").arg(twoDigits(r), value).arg(fixedFlag);
    }
    return out;
}

int InstrumentModel::setTemperature(int block) const { return temps[blocks[block - 1].tempCode].value; }

QString InstrumentModel::processClock(int block) const
{
    // block is 1-based. Idle (0) and ended (3) show "00.00", continuous shows "99.60", heating
    // shows the whole set time, and holding shows what is left.
    const Block& b = blocks[block - 1];
    const TimeRow& t = times[b.timeCode];
    if (b.state != 1 && b.state != 2)
        return "00.00";
    if (t.continuous())
        return "99.60";
    if (b.state == 1)
        return clockText(t.totalMinutes());
    // lastMs_ is -1 before any answer, so it is clamped to 0.
    const std::int64_t left = b.holdStartMs + std::int64_t(t.totalMinutes()) * 60000 - std::max<std::int64_t>(lastMs_, 0);
    // The remainder is rounded up to whole minutes. Example: a 10-minute hold that started at 0
    // ms, read at 30000 ms, leaves 570000 ms, and (570000 + 59999) / 60000 = 10, shown as "00.10".
    return clockText(int((std::max<std::int64_t>(left, 0) + 59999) / 60000));
}

QStringList InstrumentModel::statusLines() const
{
    QStringList out;
    for (int i = 0; i < blockCount(); ++i) {
        const Block& b = blocks[i];
        // Each block gives eight lines.
        out << QString("Blok %1").arg(i + 1) << "Tryb: 0" << QString("Stan: %1").arg(b.state)
            << QString("Blad: %1").arg(b.error) << QString("Temp: %1").arg(b.tempCode)
            << QString("Czas: %1").arg(b.timeCode) << "t = " + QString::number(b.actual, 'f', 1)
            << "c = " + processClock(i + 1);
        // The first family's group ends at "AC: "; the second family's at block 2's clock line.
        if (i == 0)
            out << QString("Buzzer: %1").arg(buzzer ? 1 : 0) << QString("AC: %1V").arg(mains);
    }
    return out;
}

QStringList InstrumentModel::pointLines(bool test) const
{
    QStringList out;
    for (int i = 0; i < blockCount(); ++i) {
        out << QString("Blok %1").arg(i + 1);
        for (int r = 0; r < Rows; ++r) {
            // Only programme rows are listed, meaning rows in use with a nonzero temperature;
            // calibrationLines applies the same filter.
            if (!programmeRow(r))
                continue;
            const Point& p = test ? blocks[i].test[r] : blocks[i].userCal[r];
            out << QString("%1: %2 %3").arg(twoDigits(r)).arg(p.value).arg(dotDate(p.date));
        }
    }
    return out;
}

QStringList InstrumentModel::calibrationLines() const
{
    QStringList out;
    for (int i = 0; i < blockCount(); ++i) {
        const Block& b = blocks[i];
        out << QString("Blok %1").arg(i + 1) << "Data kalibracji: " + dotDate(b.linearCalDate) << "A: " + b.coefA
            << "B: " + b.coefB << "Data wzorcowania: " + dotDate(b.factoryCalDate);
        for (int r = 0; r < Rows; ++r)
            if (programmeRow(r))
                out << QString("%1:%2").arg(twoDigits(r)).arg(b.measured[r]);
    }
    return out;
}

QStringList InstrumentModel::errorRegisterLines() const
{
    // One line only (the program ends this reply group at its first line): two-digit codes, newest first,
    // filled up with "00" to two of them, so the empty register reads "00 00".
    QStringList codes;
    // Every stored code is listed, so a register of 5, 12, 3 reads "05 12 03".
    for (int c : errorRegister)
        codes << twoDigits(c);
    while (codes.size() < 2)
        codes << "00";
    return {codes.join(' ')};
}

bool InstrumentModel::hasStandardIds() const
{
    bool ok = false;
    // A point goes after the first digit, so "2181" reads as 2.181. The 1e-9 margin stops exactly
    // 2.181 from failing through floating-point rounding. Firmware text that is not a number gives
    // false.
    const double version = QString(firmware).insert(1, '.').toDouble(&ok);
    return ok && version >= 2.181 - 1e-9;
}

InstrumentModel::Ack InstrumentModel::applyWrite(QChar letter, const QString& args)
{
    const char cmd = letter.toLatin1();
    // Commands addressed to a block start with the block number.
    const bool perBlock = QByteArray("abkwgjdiuqh").contains(cmd);
    if (cmd == 'q' && !hasStandardIds())
        return Ack::Nd; // older firmware keeps no identifiers
    // A per-block command with no arguments gets bn = 0 and is answered "er". Commands that are
    // not per block keep bn = 0 and pass both checks.
    const int bn = perBlock && !args.isEmpty() ? args[0].digitValue() : 0;
    if (perBlock && bn != 1 && bn != 2)
        return Ack::Er;
    // On a one-block instrument, a write to block 2 gets "nd", not "er".
    if (bn > blockCount())
        return Ack::Nd; // a well-formed write to a block this instrument does not have
    Block* blk = perBlock ? &blocks[bn - 1] : nullptr;
    const QString rest = perBlock ? args.mid(1) : args;

    switch (cmd) {
    case 'f':
        // The serial write needs exactly seven printable characters.
        if (args.size() != 7 || !printable(args))
            return Ack::Er;
        serial = args;
        return Ack::Ok;
    case 'a':
    case 'b': {
        // The status line "B: " must stay short enough to be told from a calibration point.
        const QString v = rest.trimmed();
        bool number = false;
        v.toDouble(&number);
        // A value that is not a number, or is longer than nine characters after trimming, is
        // refused; "1.0025" is accepted.
        if (!number || v.size() > 9)
            return Ack::Er;
        (cmd == 'a' ? blk->coefA : blk->coefB) = v;
        return Ack::Ok;
    }
    case 'p':
    case 's': {
        // The whole argument is the ddmmyy date; "000000" stores a null date.
        const auto d = ddmmyy(args);
        if (!d)
            return Ack::Er;
        (cmd == 'p' ? productionDate : serviceDate) = *d;
        return Ack::Ok;
    }
    case 'k':
    case 'w': {
        const auto d = ddmmyy(rest);
        if (!d)
            return Ack::Er;
        (cmd == 'k' ? blk->linearCalDate : blk->factoryCalDate) = *d;
        return Ack::Ok;
    }
    case 'e':
        // The register is cleared only by an "e" with nothing after it.
        if (!args.isEmpty())
            return Ack::Er;
        errorRegister.clear();
        return Ack::Ok;
    case 'g':
    case 'j': {
        // The first character is the hexadecimal row (0 to 15) and the rest is a ddmmyy date.
        const int row = rest.isEmpty() ? -1 : hexRow(rest[0]);
        const auto d = ddmmyy(rest.mid(1));
        if (row < 0 || !d)
            return Ack::Er;
        (cmd == 'g' ? blk->userCal[row] : blk->test[row]).date = *d;
        return Ack::Ok;
    }
    case 'd':
    case 'i':
    case 'u': {
        const int row = rest.isEmpty() ? -1 : hexRow(rest[0]);
        // The value after the row is a signed whole number in tenths; its size is not limited
        // here.
        const auto v = wholeNumber(rest.mid(1));
        if (row < 0 || !v)
            return Ack::Er;
        if (cmd == 'd')
            blk->measured[row] = *v;
        else
            (cmd == 'i' ? blk->test[row] : blk->userCal[row]).value = *v;
        return Ack::Ok;
    }
    case 'q': {
        // digitValue gives -1 for a non-digit. k selects one of four identifiers: linear, factory,
        // user calibration or test. Since rest includes the digit, an identifier holds at most six
        // characters.
        const int k = rest.isEmpty() ? -1 : rest[0].digitValue();
        if (k < 0 || k > 3 || rest.size() > 7 || !printable(rest))
            return Ack::Er;
        blk->standardIds[k] = rest.mid(1);
        return Ack::Ok;
    }
    case 'o': {
        const auto on = args.size() == 1 ? flag(args[0], '1', '0') : std::nullopt;
        if (!on)
            return Ack::Er;
        buzzer = *on;
        return Ack::Ok;
    }
    case 'h': {
        // The argument must be exactly three characters: temperature row, time row and start flag.
        // A flag of '0' only chooses the rows and leaves the block idle; a start that startBlock
        // refuses gets "nd".
        const int tc = rest.size() == 3 ? hexRow(rest[0]) : -1;
        const int mc = rest.size() == 3 ? hexRow(rest[1]) : -1;
        const auto start = rest.size() == 3 ? flag(rest[2], '1', '0') : std::nullopt;
        if (tc < 0 || mc < 0 || !start)
            return Ack::Er;
        if (!*start) {
            blk->tempCode = tc;
            blk->timeCode = mc;
            blk->state = 0;
            return Ack::Ok;
        }
        return startBlock(*blk, tc, mc) ? Ack::Ok : Ack::Nd;
    }
    case 't':
    case 'c': {
        // Service rows: row, "u"/"n", "s"/"m", value.
        const int row = args.size() > 3 ? hexRow(args[0]) : -1;
        const auto inUse = args.size() > 3 ? flag(args[1], 'u', 'n') : std::nullopt;
        const auto fixed = args.size() > 3 ? flag(args[2], 's', 'm') : std::nullopt;
        if (row < 0 || !inUse || !fixed)
            return Ack::Er;
        if (cmd == 't') {
            const auto v = wholeNumber(args.mid(3));
            if (!v || *v < 0 || *v > 999)
                return Ack::Er;
            temps[row] = {*v, *inUse, *fixed};
        } else {
            auto t = hhmm(args.mid(3));
            if (!t)
                return Ack::Er;
            t->inUse = *inUse;
            t->fixed = *fixed;
            times[row] = *t;
        }
        return Ack::Ok;
    }
    case 'm':
    case 'n': {
        // User entries: only rows in use that are not fixed may change.
        const int row = args.size() > 1 ? hexRow(args[0]) : -1;
        if (row < 0)
            return Ack::Er;
        const bool changeable = cmd == 'm' ? temps[row].inUse && !temps[row].fixed
                                           : times[row].inUse && !times[row].fixed;
        if (cmd == 'm') {
            const auto v = wholeNumber(args.mid(1));
            // A malformed value is answered "er" before changeability is checked, so it is never
            // reported as "nd".
            if (!v || *v < 0 || *v > 999)
                return Ack::Er;
            if (!changeable)
                return Ack::Nd;
            temps[row].value = *v;
        } else {
            const auto t = hhmm(args.mid(1));
            if (!t)
                return Ack::Er;
            if (!changeable)
                return Ack::Nd;
            times[row].hours = t->hours;
            times[row].minutes = t->minutes;
        }
        return Ack::Ok;
    }
    default:
        return Ack::Er;
    }
}

bool InstrumentModel::startBlock(Block& b, int tempCode, int timeCode)
{
    // A start is refused while an error shows, when the temperature row is not a programme row, or
    // when the time row is not in use or is 00:00.
    if (b.error != 0 || !programmeRow(tempCode) || !times[size_t(timeCode)].inUse ||
        times[size_t(timeCode)].totalMinutes() == 0)
        return false;
    if ((b.state == 1 || b.state == 2) && b.tempCode == tempCode && b.timeCode == timeCode)
        return true; // already running just so: the clock goes on
    // The block heats from its current temperature; stepBlock sets holdStartMs once the set point
    // is reached.
    b.tempCode = tempCode;
    b.timeCode = timeCode;
    b.state = 1;
    return true;
}

QString InstrumentModel::startFromKeys(int block, int tempCode, int timeCode)
{
    if (kind_ == InstrumentKind::Thermometer)
        return QStringLiteral("the thermometer runs no process");
    // The ranges are checked before startBlock, which indexes times directly with timeCode.
    if (block < 1 || block > blockCount())
        return QStringLiteral("no block %1 on this instrument").arg(block);
    if (tempCode < 0 || tempCode >= Rows || timeCode < 0 || timeCode >= Rows)
        return QStringLiteral("codes are table rows 0 to %1").arg(Rows - 1);
    if (!startBlock(blocks[size_t(block - 1)], tempCode, timeCode))
        return QStringLiteral("refused: an error shows, or the temperature or time row is not in use");
    return {};
}

void InstrumentModel::setBlockError(int block, int code)
{
    Block& b = blocks[block - 1];
    b.error = code;
    // A code of 0 clears only the shown error and leaves the register as it is.
    if (code == 0)
        return;
    b.state = 0;
    errorRegister.prepend(code);
    // The register keeps the eight newest codes, newest first.
    while (errorRegister.size() > 8)
        errorRegister.removeLast();
}

void InstrumentModel::advanceTo(std::int64_t nowMs)
{
    // The first call, with lastMs_ = -1, only records the time. An earlier nowMs moves nothing and
    // leaves lastMs_ unchanged, through the max below.
    if (lastMs_ >= 0 && nowMs > lastMs_) {
        for (int i = 0; i < blockCount(); ++i)
            stepBlock(blocks[i], lastMs_, nowMs);
        if (kind_ == InstrumentKind::Thermometer)
            driftThermometer(lastMs_, nowMs);
    }
    lastMs_ = std::max(lastMs_, nowMs);
}

// The interval is used up phase by phase: heating until the target is reached, holding until
// holdStartMs plus the set time, then drifting toward ambient. Example: actual 22, target 37 and
// heatRate 0.2 give need = ceil(15 / 0.2 * 1000) = 75000 ms, so holding starts 75 s after t.
void InstrumentModel::stepBlock(Block& b, std::int64_t t, std::int64_t to)
{
    // Moves by rate times elapsed seconds, stopping at the target so it never overshoots.
    auto moveToward = [&](double target, std::int64_t ms) {
        const double rate = target > b.actual ? heatRate : coolRate;
        const double step = rate * double(ms) / 1000.0;
        b.actual = std::fabs(target - b.actual) <= step ? target : b.actual + (target > b.actual ? step : -step);
    };
    while (t < to) {
        const TimeRow& time = times[b.timeCode];
        const double target = temps[b.tempCode].value;
        if (b.state == 1) {
            const double rate = target > b.actual ? heatRate : coolRate;
            if (rate <= 0)
                return; // a block that cannot move waits for ever
            const auto need = std::int64_t(std::ceil(std::fabs(target - b.actual) / rate * 1000.0));
            if (t + need > to) {
                moveToward(target, to - t);
                return;
            }
            b.actual = target;
            b.state = 2;
            b.holdStartMs = t + need;
            t += need;
        } else if (b.state == 2) {
            b.actual = target;
            const std::int64_t end = b.holdStartMs + std::int64_t(time.totalMinutes()) * 60000;
            // A continuous hold never ends, and an end past `to` waits for a later call.
            if (time.continuous() || end > to)
                return;
            b.state = 3;
            t = end;
        } else {
            // Idle and ended blocks both cool (or warm) toward ambient.
            moveToward(ambient, to - t);
            return;
        }
    }
}

void InstrumentModel::driftThermometer(std::int64_t fromMs, std::int64_t toMs)
{
    // One small random step at every whole second passed.
    for (std::int64_t s = fromMs / 1000; s < toMs / 1000; ++s) {
        // A linear congruential step on the 32-bit seed, wrapping at 2^32, so the same seed gives
        // the same drift on every run.
        thermo.driftSeed = thermo.driftSeed * 1664525u + 1013904223u;
        // (seed >> 8) % 2001 gives 0 to 2000, which maps to -1 to 1 in steps of 0.001.
        const double u = double((thermo.driftSeed >> 8) % 2001u) / 1000.0 - 1.0; // -1 .. 1
        thermo.temperature += thermo.driftPerSecond * u;
    }
}

QString InstrumentModel::thermoReading() const
{
    const double v = thermo.a * thermo.temperature + thermo.b;
    // The sign is always written: 23.45 with two decimals reads "+23.45".
    return QString(v < 0 ? "-" : "+") + QString::number(std::fabs(v), 'f', thermo.decimals);
}

QByteArray InstrumentModel::thermoAnswer(const QString& body)
{
    const auto line = [](const QString& s) { return thermoLine(s.toLatin1()); };
    const QString userMode = QStringLiteral("User mode.");
    if (body == "i") {
        // Identification also leaves service mode.
        thermo.serviceMode = false;
        return thermoLine(identificationWord());
    }
    if (body == "r")
        return thermoLine(thermoReading().toLatin1() + Degree + 'C');
    if (body == "d")
        return line("Date of calibration: " +
                    (thermo.calDate.isValid() ? thermo.calDate.toString("ddMMyy") : QStringLiteral("000000")));
    if (body == "#")
        return line("Serial #: " + thermo.serial + QChar(thermo.version));
    if (body == "t")
        return line(thermo.serviceMode ? "A=" + simHexFloat(thermo.a) + " B=" + simHexFloat(thermo.b) : userMode);
    if (body == "f") {
        if (!thermo.serviceMode)
            return line(userMode);
        thermo.a = thermo.factoryA;
        thermo.b = thermo.factoryB;
        return line("Factory settings.. restored.");
    }
    // Versions up to "c" know only the short form; later ones take the serial number as well.
    if (body.startsWith('c') && (body.size() == 23 || (body.size() == 29 && thermo.version > 'c'))) {
        if (!thermo.serviceMode)
            return line(userMode);
        // The long form is "c", then eight hex digits for a, eight for b, six for the date (23
        // characters), then six for the serial (29).
        const auto a = simHexFloatValue(body.mid(1, 8));
        const auto b = simHexFloatValue(body.mid(9, 8));
        const auto d = ddmmyy(body.mid(17, 6));
        // All three fields are checked before any is stored, so a bad field changes nothing.
        if (!a || !b || !d)
            return line(".");
        thermo.a = *a;
        thermo.b = *b;
        thermo.calDate = *d;
        if (body.size() == 29)
            thermo.serial = body.mid(23);
        return line("Calibration ..done.");
    }
    // An empty access code can never enter service mode.
    if (!thermo.accessCode.isEmpty() && body == thermo.accessCode) {
        thermo.serviceMode = true;
        return line("Service mode.");
    }
    // A number of up to three digits is the precision command; an access code has four. An empty or
    // wrong code leaves the thermometer in user mode and it says so.
    if (const auto n = wholeNumber(body); n && *n >= 0 && *n <= 255 && body.size() <= 3) {
        // The command accepts 0 to 255 but uses at most 4 decimals; the reply repeats the body as
        // sent.
        thermo.decimals = std::min(*n, 4);
        return line("Precision: " + body);
    }
    // An empty body, or any other number such as a wrong four-digit code, drops service mode.
    if (body.isEmpty() || wholeNumber(body)) {
        thermo.serviceMode = false;
        return line(userMode);
    }
    return line(".");
}
