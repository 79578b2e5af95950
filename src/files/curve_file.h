#pragma once
// The curve files: a block's process chart (.dbd) and the thermometer's reading chart (.dbq), as text in the
// program's code page with CR LF after every line. Both directions work on the file's bytes: a week-long curve
// is a million points, and nothing on the way makes a string of the whole file. The writers read the chart's series as they are; the readers
// fill detached series and values that the caller puts on its chart only once the whole file has been read, so a
// bad file changes nothing.
#include "platform/chart.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace curvefile {

// The general number format: rounded to `digits` significant digits, no trailing zeros, fixed form for
// magnitudes from 0.0001 below 10^digits, else exponent form "d.dddE-0005" with at least `exponentDigits`
// exponent digits (a sign for a negative exponent only). Zero is "0".
QString GeneralNumber(double v, int digits, int exponentDigits);
// Every number of a curve file: 10 digits, a four-digit exponent.
inline QString CurveNumber(double v) { return GeneralNumber(v, 10, 4); }
// A number as the readers take it: "." as separator, blanks around it allowed; nullopt for anything else.
std::optional<double> ReadNumber(QStringView text);

// ---- block curve file (chart kinds 1, 2, 3)

// The six series in their roles, and the left axis's range.
struct BlockCurveSeries {
    const ChartSeries& curve;   // S1
    const ChartSeries& setLine; // S2
    const ChartSeries& tolHigh; // S3
    const ChartSeries& tolLow;  // S4
    const ChartSeries& startLine; // S5
    const ChartSeries& endLine;   // S6
    double axisMin, axisMax;
};
QByteArray BlockCurveBytes(const BlockCurveSeries& s);

struct BlockCurveData {
    std::optional<double> axisMin, axisMax; // lines 3 and 4; nullopt when no number
    ChartSeries setLine{nullptr, QStringLiteral("S2")};
    ChartSeries curve{nullptr, QStringLiteral("S1")};
    // The first readable point of each line series; nullopt when it has none.
    std::optional<double> toleranceHigh, toleranceLow, startMark, endMark;
    int skipped = 0; // points left out because a value of theirs is no number
};
// False for a file that is not a block curve: a header count that is no count, fewer lines than its counts,
// or more (a line beyond the counted ones that is not empty).
bool ReadBlockCurve(QByteArrayView file, BlockCurveData& out);

// ---- thermometer curve file (chart kind 0)

struct ThermoCurveSeries {
    const ChartSeries& readings;  // Series7
    const ChartSeries& startLine; // Series9
    const ChartSeries& endLine;   // Series10
    double axisMin, axisMax;
    std::optional<int> curveStart;             // seconds of the day; written as 00:00:00 when unset
    std::optional<double> rangeMin, rangeMax;  // written as -1 when unset
};
QByteArray ThermoCurveBytes(const ThermoCurveSeries& s);

struct ThermoCurveData {
    double axisMin = 0, axisMax = 0;
    std::optional<int> curveStart;            // 00:00:00 reads as unset
    std::optional<double> rangeMin, rangeMax; // both -1 read as unset
    ChartSeries readings{nullptr, QStringLiteral("Series7")};
    ChartSeries startLine{nullptr, QStringLiteral("Series9")};
    ChartSeries endLine{nullptr, QStringLiteral("Series10")};
    std::optional<double> startMark, endMark; // the first x of each marker series
    int skipped = 0;
};
// False for a file that is not a thermometer curve: a header line that does not convert, too few lines, or a
// line beyond the counted ones that is not empty.
bool ReadThermoCurve(QByteArrayView file, ThermoCurveData& out);

// A value a curve file can hold so that its reader takes it back: finite, within ±1e300.
bool Savable(double v);
bool Savable(const ChartSeries& s);

} // namespace curvefile
