#pragma once
// Small shared routines: ini access, sorting of table columns, the numeric key filter, text fields and
// replacing, chart axis ranges, zero-padded numbers, log appending, file and firmware versions.
#include "platform/chart.h" // ChartAxis, whose range the axis routines set
#include <QChar>
#include <QString>
#include <QStringList>

// Values[i] = key Keys[i] of section Sections[i] (Defaults[i] when missing) for every entry whose section
// and key are non-blank; blank ones keep their value. A short Keys/Values/Defaults stops the reading at that
// entry with a message; a file that exists but cannot be read stops it at entry 0 (said once per file).
void ReadIniStrings(const QString& fileName, const QStringList& Sections, const QStringList& Keys,
                    QStringList& Values, const QStringList& Defaults);
// Writes every entry in order; false (rest not written) when a write fails. A file that exists but cannot
// be read is not written at all.
bool WriteIniStrings(const QString& fileName, const QStringList& Sections, const QStringList& Keys,
                     const QStringList& Values);

// Bubble passes over the first N entries; a pair is compared as numbers when both are numbers, else as text.
void SortStrings(QStringList& list, int N, bool Ascending);
// Sorts the key list and repeats each swap on the second (listCount > 1) and third (listCount > 2) list.
// Numeric: every item must be a number (std::invalid_argument otherwise); a companion list shorter than the
// key list gives std::out_of_range. Either is thrown before anything is moved.
void SortListBoxes(int listCount, QStringList* keyList, QStringList* secondList, QStringList* thirdList,
                   bool Ascending, bool Numeric);

// Key-press filter of numeric edit boxes: comma becomes point, anything but digits, ".", "-", Backspace,
// Escape and Enter becomes the null character.
void FilterNumericKey(QChar& key);

// The field after the occurrence-th start delimiter up to the next end delimiter (single characters;
// empty start = from the beginning, empty end = to the end).
QString ExtractField(const QString& text, const QString& startDelimiter, int occurrence,
                     const QString& endDelimiter);
// Replaces the pattern until none is left; the result is also left in text.
QString ReplaceAll(QString& text, const QString& pattern, const QString& replacement);

// "major.minor.release.build" of a file, empty when it has no version information.
QString FileVersionString(const QString& fileName);

// Sets a new range in an order that never leaves the axis with its minimum above its maximum.
void ApplyAxisRange(ChartAxis& axis, double minimum, double maximum);
// As ApplyAxisRange, except while a curve save dialog is open.
void SetAxisRange(bool curveSaveDialogOpen, ChartAxis& axis, double minimum, double maximum);

// Decimal text with "0" in front up to the width.
QString ZeroPad(int value, int width);
// Appends the text (no line end added) in the program's code page; failures are swallowed.
void AppendToFile(const QString& fileName, const QString& text);
// Up to eight hexadecimal digits as a signed 32-bit number; std::invalid_argument for anything else.
int HexToInt(const QString& hex);
// The firmware version as users see it: without its last character when longer than 4 characters,
// unless the full service level is on.
QString VersionText(const QString& text, bool serviceLevelFull);
