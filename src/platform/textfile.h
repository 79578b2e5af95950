#pragma once
// Every file the program reads or writes is 8-bit text in one legacy code page with CR LF line ends;
// strings inside the program are UTF-8 (QString).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace text {

// "windows-1250" (the default) or "windows-1252"; an unknown name is refused.
bool setCodePage(const QString& name);
QString codePage();

QString decode(const QByteArray& bytes);
// Characters the code page lacks become '?'.
QByteArray encode(const QString& s);
// The characters of s the code page lacks, each once, in their order: what encode would turn into '?'.
QString uncarried(const QString& s);

// The lines of a text file (CR LF, LF or a lone CR end a line); nullopt when it cannot be read.
std::optional<QStringList> readLines(const QString& path);
std::optional<QString> readAll(const QString& path);
// Writes each line followed by CR LF as a whole file (platform/wholefile.h); false when it is not on the disk,
// and then a file of that name is as it was.
bool writeLines(const QString& path, const QStringList& lines);
// Writes the text as it is (encoded), the same way.
bool writeAll(const QString& path, const QString& content);

} // namespace text
