#pragma once
// A chart series' points with their labels, to hold a curve against the one a file gives back.
#include "platform/chart.h"

#include <QString>
#include <vector>

struct CurvePoint {
    double x, y;
    QString label;
    bool operator==(const CurvePoint&) const = default;
};

inline std::vector<CurvePoint> pointsOf(const ChartSeries& s)
{
    std::vector<CurvePoint> out;
    for (int i = 0; i < s.Count(); ++i)
        out.push_back({s.X(i), s.Y(i), s.Label(i)});
    return out;
}
