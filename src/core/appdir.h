#pragma once
// The program's folder and the names built on it. Every file of the program lives there.
#include <QString>

// AppDir with a trailing separator ("/" here; the program only ever appends names to it).
QString AppDirOf(const QString& executablePath);

inline QString ConfigFileName(const QString& appDir) { return appDir + "morva.ini"; }
inline QString LanguageFileName(const QString& appDir) { return appDir + "rk.ini"; }
inline QString LogDir(const QString& appDir) { return appDir + "serv/"; }
