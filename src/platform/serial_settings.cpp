/*
 * Converts serial settings to and from the text forms of the ini section "port". Each enum value
 * is its index in a form list, so the lists' order must follow the enums'. LoadPortSettings
 * changes only settings whose key exists, except the custom baud rate; StorePortSettings writes
 * every key and stops at the first failed write.
 */
#include "platform/serial_settings.h"
#include "platform/inifile.h"

namespace serialtext {
namespace {

const QString kSection = QStringLiteral("port");

// Index of text in forms without regard to case; -1 when none.
qsizetype indexOf(const QStringList& forms, const QString& text)
{
    // Matches case-insensitively, so "none" finds index 0 in the parity forms.
    for (qsizetype i = 0; i < forms.size(); ++i)
        if (forms[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

template <typename E>
E enumFrom(const QStringList& forms, const QString& text, E fallback)
{
    const qsizetype i = indexOf(forms, text);
    // The cast relies on the list order matching the enum, e.g. "Even" at index 2 becomes
    // Parity::Even.
    return i < 0 ? fallback : static_cast<E>(i);
}

} // namespace

const QStringList& BaudRates()
{
    // Index 0, "Custom", stands for BaudRate 0; the others are their own numbers.
    static const QStringList forms{"Custom", "110",   "300",   "600",   "1200",   "2400",   "4800",   "9600",
                                   "14400",  "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
    return forms;
}

// The enum orders match these lists.
const QStringList& StopBitsForms()
{
    static const QStringList forms{"1", "1.5", "2"};
    return forms;
}

const QStringList& DataBitsForms()
{
    static const QStringList forms{"5", "6", "7", "8"};
    return forms;
}

const QStringList& ParityForms()
{
    static const QStringList forms{"None", "Odd", "Even", "Mark", "Space"};
    return forms;
}

const QStringList& FlowControlForms()
{
    static const QStringList forms{"Hardware", "Software", "None", "Custom"};
    return forms;
}

QString baudRateText(int baudRate) { return baudRate == 0 ? BaudRates().front() : QString::number(baudRate); }
QString toText(StopBits s) { return StopBitsForms().at(int(s)); }
QString toText(Parity p) { return ParityForms().at(int(p)); }
QString toText(FlowControl f) { return FlowControlForms().at(int(f)); }

int baudRateFrom(const QString& text)
{
    const qsizetype i = indexOf(BaudRates(), text);
    // Text not in the list, such as "2401", gives 9600; "Custom" gives 0 and "115200" gives
    // 115200.
    if (i < 0)
        return 9600;
    return i == 0 ? 0 : BaudRates()[i].toInt();
}

StopBits stopBitsFrom(const QString& text) { return enumFrom(StopBitsForms(), text, StopBits::One); }

int dataBitsFrom(const QString& text)
{
    const qsizetype i = indexOf(DataBitsForms(), text);
    // Unknown text, such as "9", gives 8 data bits.
    return i < 0 ? 8 : DataBitsForms()[i].toInt();
}

Parity parityFrom(const QString& text) { return enumFrom(ParityForms(), text, Parity::None); }
FlowControl flowControlFrom(const QString& text) { return enumFrom(FlowControlForms(), text, FlowControl::Custom); }

} // namespace serialtext

void LoadPortSettings(SerialPort& port, const QString& iniPath)
{
    using namespace serialtext;
    const IniFile ini(iniPath);
    SerialSettings& s = port.settings;
    // A missing key leaves the setting as it is.
    const auto read = [&](const char* key, auto apply) {
        if (ini.valueExists(kSection, key))
            apply(ini.readString(kSection, key, {}));
    };
    read("Port", [&](const QString& v) { s.Port = v; });
    read("BaudRate", [&](const QString& v) { s.BaudRate = baudRateFrom(v); });
    // Checked after BaudRate is read, so a custom rate already in the settings also takes this
    // branch when the key is missing.
    if (s.BaudRate == 0) {
        bool ok = false;
        const int custom = ini.readString(kSection, "CustomBaudRate", {}).trimmed().toInt(&ok);
        // Unlike the other keys, a missing, non-numeric or non-positive CustomBaudRate sets 9600,
        // e.g. " 500 " gives 500 but "-5" gives 9600.
        s.CustomBaudRate = ok && custom > 0 ? custom : 9600;
    }
    read("StopBits", [&](const QString& v) { s.Stop = stopBitsFrom(v); });
    read("DataBits", [&](const QString& v) { s.DataBits = dataBitsFrom(v); });
    read("Parity", [&](const QString& v) { s.Par = parityFrom(v); });
    read("FlowControl", [&](const QString& v) { s.Flow = flowControlFrom(v); });
}

bool StorePortSettings(const SerialPort& port, const QString& iniPath)
{
    using namespace serialtext;
    IniFile ini(iniPath);
    const SerialSettings& s = port.settings;
    // The writes chain with &&, so the first failure leaves the later keys unwritten and returns
    // false.
    bool ok = ini.writeString(kSection, "Port", s.Port) && ini.writeString(kSection, "BaudRate", baudRateText(s.BaudRate));
    if (ok && s.BaudRate == 0)
        ok = ini.writeString(kSection, "CustomBaudRate", QString::number(s.CustomBaudRate));
    return ok && ini.writeString(kSection, "StopBits", toText(s.Stop)) &&
           ini.writeString(kSection, "DataBits", QString::number(s.DataBits)) &&
           ini.writeString(kSection, "Parity", toText(s.Par)) &&
           ini.writeString(kSection, "FlowControl", toText(s.Flow));
}
