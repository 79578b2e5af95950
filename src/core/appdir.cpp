/*
 * Gives the absolute folder of an executable, ending in "/".
 */
#include "core/appdir.h"
#include <QFileInfo>

QString AppDirOf(const QString& executablePath)
{
    QString dir = QFileInfo(executablePath).absolutePath();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}
