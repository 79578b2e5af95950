#include "platform/formats.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void put(const QString& path, const QByteArray& b)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}

TEST(IniFileTest, NamesWithoutCaseValuesExactUnknownKeysKept)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("morva.ini");
    put(p, "; kept\r\n[Conf]\r\nSERV=true\r\nmine=1 \r\n\r\n[port]\r\nPort=COM3\r\n");
    IniFile ini(p);
    EXPECT_EQ(ini.readString("conf", "serv", "x"), "true"); // value exact, case kept
    EXPECT_EQ(ini.readString("CONF", "Mine", "x"), "1"); // blanks around a value are dropped
    EXPECT_EQ(ini.readString("conf", "nothing", "dflt"), "dflt");
    EXPECT_TRUE(ini.valueExists("PORT", "port"));

    ASSERT_TRUE(ini.writeString("conf", "Serv", "True"));  // existing key: rewritten in place
    ASSERT_TRUE(ini.writeString("conf", "width", "800"));  // new key: at the end of its section
    ASSERT_TRUE(ini.writeString("bl", "t1", "37.0"));      // new section: at the end
    EXPECT_EQ(bytesOf(p), QByteArray("; kept\r\n[Conf]\r\nSERV=True\r\nmine=1\r\nwidth=800\r\n\r\n"
                                     "[port]\r\nPort=COM3\r\n[bl]\r\nt1=37.0\r\n"));
}

TEST(IniFileTest, MissingFileGivesDefaultsAndAFailedWriteSaysSo)
{
    QTemporaryDir dir;
    IniFile missing(dir.filePath("none.ini"));
    EXPECT_EQ(missing.readString("a", "b", "d"), "d");
    IniFile nowhere(dir.filePath("no/such/folder/x.ini"));
    EXPECT_FALSE(nowhere.writeString("a", "b", "c"));
}

// A file that exists but that nobody, root included, can open for reading: a bound local socket.
// A writer could still replace it.
struct UnreadableFile {
    explicit UnreadableFile(const QString& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        if (fd >= 0 && size_t(p.size()) < sizeof addr.sun_path) {
            memcpy(addr.sun_path, p.constData(), size_t(p.size()));
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        }
    }
    ~UnreadableFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    bool bound = false;
};

TEST(IniFileTest, AFileThatExistsButCannotBeReadIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("morva.ini");
    UnreadableFile unreadable(p);
    ASSERT_TRUE(unreadable.bound);
    IniFile ini(p);
    EXPECT_TRUE(ini.exists());
    EXPECT_FALSE(ini.readable());
    EXPECT_EQ(ini.readString("conf", "width", "800"), "800");
    // Writing would replace every key the file holds by this one key: refused.
    EXPECT_FALSE(ini.writeString("conf", "width", "1024"));
    EXPECT_TRUE(QFileInfo(p).exists() && !QFileInfo(p).isFile()) << "the file was replaced";

    // A missing file is an empty one, readable and written as usual.
    IniFile fresh(dir.filePath("new.ini"));
    EXPECT_TRUE(fresh.readable());
    EXPECT_TRUE(fresh.writeString("conf", "width", "1024"));
}

TEST(TextFileTest, CodePageRoundTripAndLineEnds)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("t.txt");
    const QString polish = QString::fromUtf8("Zakończ – język łódź €");
    ASSERT_TRUE(text::writeLines(p, {polish, "two"}));
    const QByteArray raw = bytesOf(p);
    EXPECT_TRUE(raw.endsWith("two\r\n"));
    EXPECT_TRUE(raw.contains(char(0xF1))); // ń in windows-1250
    EXPECT_EQ(raw.indexOf(char(0xC3)), -1); // not UTF-8
    EXPECT_EQ(*text::readLines(p), (QStringList{polish, "two"}));

    // Every byte survives a decode and encode, including those the code page leaves unused.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(text::encode(text::decode(all)), all);
    EXPECT_EQ(text::encode(QString::fromUtf8("日")), QByteArray("?"));

    // LF, CR LF and a lone CR all end a line.
    put(p, "a\nb\r\nc\rd");
    EXPECT_EQ(*text::readLines(p), (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(text::readLines(dir.filePath("missing")).has_value());
}

TEST(FormatsTest, NumbersUseAPointWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::Polish));
    struct { const char* in; std::optional<double> out; } cases[] = {
        {"1.5", 1.5}, {" 2.25 ", 2.25}, {"1e3", 1000.0}, {"-0.1", -0.1}, {"1,5", std::nullopt},
        {"1,250", std::nullopt}, {"1,250.5", std::nullopt}, {"12,5,0", std::nullopt}, // no group separators
        {"", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmt::strToFloat(c.in), c.out) << c.in;
    EXPECT_EQ(fmt::floatToStr(1.5), "1.5");
    EXPECT_EQ(fmt::floatToStr(20), "20");
    EXPECT_EQ(fmt::floatToStr(1e20), "1E20");
    EXPECT_EQ(fmt::floatToStr(0.1), "0.1");
    QLocale::setDefault(QLocale::c());

    struct { const char* in; std::optional<int> out; } ints[] = {
        {"12", 12}, {"-1", -1}, {"+7", 7}, {" 1", std::nullopt}, {"1.0", std::nullopt}, {"", std::nullopt},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"-2147483648", int(-2147483648LL)},
        {"$1F", 31}, {"abc", std::nullopt},
    };
    for (const auto& c : ints)
        EXPECT_EQ(fmt::strToInt(c.in), c.out) << c.in;
}

TEST(FormatsTest, RoundingHalvesToEvenAndFixedDateFormats)
{
    EXPECT_EQ(fmt::roundHalfEven(211.5), 212);
    EXPECT_EQ(fmt::roundHalfEven(400.5), 400);
    EXPECT_EQ(fmt::roundHalfEven(-0.5), 0);
    EXPECT_EQ(fmt::roundHalfEven(2.5000001), 3);
    EXPECT_EQ(fmt::dateToStr(QDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(fmt::timeToStr(QTime(9, 7, 3)), "09:07:03");
    EXPECT_EQ(fmt::clockStamp(QTime(14, 7, 0, 5)), "14:07:00.005");
    EXPECT_EQ(fmt::strToDate("2021-03-01"), QDate(2021, 3, 1));
    EXPECT_FALSE(fmt::strToDate("01/03/2021").has_value());
}

} // namespace

namespace {

TEST(DesktopFileTest, AHelpFileWithoutItsOwnFileOpensItsHtmlEdition)
{
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    auto touch = [&](const QString& name) {
        QFile f(d + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("english.html");
    touch("polski.hlp");
    touch("polski.html");
    touch("notes.html");
    const struct {
        const char* asked;
        const char* opened; // empty: nothing to open
    } cases[] = {
        {"english.hlp", "english.html"}, // the shipped HTML edition
        {"english.HLP", "english.html"},
        {"polski.hlp", "polski.hlp"},    // a help file of its own comes first
        {"deutsch.hlp", ""},             // neither
        {"notes.txt", ""},               // only help files have an edition
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopFileFor(d + c.asked), *c.opened ? d + c.opened : QString()) << c.asked;
}

} // namespace
