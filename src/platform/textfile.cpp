/*
 * Converts between the bytes of one process-wide 8-bit code page and QString, and reads and writes
 * text files through that conversion. decode reads each byte from 0x80 up through the active
 * table, and encode and uncarried use the reverse hash built with that table. Writes go through
 * WriteWholeFile.
 */
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include <QFile>
#include <QHash>

namespace {
#include "platform/codepage_tables.inc"

// upper has 128 entries, one for each byte 0x80..0xFF; reverse maps those characters back to their
// bytes, and for a character listed twice the later byte wins.
struct CodePage {
    QString name;
    const char16_t* upper;
    QHash<char16_t, char> reverse;
};

CodePage make(const QString& name, const char16_t* upper)
{
    CodePage cp{name, upper, {}};
    for (int i = 0; i < 128; ++i) {
        // A slot marked 0xFFFD stands for its own C1 control, matching decode: an unused byte 0x81
        // gives U+0081, and U+0081 gives 0x81 back.
        const char16_t u = upper[i] == 0xFFFD ? char16_t(0x80 + i) : upper[i];
        cp.reverse.insert(u, char(0x80 + i));
    }
    return cp;
}

CodePage& active()
{
    static CodePage cp = make("windows-1250", kCp1250);
    return cp;
}
} // namespace

namespace text {

bool setCodePage(const QString& name)
{
    // Names match regardless of case, so "CP1252" is taken; an unknown name leaves the active code
    // page as it was.
    const QString n = name.toLower();
    if (n == "windows-1250" || n == "cp1250")
        active() = make("windows-1250", kCp1250);
    else if (n == "windows-1252" || n == "cp1252")
        active() = make("windows-1252", kCp1252);
    else
        return false;
    return true;
}

QString codePage() { return active().name; }

QString decode(const QByteArray& bytes)
{
    const CodePage& cp = active();
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.append(QChar(b));
        else {
            // Bytes the code page leaves unused come through as the matching C1 control, so they round-trip.
            const char16_t u = cp.upper[b - 0x80];
            out.append(QChar(u == 0xFFFD ? char16_t(b) : u));
        }
    }
    return out;
}

QString uncarried(const QString& s)
{
    const CodePage& cp = active();
    QString out;
    // Characters below 0x80 always pass; each missing character is listed once, in the order it
    // first appears.
    for (QChar ch : s)
        if (ch.unicode() >= 0x80 && !cp.reverse.contains(ch.unicode()) && !out.contains(ch))
            out += ch;
    return out;
}

QByteArray encode(const QString& s)
{
    const CodePage& cp = active();
    QByteArray out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x80)
            out.append(char(u));
        else
            out.append(cp.reverse.value(u, '?'));
    }
    return out;
}

std::optional<QString> readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt; // a read that failed half-way is no content
    return decode(bytes);
}

std::optional<QStringList> readLines(const QString& path)
{
    auto all = readAll(path);
    if (!all)
        return std::nullopt;
    QStringList lines;
    const QString& s = *all;
    qsizetype start = 0;
    // Example: "a\r\nb\rc\n\n" gives "a", "b", "c" and one empty line. A final terminator adds no
    // empty line, and an empty file gives no lines.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            lines << s.mid(start, i - start);
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < s.size())
        lines << s.mid(start);
    return lines;
}

bool writeAll(const QString& path, const QString& content) { return WriteWholeFile(path, encode(content)); }

bool writeLines(const QString& path, const QStringList& lines)
{
    QString all;
    // Every line, the last included, ends in CR LF, so readLines returns the same list unless a
    // line itself contains CR or LF.
    for (const QString& l : lines)
        all += l + "\r\n";
    return writeAll(path, all);
}

} // namespace text
