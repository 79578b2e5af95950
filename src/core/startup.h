#pragma once
// Settings read at start and written at close, as plain values: the windows apply them.
#include <QSize>
#include <QtCore/qnamespace.h>
#include <QString>

// The [bl], [th] and window keys of morva.ini, read when the main window is created.
struct MainWindowKeys {
    QString t1, c1, t2, c2;   // last chosen set temperatures and times of the blocks
    int prec = 0;             // thermometer precision list index
    int width = 800, height = 600, top = 0, left = 0;
    QString wsState = "wsNormal";
};
MainWindowKeys ReadMainWindowKeys(const QString& appDir, QSize screen);

// The [conf] keys read by the start-up continuation, as their texts.
struct ConfKeys {
    QString zap = "False", nazwa = "proces", autoKey = "False", serv = "False", uzytk = "-1",
            auto_port = "True", smWindowSync = "smWindowSync", Buffer = "1024", czb = "False";
};
ConfKeys ReadConfKeys(const QString& appDir);

// Only exactly "True" is true.
inline bool IsTrue(const QString& s) { return s == QLatin1String("True"); }

// What the main window writes at close, in this order.
struct CloseKeys {
    QString t1, c1, t2, c2;
    int prec = -1;
    int width = 800, height = 600, top = 0, left = 0;
    QString wsState = "wsNormal";
};
bool WriteCloseKeys(const QString& appDir, const CloseKeys& k);
// wsState of a window's state: a window minimized from the maximized state is minimized.
QString WindowStateName(Qt::WindowStates state);

// Start-up housekeeping in the program folder.
void DeleteRefusalNotes(const QString& appDir);   // "!error*.*" in serv; a note that cannot go is skipped
void CreateDataFolders(const QString& appDir);    // TQ_data, TRK_data, TR7_data, serv; failures ignored
// [rk] language of rk.ini; "english" when missing or when it is no language name.
QString ReadLanguageName(const QString& appDir);
// A language name is the base of a file name in the program folder: not blank, no path separator, no "..".
bool IsLanguageName(const QString& name);
// The language a file of the program folder holds: its name before the final ".lng" (de.old.lng is
// "de.old"); empty when the file is no language file.
QString LanguageOfFile(const QString& fileName);

// The traffic log of the current minute: serv/<short date> HH_MM.log
QString TrafficLogName(const QString& appDir, const class QDateTime& now);
