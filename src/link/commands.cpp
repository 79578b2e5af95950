// The request wrappers: one per instrument request, each a thin caller of SendRequest.
#include "link/commands.h"
#include "core/hexfloat.h"
#include "link/link.h"
#include "link/linetext.h"
#include "link/sending.h"
#include "platform/ui.h"

// Uppercase hex with no padding, for example 10 gives "A", 15 gives "F" and 16 gives "10".
QString HexIndex(int n) { return QString::number(n, 16).toUpper(); }

// Decimal, unlike the row and code indexes, which go through HexIndex.
QString BlockText(int block) { return QString::number(block); }

ThermoCalibrationBody BuildThermoCalibration(const QString& serialText, QChar versionChar, double a, double b,
                                             const QString& ddmmyy)
{
    ThermoCalibrationBody out;
    const QString h1 = FloatToHex(a);
    const QString h2 = FloatToHex(b);
    if (h1.isEmpty() || h2.isEmpty()) {
        out.status = ThermoCalibrationBody::Status::NotEncodable;
        return out;
    }
    // A version character above 'c' (for example 'd') selects the long form, which appends the
    // serial text. Suppose both hex numbers have 8 characters and the date has 6: the short form
    // is then 22 characters, and a 6-character serial makes the long form 28. Any other total is
    // refused.
    const bool longForm = versionChar > QChar(u'c');
    out.parts = h1 + h2 + ddmmyy + (longForm ? serialText : QString());
    // The parts are kept on failure so that the caller can show what was built.
    if (out.parts.size() != (longForm ? 28 : 22)) {
        out.status = ThermoCalibrationBody::Status::WrongLength;
        return out;
    }
    out.command = "c" + out.parts;
    return out;
}

namespace {
const QString Read = QStringLiteral("o");
const QString Write = QStringLiteral("z");
// Every write below shares this code, while each read has its own code. "t" is sent by both
// RequestTemperatureTable ("04") and RequestThermoT ("16"), and only the code tells them apart.
const QString WriteCode = QStringLiteral("99");
} // namespace

// ---- reads

bool Link::RequestIdentification() { return SendRequest({}, "i", {}, {}, "01"); }
bool Link::RequestServiceData() { return SendRequest(Read, "s", {}, {}, "02"); }
bool Link::RequestStandardIds() { return SendRequest(Read, "q", {}, {}, "03"); }

void Link::RequestTemperatureTable()
{
    // The window learns of the read before it is sent, even if the send then fails; this wrapper
    // drops SendRequest's result.
    if (window)
        window->TellRead(LinkWindow::ReadNews::TemperatureTableRequested);
    SendRequest(Read, "t", {}, {}, "04");
}

bool Link::RequestTestPoints() { return SendRequest(Read, "n", {}, {}, "05"); }
bool Link::RequestTimeTable() { return SendRequest(Read, "c", {}, {}, "06"); }
bool Link::RequestStatus() { return SendRequest(Read, "h", {}, {}, "07"); }
bool Link::RequestCalibrationData() { return SendRequest(Read, "k", {}, {}, "08"); }
bool Link::RequestUserCalibrationPoints() { return SendRequest(Read, "u", {}, {}, "09"); }
bool Link::RequestErrorRegister() { return SendRequest(Read, "m", {}, {}, "10"); }
bool Link::RequestReading() { return SendRequest(Read, "r", {}, {}, "11"); }
bool Link::RequestThermoD() { return SendRequest(Read, "d", {}, {}, "12"); }
bool Link::RequestThermoHash() { return SendRequest(Read, "#", {}, {}, "13"); }
bool Link::RequestThermoT() { return SendRequest(Read, "t", {}, {}, "16"); }
bool Link::SendTextRequest(const QString& Text) { return SendRequest(Read, Text, {}, {}, "18"); }

bool Link::SendAccessCode(const QString& Code)
{
    // Stored before the send, so it holds the code even when the send fails.
    accessCode_ = Code;
    return SendTextRequest(Code);
}

// ---- writes

bool Link::WriteSerialNumber(const QString& Text)
{
    // Only exactly 7 characters go out; nothing is shown here.
    if (Text.size() != 7)
        return false; // the callers report it
    return SendRequest(Write, "f", Text, {}, WriteCode);
}

bool Link::WriteCoefficientA(int Block, const QString& Text)
{
    // Blank text shows err25 and sends nothing; coefficient B does the same with err24.
    if (linetext::trimmed(Text).isEmpty()) {
        showMessage(QStringLiteral("err25"));
        return false;
    }
    return SendRequest(Write, "a", BlockText(Block), Text, WriteCode);
}

bool Link::WriteCoefficientB(int Block, const QString& Text)
{
    if (linetext::trimmed(Text).isEmpty()) {
        showMessage(QStringLiteral("err24"));
        return false;
    }
    return SendRequest(Write, "b", BlockText(Block), Text, WriteCode);
}

bool Link::WriteProductionDate(const QDate& Date) { return SendRequest(Write, "p", DateToDdmmyy(Date), {}, WriteCode); }
bool Link::WriteServiceDate(const QDate& Date) { return SendRequest(Write, "s", DateToDdmmyy(Date), {}, WriteCode); }

bool Link::WriteStartStop(int Block, int TempCode, int TimeCode, bool Start)
{
    // For example, block 1, temperature code 10, time code 3 and start give "1A3" and "1". Codes
    // of 16 or more take two hex digits.
    return SendRequest(Write, "h", BlockText(Block) + HexIndex(TempCode) + HexIndex(TimeCode), Start ? "1" : "0",
                       WriteCode);
}

bool Link::WriteLinearCalibrationDate(int Block, const QDate& Date)
{
    return SendRequest(Write, "k", BlockText(Block), DateToDdmmyy(Date), WriteCode);
}

bool Link::WriteFactoryCalibrationDate(int Block, const QDate& Date)
{
    return SendRequest(Write, "w", BlockText(Block), DateToDdmmyy(Date), WriteCode);
}

bool Link::EraseErrorRegister() { return SendRequest(Write, "e", {}, {}, WriteCode); }

bool Link::WriteCalibrationPointDate(int Block, int Index, const QDate& Date)
{
    return SendRequest(Write, "g", BlockText(Block) + HexIndex(Index), DateToDdmmyy(Date), WriteCode);
}

bool Link::WriteMeasuredValue(int Block, int Row, const QString& Text)
{
    return SendRequest(Write, "d", BlockText(Block) + HexIndex(Row), Text, WriteCode);
}

bool Link::WriteTestValue(int Block, int Row, const QString& Text)
{
    return SendRequest(Write, "i", BlockText(Block) + HexIndex(Row), Text, WriteCode);
}

bool Link::WriteTestPointDate(int Block, int Index, const QDate& Date)
{
    return SendRequest(Write, "j", BlockText(Block) + HexIndex(Index), DateToDdmmyy(Date), WriteCode);
}

bool Link::WriteStandardId(int Block, int Kind, const QString& Text)
{
    // The kind is decimal and only the first 6 characters of the text are sent.
    return SendRequest(Write, "q", BlockText(Block) + QString::number(Kind), Text.left(6), WriteCode);
}

bool Link::WriteUserCalibrationValue(int Block, int Row, const QString& Text)
{
    return SendRequest(Write, "u", BlockText(Block) + HexIndex(Row), Text, WriteCode);
}

bool Link::WriteBuzzer(bool On) { return SendRequest(Write, "o", On ? "1" : "0", {}, WriteCode); }

bool Link::WriteServiceTemperature(int Row, bool InUse, bool Fixed, const QString& Text)
{
    // The row is in hex, then 'u' or 'n' for in use and 's' or 'm' for fixed. For example, row 11
    // in use and fixed gives "Bus", the same flags that ApplyServiceRow reads back.
    return SendRequest(Write, "t", HexIndex(Row) + (InUse ? "u" : "n") + (Fixed ? "s" : "m"), Text, WriteCode);
}

bool Link::WriteUserTemperature(int Row, const QString& Text)
{
    // User rows carry the hex row only, with no flags.
    return SendRequest(Write, "m", HexIndex(Row), Text, WriteCode);
}

bool Link::WriteServiceTime(int Row, bool InUse, bool Fixed, const QString& Text)
{
    return SendRequest(Write, "c", HexIndex(Row) + (InUse ? "u" : "n") + (Fixed ? "s" : "m"), Text, WriteCode);
}

bool Link::WriteUserTime(int Row, const QString& Text) { return SendRequest(Write, "n", HexIndex(Row), Text, WriteCode); }

// The number itself, in decimal, is the request.
bool Link::SendNumberCommand(int Number) { return SendRequest(Write, QString::number(Number), {}, {}, WriteCode); }

// The same "f" as WriteSerialNumber but with no text, so WriteSerialNumber's 7-character check
// keeps the two apart.
bool Link::RestoreFactorySettings() { return SendRequest(Write, "f", {}, {}, WriteCode); }

bool Link::WriteThermoCalibration(const QString& SerialText, QChar VersionChar, double A, double B,
                                  const QDate& CalDate)
{
    const ThermoCalibrationBody body = BuildThermoCalibration(SerialText, VersionChar, A, B, DateToDdmmyy(CalDate));
    // Only an Ok body is sent; each failure shows its message and returns false.
    switch (body.status) {
    case ThermoCalibrationBody::Status::NotEncodable:
        // The port name is appended only when a port exists.
        showMessage(Text(keys::kom23) + (port ? port->name() : QString()));
        return false;
    case ThermoCalibrationBody::Status::WrongLength:
        showMessage(Text(keys::kom22) + body.parts);
        return false;
    case ThermoCalibrationBody::Status::Ok:
        break;
    }
    return SendRequest(Write, body.command, {}, {}, WriteCode);
}
