#include "panels/process/ProcessChart.h"

#include "core/utils.h"

#include <array>
#include <cmath>

// The chart's curve from a curve file and out to one, and the report chart's pictures.

namespace {

// The chart's series takes the file's points; it keeps its own colour, pen and drawing.
void takePoints(ChartSeries& target, ChartSeries& points)
{
    points.setColor(target.Color());
    points.setPenWidth(target.PenWidth());
    points.setDrawing(target.drawing());
    target.Assign(points);
}

} // namespace

void ProcessChart::LoadBlockCurve(curvefile::BlockCurveData& d, bool takeRange)
{
    for (ChartSeries* s : {curve, setLine, tolHigh, tolLow, startLine, endLine})
        s->Clear();
    if (takeRange && d.axisMin && d.axisMax) {
        ChartAxis& left = chart->LeftAxis();
        left.setAutomatic(false);
        SetAxisRange(session_.CurveSaveDialogOpen, left, *d.axisMin, *d.axisMax);
    }
    takePoints(*setLine, d.setLine);
    takePoints(*curve, d.curve);
    PlannedSamples.reset();
    ToleranceHigh = d.toleranceHigh;
    ToleranceLow = d.toleranceLow;
    StartMark = d.startMark;
    EndMark = d.endMark;
    // The labels count from the start line, as the live curve's did from its process start.
    CurveStart.reset();
    if (d.startMark && std::fabs(*d.startMark) < 1e9)
        CurveStart = int(((std::llround(*d.startMark * 5) % 86400) + 86400) % 86400);
    // The drawing rules once for the whole curve: they end where running them after every point would.
    AfterDraw();
    chart->Refresh();
}

void ProcessChart::LoadThermoCurve(curvefile::ThermoCurveData& d)
{
    imgZClick(4); // the loaded curve is shown whole
    for (ChartSeries* s : {curve, startLine, endLine})
        s->Clear();
    ChartAxis& left = chart->LeftAxis();
    left.setAutomatic(false);
    SetAxisRange(session_.CurveSaveDialogOpen, left, d.axisMin, d.axisMax);
    takePoints(*curve, d.readings);
    takePoints(*startLine, d.startLine);
    takePoints(*endLine, d.endLine);
    StartMark = d.startMark;
    EndMark = d.endMark;
    CurveStart = d.curveStart;
    MarkedRange = {d.rangeMin, d.rangeMax};
    MarkedRangeOpen = false;
    chart->BottomAxis().setAutomatic(false);
    AfterDraw();
    chart->Refresh();
}

CurveOut ProcessChart::ExportCurve() const
{
    const ChartAxis& left = chart->LeftAxis();
    const ChartAxis& bottom = chart->BottomAxis();
    return {*curve,           setLine,         *startLine,       *endLine,
            left.Minimum(),   left.Maximum(),  bottom.Minimum(), bottom.Maximum(),
            ToleranceHigh,    ToleranceLow,    StartMark,        EndMark,
            CurveStart,       MarkedRange.first, MarkedRange.second};
}

ChartPictures ProcessChart::ReportPictures(const ProcessChart& from, const QSize& size)
{
    CopyForReport(from);
    // The set-temperature line is never part of a report; a thermometer's markers come as the start and
    // end lines, so no line of an earlier block report stays.
    const std::array<ChartSeries*, 5> copied{curve, tolHigh, tolLow, startLine, endLine};
    for (ChartSeries* s : copied)
        s->setVisible(true);
    ChartPictures p;
    p.colour = chart->ToImage(size);
    for (ChartSeries* s : copied)
        s->setColor(Qt::black);
    p.bw = chart->ToImage(size);
    return p;
}
