#include "platform/inifile.h"
#include "platform/serial.h"

void LoadPortSettings(SerialPort& port, const QString& iniPath)
{
    const IniFile ini(iniPath);
    port.settings.Port = ini.readString("port", "Port", port.settings.Port);
}

bool StorePortSettings(const SerialPort& port, const QString& iniPath)
{
    IniFile ini(iniPath);
    return ini.writeString("port", "Port", port.settings.Port);
}
