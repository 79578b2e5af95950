#pragma once
// Numbers with "." whatever the locale; the fixed short date and long time formats,
// so that file names built from them are always valid.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace fmt {

inline const QString ShortDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString LongTimeFormat = QStringLiteral("HH:mm:ss");

// The date that stands for a missing date everywhere.
inline QDate NullDate() { return QDate(2001, 1, 1); }

QString dateToStr(const QDate& d);            // short date format
QString timeToStr(const QTime& t);            // long time format
QString dateTimeToStr(const QDateTime& dt);   // date, blank, time
std::optional<QDate> strToDate(const QString& s);
std::optional<QTime> strToTime(const QString& s);

// Floating-point text: "." as separator, surrounding blanks and an exponent accepted.
std::optional<double> strToFloat(const QString& s);
// Shortest general form with up to 15 significant digits, "." as separator ("1.5", "20", "1E20").
QString floatToStr(double v);
// Fixed number of decimals.
QString floatToStrF(double v, int decimals);

// Whole numbers: optional sign and decimal digits (blanks not allowed); a "$" or "0x" prefix reads hex.
std::optional<int> strToInt(const QString& s);
int strToIntDef(const QString& s, int def);

// Round to the nearest integer, halves to the even one.
long long roundHalfEven(double v);

// Time-of-day stamp used by the logs: HH:MM:SS.mmm
QString clockStamp(const QTime& t);

} // namespace fmt
