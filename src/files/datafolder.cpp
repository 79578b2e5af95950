#include "files/datafolder.h"
#include <QDir>
#include <QFileInfo>

QString GetDataFolder(const QString& appDir, bool typeTh, bool typeRk, bool typeR7)
{
    const char* name = typeTh ? "TQ_data" : typeRk ? "TRK_data" : typeR7 ? "TR7_data" : nullptr;
    if (!name)
        return appDir;
    QDir dir(appDir);
    if (!dir.exists(name) && !dir.mkdir(name))
        return appDir;
    return appDir + name + "/";
}

QStringList ListFiles(const QString& folder, const QString& prefix, const QString& suffix)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        const QString n = fi.fileName();
        if (n.size() >= prefix.size() + suffix.size() && n.startsWith(prefix, Qt::CaseInsensitive) &&
            n.endsWith(suffix, Qt::CaseInsensitive))
            out << n;
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}
