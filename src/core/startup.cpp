/*
 * Turns the ini keys of the main window and of the [conf] section into plain structs, writes the
 * close keys back, and does the start-up housekeeping of the program folder. Reads and writes go
 * through ReadIniStrings and WriteIniStrings with parallel lists, where position i of each list is
 * one key. WriteCloseKeys uses the same ten sections and keys in the same order as
 * ReadMainWindowKeys, so what is written at close is read at the next start.
 */
#include "core/startup.h"
#include "core/appdir.h"
#include "core/utils.h"
#include "platform/formats.h"
#include "platform/inifile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

MainWindowKeys ReadMainWindowKeys(const QString& appDir, QSize screen)
{
    // A stored number that is not a whole number gives the key's default.
    const QString topDef = QString::number(fmt::roundHalfEven((screen.height() - 600) / 2.0));
    // Centres an 800 by 600 window: on a 1366 by 768 screen top is 84 and left is 283, and a
    // screen smaller than the window gives negative defaults.
    const QString leftDef = QString::number(fmt::roundHalfEven((screen.width() - 800) / 2.0));
    const QStringList sections{"bl", "bl", "bl", "bl", "th", "conf", "conf", "conf", "conf", "conf"};
    const QStringList keys{"t1", "c1", "t2", "c2", "prec", "width", "height", "top", "left", "wsState"};
    const QStringList defaults{"", "", "", "", "0", "800", "600", topDef, leftDef, "wsNormal"};
    // Starting from the defaults matters: an unreadable file makes ReadIniStrings return without
    // touching v, so every field then gets its default.
    QStringList v = defaults;
    ReadIniStrings(ConfigFileName(appDir), sections, keys, v, defaults);
    MainWindowKeys k;
    k.t1 = v[0];
    k.c1 = v[1];
    k.t2 = v[2];
    k.c2 = v[3];
    k.prec = fmt::strToIntDef(v[4], 0);
    k.width = fmt::strToIntDef(v[5], 800);
    k.height = fmt::strToIntDef(v[6], 600);
    k.top = fmt::strToIntDef(v[7], topDef.toInt());
    k.left = fmt::strToIntDef(v[8], leftDef.toInt());
    k.wsState = v[9];
    return k;
}

ConfKeys ReadConfKeys(const QString& appDir)
{
    ConfKeys k;
    const QStringList keys{"zap", "nazwa", "auto", "serv", "uzytk", "auto_port", "smWindowSync", "Buffer", "czb"};
    // Defaults come from the struct's own initial values, so ConfKeys is the one place they are
    // set; keys, defaults and the v[] reads below must keep the same order.
    const QStringList defaults{k.zap, k.nazwa, k.autoKey, k.serv, k.uzytk, k.auto_port, k.smWindowSync, k.Buffer, k.czb};
    QStringList v = defaults;
    // Every key read here lives in [conf], one section name per key.
    ReadIniStrings(ConfigFileName(appDir), QStringList(keys.size(), "conf"), keys, v, defaults);
    k.zap = v[0];
    k.nazwa = v[1];
    k.autoKey = v[2];
    k.serv = v[3];
    k.uzytk = v[4];
    k.auto_port = v[5];
    k.smWindowSync = v[6];
    k.Buffer = v[7];
    k.czb = v[8];
    return k;
}

bool WriteCloseKeys(const QString& appDir, const CloseKeys& k)
{
    // Stops at the first failed write; what was written stays.
    return WriteIniStrings(ConfigFileName(appDir),
                           {"bl", "bl", "bl", "bl", "th", "conf", "conf", "conf", "conf", "conf"},
                           {"t1", "c1", "t2", "c2", "prec", "width", "height", "top", "left", "wsState"},
                           {k.t1, k.c1, k.t2, k.c2, QString::number(k.prec), QString::number(k.width),
                            QString::number(k.height), QString::number(k.top), QString::number(k.left), k.wsState});
}

QString WindowStateName(Qt::WindowStates state)
{
    // Minimized first: a window minimized from the maximized state keeps both flags.
    if (state & Qt::WindowMinimized)
        return "wsMinimized";
    // Full screen is stored as maximized; no separate name exists for it.
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return "wsMaximized";
    return "wsNormal";
}

void DeleteRefusalNotes(const QString& appDir)
{
    QDir serv(LogDir(appDir));
    if (!serv.exists())
        return;
    // Hidden and system files are listed too, so such notes are deleted as well; subfolders are
    // not touched.
    const QStringList notes = serv.entryList({"!error*.*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : notes)
        QFile::remove(serv.filePath(n)); // a note that cannot be deleted stays; start-up goes on
}

void CreateDataFolders(const QString& appDir)
{
    QDir dir(appDir);
    // Only missing folders are made, so this can run at every start.
    for (const char* f : {"TQ_data", "TRK_data", "TR7_data", "serv"})
        if (!dir.exists(f))
            dir.mkdir(f); // a failure is not reported: the data-folder lookup falls back to the program folder
}

QString ReadLanguageName(const QString& appDir)
{
    // The name becomes a file name: one that could reach outside the program folder is refused.
    const QString name = IniFile(LanguageFileName(appDir)).readString("rk", "language", "english");
    return IsLanguageName(name) ? name : QStringLiteral("english");
}

// A name of spaces only is refused, and so is any name containing "..", even one such as "a..b".
bool IsLanguageName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains('/') && !name.contains('\\') && !name.contains("..");
}

QString LanguageOfFile(const QString& fileName)
{
    static const QLatin1String ext(".lng");
    // The extension test ignores case, so "Polski.LNG" gives "Polski"; a file named just ".lng"
    // leaves an empty name, which IsLanguageName refuses.
    if (!fileName.endsWith(ext, Qt::CaseInsensitive))
        return {};
    const QString name = fileName.chopped(ext.size());
    return IsLanguageName(name) ? name : QString();
}

QString TrafficLogName(const QString& appDir, const QDateTime& now)
{
    const QTime t = now.time();
    // At 9:05 the name ends in "09_05.log"; every call within the same minute gives the same name.
    return LogDir(appDir) + fmt::dateToStr(now.date()) + " " + ZeroPad(t.hour(), 2) + "_" + ZeroPad(t.minute(), 2) + ".log";
}
