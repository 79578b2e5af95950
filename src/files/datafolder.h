#pragma once
// The data folder of the instrument family being worked with.
#include <QString>
#include <QStringList>

// AppDir + "TQ_data/", "TRK_data/" or "TR7_data/" (thermometer first, then the block families);
// AppDir when no family is set or the folder cannot be made. Never fails.
QString GetDataFolder(const QString& appDir, bool typeTh, bool typeRk, bool typeR7);

// Names of the normal files in folder that begin with prefix and end with suffix, compared literally
// (no wildcard in prefix or suffix means anything), sorted by name.
QStringList ListFiles(const QString& folder, const QString& prefix, const QString& suffix);
