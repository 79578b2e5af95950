#pragma once
// Trimming as the link means it: blanks and every control character (code 32 or below) go, which
// takes STX, ETX, CR and LF with them.
#include <QByteArray>
#include <QString>

namespace linetext {

inline bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
inline bool isBlankOrControl(QChar c) { return c.unicode() <= 32; }

template <typename S>
S trimmedLeft(const S& s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlankOrControl(s[i]))
        ++i;
    return s.mid(i);
}

template <typename S>
S trimmed(const S& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankOrControl(s[b]))
        ++b;
    while (e > b && isBlankOrControl(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char CR = 0x0D;
inline constexpr char LF = 0x0A;

} // namespace linetext
