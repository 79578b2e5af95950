/*
 * Googletest prints a value through a PrintTo overload for its type. These overloads print
 * strings, byte arrays and list items in double quotes, and dates in ISO form.
 */
#pragma once
// Readable QString, QByteArray and QDate values in test failures.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
// A list prints as { "a" "b" }, and an empty list prints as { }.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{";
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << "\"";
    *os << " }";
}
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
