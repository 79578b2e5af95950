#pragma once
// The data folder of the instrument family being worked with, and the file dialogs of each kind of data file.
#include "platform/ui.h"

#include <QString>
#include <QStringList>

// AppDir + "TQ_data/", "TRK_data/" or "TR7_data/" (thermometer first, then the block families);
// AppDir when no family is set or the folder cannot be made. Never fails.
QString GetDataFolder(const QString& appDir, bool typeTh, bool typeRk, bool typeR7);

// A regular file (not a folder, pipe, device or socket), following a link.
bool IsRegularFile(const QString& path);

// Names of the regular files in folder that begin with prefix and end with suffix, compared literally
// (no wildcard in prefix or suffix means anything), sorted by name.
QStringList ListFiles(const QString& folder, const QString& prefix, const QString& suffix);
// The same for a mask "prefix*suffix" (one "*"); a mask without "*" is one exact name.
QStringList ListFiles(const QString& folder, const QString& mask);

// The instrument family as the protocol flags give it.
struct FileFamily {
    bool th = false, rk = false, r7 = false;
    QString dataFolder(const QString& appDir) const { return GetDataFolder(appDir, th, rk, r7); }
};

// A serial number (or other text) that can become part of a file name: no path separator, "..", control or
// wildcard character, so a name built from it stays in its folder and matches only its own files.
bool IsSafeNamePart(const QString& part);

// What a file dialog is prepared for.
enum DialogKind : int {
    dkCurveFile = 1,         // thermometer or block curve file of the family
    dkSnapshot = 2,          // instrument snapshot file
    dkCheckReport = 3,       // saved check report
    dkCalibrationReport = 4, // saved calibration report
};

// Sets the dialog's filter, default suffix, start folder and file name for a kind of the family; false, and the
// dialog unchanged, for a kind the family does not know. The start folder is cleared except for the reports (the
// data folder); callers that want the data folder set it afterwards. The default suffix is the bare extension a
// typed name without one gets ("dbd").
bool PrepareOpenDialog(FileDialogRequest& dialog, int kind, FileFamily family, const QString& appDir);
// The same for a save dialog; it knows the curve files only.
bool PrepareSaveDialog(FileDialogRequest& dialog, int kind, FileFamily family);

// The path with "." + suffix added when its file name has no extension (what a typed name gets in the dialog).
QString WithDefaultSuffix(const QString& path, const QString& suffix);

// The path with "." + suffix added unless it already ends in it: a name typed with a dot in it ("run 16.12")
// still gets the curve file's extension, so the open/delete dialog lists it.
QString WithCurveSuffix(const QString& path, const QString& suffix);

// The family whose folder and extension a chart kind's curve file has: 0 the thermometer (.dbq in TQ_data),
// 1 the first block family (.dbd in TRK_data), 2 and 3 the second (.dbd in TR7_data); none for other kinds.
FileFamily FamilyOfChartKind(int chartKind);
