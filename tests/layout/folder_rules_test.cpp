// Each source folder's README says which folders it may use; its includes keep to that.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString Src = QStringLiteral(TEVRALUX_DATA_DIR "/../src/");

// The folders a rule can name: the folders of src and the areas of panels.
const QStringList Top = {"platform", "core", "link", "files", "reports", "instrument", "panels", "app"};
const QStringList Areas = {"shared", "shell", "process", "parameters", "thermometer", "offline", "dialogs"};

// A source file's folder as the rules name it: "link", or "panels/process".
QString folderOf(const QString& path)
{
    const QStringList p = path.split('/');
    if (p.size() > 2 && p[0] == QLatin1String("panels") && Areas.contains(p[1]))
        return p[0] + '/' + p[1];
    return p[0];
}

// The first "May use ..." or "Depends on ..." sentence of a folder's README, as the folders it names; every
// folder when it says "every".
QStringList allowedBy(const QString& folder)
{
    QFile f(Src + folder + "/README.md");
    if (!f.open(QIODevice::ReadOnly))
        return {"?"};
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (!line.startsWith("May use") && !line.startsWith("Depends on"))
            continue;
        const QString rule = line.section(QRegularExpression("[.;(]"), 0, 0);
        QStringList out;
        if (rule.contains("every")) {
            out = Top;
            for (const QString& a : Areas)
                out << "panels/" + a;
            return out;
        }
        static const QRegularExpression word("[a-z]+/?");
        for (auto it = word.globalMatch(rule); it.hasNext();) {
            QString w = it.next().captured();
            const bool area = w.endsWith('/');
            w.remove('/');
            if (area && Areas.contains(w))
                out << "panels/" + w;
            else if (!area && Top.contains(w))
                out << w;
        }
        return out;
    }
    return {};
}

TEST(FolderRules, EveryIncludeKeepsToItsFoldersReadme)
{
    std::map<QString, QStringList> allowed;
    int includes = 0;
    QDirIterator it(Src, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    // "..." or <...>: an angle-bracket include of one of our folders compiles just the same.
    static const QRegularExpression include(R"re(^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>))re",
                                            QRegularExpression::MultilineOption);
    while (it.hasNext()) {
        const QString path = it.next().mid(Src.size());
        const QString from = folderOf(path);
        if (!allowed.count(from))
            allowed[from] = allowedBy(from);
        QFile f(Src + path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch found = m.next();
            const bool quoted = found.capturedLength(1) > 0;
            const QString target = quoted ? found.captured(1) : found.captured(2);
            if (!target.contains('/'))
                continue; // a file beside it, or a library's (<QDir>)
            if (!quoted && !Top.contains(target.section('/', 0, 0)))
                continue; // a library's (<gtest/gtest.h>)
            const QString to = folderOf(target);
            ++includes;
            const bool mayUse = allowed[from].contains(to) || allowed[from].contains(to.section('/', 0, 0));
            if (to != from && !to.startsWith(from + '/')) {
                EXPECT_TRUE(mayUse)
                    << path.toStdString() << " includes " << target.toStdString() << ", but " << from.toStdString()
                    << " may use only: " << allowed[from].join(", ").toStdString();
            }
        }
    }
    EXPECT_GT(includes, 300); // the tree was found and read
}

} // namespace
