/*
 * Loads installation.ini's [access] entries, empty when absent, and checks a typed service code by
 * rebuilding its "salt:hex" form with the stored salt and comparing.
 */
#include "core/install_settings.h"
#include "platform/inifile.h"
#include <QCryptographicHash>

InstallSettings InstallSettings::load(const QString& appDir)
{
    const IniFile ini(InstallSettingsFileName(appDir));
    InstallSettings s;
    s.ThermoAccessCode = ini.readString("access", "ThermoAccessCode", "");
    for (int i = 0; i < 3; ++i)
        s.serviceHash[i] = ini.readString("access", "ServiceCode" + QString::number(i + 1), "");
    return s;
}

QString InstallSettings::hashCode(const QString& salt, const QString& code)
{
    const QByteArray digest =
        QCryptographicHash::hash((salt + ":" + code).toUtf8(), QCryptographicHash::Sha256).toHex();
    return salt + ":" + QString::fromLatin1(digest);
}

bool InstallSettings::matchesServiceCode(int n, const QString& typed) const
{
    if (n < 1 || n > 3)
        return false;
    const QString& stored = serviceHash[n - 1];
    const qsizetype colon = stored.indexOf(':');
    // A value with no colon, an empty salt, or an empty typed code never matches.
    if (colon <= 0 || typed.isEmpty())
        return false;
    return hashCode(stored.left(colon), typed) == stored;
}
