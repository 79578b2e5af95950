/*
 * Finds the data folder of an instrument family and creates it when needed. Lists the regular
 * files in a folder whose names match a prefix and suffix, or a mask with one star. Maps a dialog
 * kind and family to a filter, default suffix and start folder, and adds extensions to typed
 * names. Also checks text before it is built into a file name.
 */
#include "files/datafolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

QString GetDataFolder(const QString& appDir, bool typeTh, bool typeRk, bool typeR7)
{
    // The first set flag wins, so a family with both th and rk set gets TQ_data.
    const char* name = typeTh ? "TQ_data" : typeRk ? "TRK_data" : typeR7 ? "TR7_data" : nullptr;
    if (!name)
        return appDir;
    QDir dir(appDir);
    // An existing folder is used as it is; if mkdir fails, the result falls back to appDir instead
    // of a folder that does not exist.
    if (!QFileInfo(dir.filePath(name)).isDir() && !dir.mkdir(name))
        return appDir;
    return appDir + name + "/";
}

bool IsRegularFile(const QString& path)
{
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QStringList ListFiles(const QString& folder, const QString& prefix, const QString& suffix)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        const QString n = fi.fileName();
        if (!IsRegularFile(fi.filePath()))
            continue; // a pipe or a device would hang whoever opens it to read
        // The length check keeps prefix and suffix from overlapping: with prefix "ab" and suffix
        // "ba", "aba" starts and ends right but has three characters, fewer than the four both
        // need.
        if (n.size() >= prefix.size() + suffix.size() && n.startsWith(prefix, Qt::CaseInsensitive) &&
            n.endsWith(suffix, Qt::CaseInsensitive))
            out << n;
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QStringList ListFiles(const QString& folder, const QString& mask)
{
    // Only the first star splits the mask: "*.dat" gives prefix "" and suffix ".dat", and any
    // later star stays a literal character of the suffix.
    const qsizetype star = mask.indexOf('*');
    if (star < 0) {
        const QStringList all = ListFiles(folder, mask, QString());
        // The prefix pass keeps every name that begins with the mask; the anchored, escaped
        // pattern then keeps only the exact name, with case ignored.
        return all.filter(QRegularExpression("^" + QRegularExpression::escape(mask) + "$",
                                             QRegularExpression::CaseInsensitiveOption));
    }
    return ListFiles(folder, mask.left(star), mask.mid(star + 1));
}

namespace {

struct Preparation {
    const char* filter;
    const char* suffix;
    bool dataFolder; // the reports start in the data folder
};

// The preparation of a kind for a family; nullptr for a kind the family does not know.
const Preparation* preparationOf(int kind, FileFamily f, bool save)
{
    static const Preparation thermoCurve{"Q-Lin (*.dbq)|*.dbq", "dbq", false};
    static const Preparation blockCurve{"Dralo (*.dbd)|*.dbd", "dbd", false};
    static const Preparation snapshot{"Txt (*.txt)|*.txt", "txt", false};
    static const Preparation check{"(test*.rtf)|test*.rtf", "rtf", true};
    static const Preparation calibration{"(cal*.rtf)|cal*.rtf", "rtf", true};
    if (f.th)
        return kind == dkCurveFile ? &thermoCurve : nullptr;
    if (!f.rk && !f.r7)
        return nullptr;
    if (save)
        return kind == dkCurveFile ? &blockCurve : nullptr;
    switch (kind) {
    case dkCurveFile: return &blockCurve;
    case dkSnapshot: return &snapshot;
    case dkCheckReport: return &check;
    case dkCalibrationReport: return &calibration;
    default: return nullptr;
    }
}

bool prepare(FileDialogRequest& d, const Preparation* p, FileFamily family, const QString& appDir)
{
    // A null preparation returns before any field is written, so the dialog keeps its earlier
    // settings.
    if (!p)
        return false;
    d.filter = QString::fromLatin1(p->filter);
    d.defaultExt = QString::fromLatin1(p->suffix);
    d.initialDir = p->dataFolder ? family.dataFolder(appDir) : QString();
    d.fileName.clear();
    return true;
}

} // namespace

bool PrepareOpenDialog(FileDialogRequest& dialog, int kind, FileFamily family, const QString& appDir)
{
    return prepare(dialog, preparationOf(kind, family, false), family, appDir);
}

bool PrepareSaveDialog(FileDialogRequest& dialog, int kind, FileFamily family)
{
    return prepare(dialog, preparationOf(kind, family, true), family, QString());
}

QString WithDefaultSuffix(const QString& path, const QString& suffix)
{
    // Any existing extension blocks the suffix: "run" becomes "run.dbd", but "run 16.12" stays as
    // typed because its extension is "12".
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + "." + suffix;
}

QString WithCurveSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty() || path.endsWith("." + suffix, Qt::CaseInsensitive))
        return path;
    return path + "." + suffix;
}

FileFamily FamilyOfChartKind(int chartKind)
{
    switch (chartKind) {
    case 0: return {true, false, false};
    case 1: return {false, true, false};
    case 2:
    case 3: return {false, false, true};
    // With no family flag set, GetDataFolder returns appDir itself.
    default: return {};
    }
}

bool IsSafeNamePart(const QString& part)
{
    if (part.contains(QLatin1String("..")))
        return false;
    for (QChar ch : part) {
        const char16_t u = ch.unicode();
        // Rejects C0 controls, DEL and the C1 range, plus separators and wildcards; an empty part
        // passes.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || QStringLiteral("/\\:*?[]<>|\"").contains(ch))
            return false;
    }
    return true;
}
