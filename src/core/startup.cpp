#include "core/startup.h"
#include "core/appdir.h"
#include "platform/formats.h"
#include "platform/inifile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

MainWindowKeys ReadMainWindowKeys(const QString& appDir, QSize screen)
{
    const IniFile ini(ConfigFileName(appDir));
    MainWindowKeys k;
    k.t1 = ini.readString("bl", "t1", "");
    k.c1 = ini.readString("bl", "c1", "");
    k.t2 = ini.readString("bl", "t2", "");
    k.c2 = ini.readString("bl", "c2", "");
    // A stored number that is not a whole number gives the key's default.
    const int topDef = int(fmt::roundHalfEven((screen.height() - 600) / 2.0));
    const int leftDef = int(fmt::roundHalfEven((screen.width() - 800) / 2.0));
    k.prec = fmt::strToIntDef(ini.readString("th", "prec", "0"), 0);
    k.width = fmt::strToIntDef(ini.readString("conf", "width", "800"), 800);
    k.height = fmt::strToIntDef(ini.readString("conf", "height", "600"), 600);
    k.top = fmt::strToIntDef(ini.readString("conf", "top", QString::number(topDef)), topDef);
    k.left = fmt::strToIntDef(ini.readString("conf", "left", QString::number(leftDef)), leftDef);
    k.wsState = ini.readString("conf", "wsState", "wsNormal");
    return k;
}

ConfKeys ReadConfKeys(const QString& appDir)
{
    const IniFile ini(ConfigFileName(appDir));
    ConfKeys k;
    k.zap = ini.readString("conf", "zap", k.zap);
    k.nazwa = ini.readString("conf", "nazwa", k.nazwa);
    k.autoKey = ini.readString("conf", "auto", k.autoKey);
    k.serv = ini.readString("conf", "serv", k.serv);
    k.uzytk = ini.readString("conf", "uzytk", k.uzytk);
    k.auto_port = ini.readString("conf", "auto_port", k.auto_port);
    k.smWindowSync = ini.readString("conf", "smWindowSync", k.smWindowSync);
    k.Buffer = ini.readString("conf", "Buffer", k.Buffer);
    k.czb = ini.readString("conf", "czb", k.czb);
    return k;
}

bool WriteCloseKeys(const QString& appDir, const CloseKeys& k)
{
    IniFile ini(ConfigFileName(appDir));
    const struct { const char* s; const char* k; QString v; } keys[] = {
        {"bl", "t1", k.t1}, {"bl", "c1", k.c1}, {"bl", "t2", k.t2}, {"bl", "c2", k.c2},
        {"th", "prec", QString::number(k.prec)},
        {"conf", "width", QString::number(k.width)}, {"conf", "height", QString::number(k.height)},
        {"conf", "top", QString::number(k.top)}, {"conf", "left", QString::number(k.left)},
        {"conf", "wsState", k.wsState},
    };
    // Stops at the first failed write; what was written stays.
    for (const auto& e : keys)
        if (!ini.writeString(e.s, e.k, e.v))
            return false;
    return true;
}

void DeleteRefusalNotes(const QString& appDir)
{
    QDir serv(LogDir(appDir));
    if (!serv.exists())
        return;
    const QStringList notes = serv.entryList({"!error*.*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : notes)
        QFile::remove(serv.filePath(n)); // a note that cannot be deleted stays; start-up goes on
}

void CreateDataFolders(const QString& appDir)
{
    QDir dir(appDir);
    for (const char* f : {"TQ_data", "TRK_data", "TR7_data", "serv"})
        if (!dir.exists(f))
            dir.mkdir(f); // a failure is not reported: the data-folder lookup falls back to the program folder
}

QString ReadLanguageName(const QString& appDir)
{
    return IniFile(LanguageFileName(appDir)).readString("rk", "language", "english");
}

QString TrafficLogName(const QString& appDir, const QDateTime& now)
{
    const QTime t = now.time();
    return LogDir(appDir) + fmt::dateToStr(now.date()) + " " + QString::number(t.hour()).rightJustified(2, '0') + "_" +
           QString::number(t.minute()).rightJustified(2, '0') + ".log";
}
