#pragma once
// The tests' way inside a process chart: its widgets, series and state, to lay down a curve, a mark or an
// origin that the public calls reach only through a long run, or a live sample at an exact moment.
#include "panels/process/ProcessChart.h"

struct ChartProbe {
    explicit ChartProbe(ProcessChart& c)
        : chart(*c.chart), curve(c.curve), setLine(c.setLine), startLine(c.startLine), imgZ(c.imgZ),
          spbRozwinZwin(c.spbRozwinZwin), panKlawiszki(c.panKlawiszki), state(c)
    {
    }

    Chart& chart;
    ChartSeries* curve;
    ChartSeries* setLine;
    ChartSeries* startLine;
    const std::array<QToolButton*, 10>& imgZ;
    QToolButton* spbRozwinZwin;
    QWidget* panKlawiszki;
    ProcessChartState& state;
};

inline ChartProbe probe(ProcessChart& c) { return ChartProbe(c); }
