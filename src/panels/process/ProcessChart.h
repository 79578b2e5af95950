#pragma once
// A process chart: block 1's, block 2's, the thermometer's or the hidden report chart. It owns its chart and
// series, its view keys and their fold button, and all its chart state: view modes, marks, tolerance values,
// sample clock, label origins, the thermometer's marker memories. The drawing rules run after every drawing
// and after every new sample.
#include "panels/process/block_curve.h"
#include "panels/shared/curve_displays.h"
#include "panels/shared/session.h"
#include "panels/shared/thermo_curve.h"
#include "platform/chart.h"
#include "reports/process_report.h"

#include <QFrame>
#include <QObject>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class Link;

// What the chart asks before it drops an unsaved curve: the save question and its rule (the Off-Line
// switches'), true when the curve may go; and, where no question may be asked, the writing of the curve by
// itself (the curve files').
struct CurveSaveCalls {
    std::function<bool()> mayDropCurve;
    std::function<void()> saveBySelf;
};

// The chart's state: view modes, marks, tolerances, sample clock, label origins, the thermometer's marker
// memories. Only the chart writes it; others read it through ProcessChart::state().
struct ProcessChartState {
    // A mark (sample index) or a temperature that may be unset; -1.0 is a real value.
    using Mark = std::optional<double>;
    using MarkPair = std::pair<Mark, Mark>;
    struct ViewModes {
        int x = 7, y = 7;
    };

    ViewModes modes;
    long long SampleClock = 0;         // block: process clock of the next sample, in seconds
    QString SampledSlot;               // block: the poll slot that gave the last sample
    std::optional<int> CurveStart;     // label origin in seconds (block: sample clock; thermometer: time of day)
    bool ProcessClockPending = true;
    Mark StartMark, EndMark;
    Mark ToleranceLow, ToleranceHigh;
    Mark PlannedSamples;
    int AxisSetTemp = 0, AxisSetMinutes = 0;
    // thermometer
    MarkPair MarkSlot1, MarkSlot2;
    MarkPair MarkedRange;              // lowest and highest reading since the start marker
    bool MarkedRangeOpen = false;
    std::optional<int> CurveEnd;       // an origin a memory key has put aside
    bool MarkerPending = false;
};

class ProcessChart : public QObject,
                     public BlockCurve,
                     public ThermoCurve,
                     public CurveChart,
                     private ProcessChartState {
public:
    enum class Kind { B1, B2, Th, Report };
    using State = ProcessChartState;
    using Mark = State::Mark;
    using MarkPair = State::MarkPair;

    // Builds the chart into its container (the process panel the form gives it; none for the report chart).
    ProcessChart(Kind kind, QWidget* container, Session& session, Link& link, CurveSaveCalls calls = {});

    ~ProcessChart() override;

    Kind kind() const { return kind_; }

    // ---- BlockCurve
    bool StartBlockChart() override;
    bool AskBeforeNewCurve() override;
    void ClockLineSample(bool running, bool processEnded, bool endedInState3, double actualTemp) override;
    // ---- ThermoCurve
    void ReadingSample(double value) override;
    // ---- CurveChart
    void LoadBlockCurve(curvefile::BlockCurveData& d, bool takeRange) override;
    void LoadThermoCurve(curvefile::ThermoCurveData& d) override;
    CurveOut ExportCurve() const override;
    void DropPlannedSamples() override { PlannedSamples.reset(); }
    // The block chart emptied and started again, with no question (a block coming on-line).
    void RestartBlockChart() override;
    void RestartThermoChart() override;

    // The block's axes from its set temperature and time (the chosen or last started items).
    void SetBlockChartAxes();
    // The drawing rule of this chart: axes per view mode, the lines, the left axis's format.
    void AfterDraw();
    void SetLeftAxisFormat();

    // View keys 1 to 7 (imgZ1B1Click .. imgZ7THClick), and the thermometer's marker key; the memory keys
    // are their buttons'.
    void imgZClick(int key);
    void imgZ8THClick();
    // Shows or hides the key panel.
    void spbRozwinZwinClick();

    void AllowScroll(bool& allow) const;
    void Zoom();
    void UndoZoom();

    // The identification's fresh start of the thermometer markings: range, origins and memories.
    void ResetThermoMarks();
    // The thermometer chart emptied (its Off-Line box unticked): readings, marker lines, marks, range, origins.
    void ClearThermoCurve();
    // The report chart takes a copy of another chart (its curve and lines, its axes and its label origin) and
    // gives its pictures at size: in colour, then in black, without the set-temperature line.
    ChartPictures ReportPictures(const ProcessChart& from, const QSize& size);
    void CopyForReport(const ProcessChart& from);

    // ---- what the chart shows and holds, read-only
    // The series in their roles; null where the chart has none (the thermometer's set and tolerance lines).
    struct Lines {
        const ChartSeries *curve, *setLine, *tolHigh, *tolLow, *startLine, *endLine;
    };
    Lines lines() const { return {curve, setLine, tolHigh, tolLow, startLine, endLine}; }
    const Chart& view() const { return *chart; }
    const State& state() const { return *this; }
    int keyCount() const { return kind_ == Kind::Th ? 10 : 7; }
    bool pressed(int key) const;

private:
    friend struct ChartProbe; // the tests' access to the widgets and the state

    int block() const { return kind_ == Kind::B2 ? 1 : 0; }
    Curve curveId() const { return kind_ == Kind::B2 ? Curve::B2 : kind_ == Kind::Th ? Curve::Th : Curve::B1; }
    BlockState& blockState() { return session_.blocks[size_t(block())]; }
    bool offline() const { return session_.curve(curveId()).Offline; }
    void setRange(ChartAxis& axis, double lo, double hi);
    void blockRule();
    void thermoRule();
    void clearBlockCurve();
    // The set temperature the block runs, as its chart draws it; none when the instrument's code is no preset.
    std::optional<double> chartSetTemp() const;
    void startChart();
    void memoryKey(int slot);
    void press(int key, bool down);
    // The unsaved flag after a sample: at once for a curve that holds a started process, else five minutes
    // after the first sample since the last save or save question.
    void unsavedRule(bool holdsProcess);
    void label(AxisLabel& l);
    int labelStep() const;
    bool thermoLabels() const;
    LabelCandidates labelCandidates(const ChartSeries& s) const;
    void layoutIn(QWidget* container);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Widgets, named as in the form.
    Chart* chart = nullptr;
    ChartSeries* curve = nullptr;                  // Series1 / LineSeries1 / Series7 / LineSeries7
    ChartSeries* setLine = nullptr;                // Series2 / LineSeries2 / LineSeries8: kept for the curve file
    ChartSeries *tolHigh = nullptr, *tolLow = nullptr;
    ChartSeries *startLine = nullptr, *endLine = nullptr; // block start and end; thermometer Series9, Series10
    QToolButton* spbRozwinZwin = nullptr;
    QWidget* panKlawiszki = nullptr;
    std::array<QFrame*, 10> panZ{};       // panZ1B1 .. (keys 8 to 10 only on the thermometer)
    std::array<QToolButton*, 10> imgZ{};

    Kind kind_;
    Session& session_;
    Link& link_;
    CurveSaveCalls calls_;
    QWidget* container_ = nullptr;
    // The report chart's labels: the origin and form of the chart it copied.
    bool reportThermo_ = false;
};
