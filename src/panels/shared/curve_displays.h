#pragma once
// What the Off-Line boxes and the curve files ask of the areas that show a curve: the process chart, a block's
// front panel and the thermometer panel implement these, and the shell hands them over, so the off-line area
// reaches none of their widgets.
#include "files/curve_file.h"

#include <optional>

// A chart's curve as its file is written from it. The series are the chart's own: read them before the chart
// changes again.
struct CurveOut {
    const ChartSeries& curve;     // the samples (the thermometer's readings)
    const ChartSeries* setLine;   // a block's set-temperature line; none on the thermometer
    const ChartSeries& startLine; // as drawn (the thermometer's marker lines)
    const ChartSeries& endLine;
    double leftMin, leftMax;      // the left axis's range
    double bottomMin, bottomMax;  // the time axis's range, over which a block's horizontal lines run
    std::optional<double> toleranceHigh, toleranceLow, startMark, endMark;
    std::optional<int> curveStart;             // the label origin, seconds
    std::optional<double> rangeMin, rangeMax;  // the thermometer's marked range
};

// The process chart of a block or of the thermometer.
class CurveChart {
public:
    virtual ~CurveChart() = default;

    // A block curve file's data on the chart in place of its curve, drawn once: the series (taken over from d),
    // tolerances, start and end marks, the label origin from the start mark; takeRange: the left axis shows the
    // file's range (d holds one).
    virtual void LoadBlockCurve(curvefile::BlockCurveData& d, bool takeRange) = 0;
    // A thermometer curve file's data, shown whole: readings, marker lines, marks, the file's left axis, the
    // label origin and the marked range.
    virtual void LoadThermoCurve(curvefile::ThermoCurveData& d) = 0;
    virtual CurveOut ExportCurve() const = 0;

    // The block's Off-Line box was ticked: the samples planned for the process it followed go.
    virtual void DropPlannedSamples() = 0;
    // The block's Off-Line box was unticked: marks, tolerances and planned samples unset, the process view, the
    // axes, a fresh curve and clock.
    virtual void RestartBlockChart() = 0;
    // The thermometer's Off-Line box was unticked: the process view, the default axes, an empty curve.
    virtual void RestartThermoChart() = 0;
};

// A block's front panel: its displays and keys follow the block's Off-Line box (off while it is ticked).
class BlockOfflineBox {
public:
    virtual ~BlockOfflineBox() = default;
    virtual void chb_offClick() = 0;
};

// The thermometer panel, as the Off-Line box and the close question use it.
class ThermoDisplay {
public:
    virtual ~ThermoDisplay() = default;
    // The reading display and its precision box, off while the thermometer is off-line.
    virtual void SetReadingDisplayEnabled(bool on) = 0;
    // Saves the panel as a settings file; true when it was written (false when cancelled or failed).
    virtual bool th_btn_doClick() = 0;
};
