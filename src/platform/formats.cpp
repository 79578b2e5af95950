/*
 * Converts dates, times and numbers to and from text in fixed forms that do not depend on the
 * locale. Each parser returns an empty optional when the text does not parse.
 */
#include "platform/formats.h"
#include <QLocale>
#include <cmath>

namespace fmt {

QString dateToStr(const QDate& d) { return d.toString(ShortDateFormat); }
QString timeToStr(const QTime& t) { return t.toString(LongTimeFormat); }
QString dateTimeToStr(const QDateTime& dt) { return dateToStr(dt.date()) + " " + timeToStr(dt.time()); }

std::optional<QDate> strToDate(const QString& s)
{
    const QDate d = QDate::fromString(s.trimmed(), ShortDateFormat);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> strToTime(const QString& s)
{
    const QString t = s.trimmed();
    // The formats are tried in order. "9:05" fails H:mm:ss and is read by H:mm, while
    // "9:05:07.250" matches only the last format.
    for (const char* f : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
        const QTime v = QTime::fromString(t, QString::fromLatin1(f));
        if (v.isValid())
            return v;
    }
    return std::nullopt;
}

std::optional<double> strToFloat(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A group separator is no part of a number here: "1,250" is refused, not read as 1250.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    // A text that parses to an infinite or NaN value is refused as well.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString floatToStr(double v)
{
    // Negative zero compares equal to 0, so it prints as "0" rather than "-0".
    if (v == 0)
        return "0";
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf('e');
    if (e >= 0) {
        // 1e+20 -> 1E20, 1e-07 -> 1E-7
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const bool neg = exp.startsWith('-');
        if (exp.startsWith('+') || neg)
            exp.remove(0, 1);
        // Leading zeros are stripped but one digit always stays, so "1e-07" becomes "1E-7" and an
        // exponent of "00" stays "0".
        while (exp.size() > 1 && exp.startsWith('0'))
            exp.remove(0, 1);
        s = mant + "E" + (neg ? "-" : "") + exp;
    }
    return s;
}

QString floatToStrF(double v, int decimals) { return QString::number(v, 'f', decimals); }

std::optional<int> strToInt(const QString& s)
{
    QString t = s;
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    int v = 0;
    bool neg = false;
    // The sign is taken off before the prefix is checked, so "-$FF" reads as -255.
    if (t.startsWith('-') || t.startsWith('+')) {
        neg = t.startsWith('-');
        t.remove(0, 1);
    }
    if (t.startsWith('$'))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith("0x", Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else {
        // isDigit also accepts non-ASCII digits, and the check against '9' leaves only 0 to 9.
        for (QChar c : t)
            if (!c.isDigit() || c.unicode() > '9')
                return std::nullopt;
        const qlonglong w = t.toLongLong(&ok);
        // A magnitude of 2147483648 passes only with a minus sign, giving the lowest int. Unsigned
        // "2147483648" is refused.
        if (!ok || w > 2147483648LL || (!neg && w > 2147483647LL))
            return std::nullopt;
        return int(neg ? -w : w);
    }
    if (!ok)
        return std::nullopt;
    return neg ? -v : v;
}

int strToIntDef(const QString& s, int def) { return strToInt(s).value_or(def); }

// Relies on the default rounding mode, to nearest: 2.5 gives 2 and 3.5 gives 4.
long long roundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

QString clockStamp(const QTime& t)
{
    // A time of 9:05:07.042 gives "09:05:07.042".
    auto two = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    return two(t.hour()) + ":" + two(t.minute()) + ":" + two(t.second()) + "." +
           QString::number(t.msec()).rightJustified(3, '0');
}

} // namespace fmt
