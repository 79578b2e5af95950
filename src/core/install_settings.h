#pragma once
// Access codes belong to the installation, not to the program text. They live in
// installation.ini beside the executable: the service codes only as salted SHA-256 hashes
// (they are only ever compared), the thermometer access code as it is (it is sent to the instrument).
#include <QString>

struct InstallSettings {
    QString ThermoAccessCode;
    QString serviceHash[3]; // "salt:hexdigest" of ServiceCode1..3

    static InstallSettings load(const QString& appDir);
    // Exact, case-sensitive comparison of a typed code with service code n (1..3).
    bool matchesServiceCode(int n, const QString& typed) const;
    // The stored form of a code with the given salt (for setting up an installation and for tests).
    static QString hashCode(const QString& salt, const QString& code);
};

inline QString InstallSettingsFileName(const QString& appDir) { return appDir + "installation.ini"; }
