/*
 * Parses a label pattern into a prefix, digit counts, a grouping flag and a suffix, then formats a
 * double against it. FormatNumber scales the value by ten to the largest fraction digit count and
 * rounds it to a whole number. It splits that digit string into integer and fraction parts, pads
 * or trims each to the pattern's minimums, and wraps the result in the prefix and suffix.
 * Non-finite values and an empty pattern bypass parsing.
 */
#include "platform/chart_format.h"
#include <cmath>

namespace {

// Parsed form of a pattern; "$#,##0.0#%" gives prefix "$", minInt 1, grouping on, minFrac 1,
// maxFrac 2, suffix "%".
struct Pattern {
    QString prefix, suffix;
    int minInt = 0;   // "0" before the point
    int minFrac = 0;  // "0" after the point
    int maxFrac = 0;  // "0" and "#" after the point
    bool grouping = false;
};

// The prefix runs up to the first "0", "#", "," or "."; everything after the fraction digits
// becomes the suffix, whatever it contains.
Pattern parse(const QString& p)
{
    Pattern r;
    int i = 0;
    const int n = int(p.size());
    auto isDigitChar = [](QChar c) { return c == u'0' || c == u'#' || c == u','; };
    while (i < n && !isDigitChar(p[i]) && p[i] != u'.')
        r.prefix += p[i++];
    for (; i < n && isDigitChar(p[i]); ++i) {
        if (p[i] == u'0')
            ++r.minInt;
        else if (p[i] == u',')
            r.grouping = true;
    }
    if (i < n && p[i] == u'.') {
        ++i;
        for (; i < n && (p[i] == u'0' || p[i] == u'#'); ++i) {
            if (p[i] == u'0')
                r.minFrac = r.maxFrac + 1; // a "0" after a "#" still forces every digit before it
            ++r.maxFrac;
        }
    }
    r.suffix = p.mid(i);
    return r;
}

} // namespace

QString FormatNumber(const QString& pattern, double v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("NAN") : (v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    if (pattern.isEmpty())
        return QString::number(v, 'g', 15);
    const Pattern p = parse(pattern);

    // Round half away from zero at the last decimal the pattern can show.
    const double scale = std::pow(10.0, p.maxFrac);
    // For v = -1.25 and pattern "0.0", the scale is 10 and round(12.5) is 13, so the output is
    // "-1.3".
    double scaled = std::round(std::fabs(v) * scale);
    // A value that rounds to zero, such as -0.001 under "0", prints without a sign.
    const bool negative = v < 0 && scaled != 0; // no "-0"
    QString digits = QString::number(scaled, 'f', 0);
    // Pads so there is at least one integer digit; 0.05 under two fraction digits gives "5",
    // padded to "005", which splits into "0" and "05".
    if (digits.size() <= p.maxFrac)
        digits = QString(p.maxFrac - digits.size() + 1, u'0') + digits;
    QString intPart = digits.left(digits.size() - p.maxFrac);
    QString fracPart = digits.right(p.maxFrac);

    // A lone zero is dropped so "#.##" shows 0.05 as ".05"; a "0" in the pattern puts it back
    // through minInt.
    if (intPart == u"0")
        intPart.clear();
    if (intPart.size() < p.minInt)
        intPart = QString(p.minInt - intPart.size(), u'0') + intPart;
    if (p.grouping)
        for (int k = int(intPart.size()) - 3; k > 0; k -= 3)
            intPart.insert(k, u',');
    // Trailing zeros are shown only up to minFrac; "0.0#" shows 2.50 as "2.5".
    while (fracPart.size() > p.minFrac && fracPart.endsWith(u'0'))
        fracPart.chop(1);

    QString out = p.prefix;
    if (negative)
        out += u'-';
    out += intPart;
    if (!fracPart.isEmpty())
        out += u'.' + fracPart;
    return out + p.suffix;
}
