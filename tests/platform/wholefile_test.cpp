// Every writer of whole files against a disk that refuses bytes (a file-size limit in a child process): the
// call says it failed, nothing new or cut is left under any name, and a file that had the name is untouched.
#include "platform/inifile.h"
#include "platform/rtf_document.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "support/file_size_limit.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Text of about `size` bytes in lines of 64.
QStringList linesOf(int size)
{
    QStringList lines;
    for (int i = 0; i < size / 66; ++i)
        lines << QString::number(i).rightJustified(64, u'x');
    return lines;
}

struct Writer {
    const char* name;
    std::function<bool(const QString& path, int size)> write;
};

const Writer kWriters[] = {
    {"bytes", [](const QString& path, int size) { return WriteWholeFile(path, QByteArray(size, 'b')); }},
    {"text lines", [](const QString& path, int size) { return text::writeLines(path, linesOf(size)); }},
    {"ini key", [](const QString& path, int size) {
         return IniFile(path).writeString("conf", "long", QString(size, u'i'));
     }},
    {"rtf document", [](const QString& path, int size) {
         RtfDocument d;
         return d.loadData("{\\rtf1\\ansi " + linesOf(size).join("\\par ").toLatin1() + "}") && d.save(path);
     }},
};

TEST(WholeFileTest, AWriteTheDiskRefusesFailsAndLeavesNothingNewAndTheOldFileWhole)
{
    // Small: below the toolkit's 16 KB buffer, where a refused write once passed for a saved file.
    struct Size {
        const char* name;
        int bytes;
        rlim_t limit;
    };
    const Size sizes[] = {{"small", 4000, 1024}, {"large", 64000, 32768}};
    const QByteArray old = "[conf]\r\nthe file as it was\r\n";
    for (const Writer& w : kWriters)
        for (const Size& s : sizes)
            for (const bool existing : {false, true}) {
                const std::string what = std::string(w.name) + ", " + s.name + (existing ? ", over a file" : ", new");
                QTemporaryDir dir;
                const QString path = dir.filePath("data.file");
                if (existing) {
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write(old);
                    f.close();
                    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
                }
                const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

                EXPECT_EQ(InChildWithFileSizeLimit(s.limit, [&] { return w.write(path, s.bytes) ? 1 : 0; }), 0)
                    << what << ": reported as written";
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before) << what;
                if (existing) {
                    EXPECT_EQ(bytesOf(path), old) << what;
                }

                // With room on the disk the same call writes the whole file, of the size the case is about, and
                // a file it replaces keeps its permissions.
                ASSERT_TRUE(w.write(path, s.bytes)) << what;
                const QFileInfo written(path);
                EXPECT_GT(written.size(), qint64(s.limit)) << what;
                EXPECT_EQ(written.size() < 16384, std::string(s.name) == "small") << what;
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << what;
                if (existing) {
                    EXPECT_EQ(st.st_mode & 0777, 0640u) << what;
                }
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.file"}) << what;
            }
}

} // namespace
