// The areas of the window reach one another only through shared/ and the shell: no area's source includes a
// header of another area or of the shell.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

TEST(AreaIncludes, NoAreaIncludesAnotherAreasHeader)
{
    const QString panels = QStringLiteral(TEVRALUX_DATA_DIR "/../src/panels/");
    const QStringList areas = {"process", "parameters", "thermometer", "offline"};
    const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"panels/(\w+)/)"),
                                     QRegularExpression::MultilineOption);
    QStringList crossing;
    int files = 0;
    for (const QString& area : areas) {
        QDirIterator it(panels + area, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString to = m.next().captured(1);
                if (to != area && (areas.contains(to) || to == QLatin1String("shell")))
                    crossing << QDir(panels).relativeFilePath(f.fileName()) + " -> " + to + "/";
            }
        }
    }
    EXPECT_GT(files, 20); // the folders were found
    EXPECT_EQ(crossing.join("\n").toStdString(), "");
}
