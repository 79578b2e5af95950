// Calls the shell and the link make into areas that are not built yet. Each keeps its name and does
// nothing, or the least that keeps its callers right, until its area comes and takes it over.
#include "panels/TfrmMain.h"

void TfrmMain::CreateAreas()
{
    areas_ = std::make_unique<Areas>();
    // The save question about a block curve: its text and its ChartKind follow the family in use.
    const auto blockCalls = [this](Curve c) {
        const auto kind = [this, c] { return c == Curve::B2 ? 3 : link_.TypeRk ? 1 : 2; };
        return CurveSaveCalls{
            [this, c] { return AskSaveCurve(c, SaveQuestionText(c, link_.TypeRk), Buttons::YesNoCancel); },
            [this, kind] { return SaveChartData(kind()); }};
    };
    areas_->blockChart[0] =
        std::make_unique<ProcessChart>(ProcessChart::Kind::B1, pan_b1_proces, session_, link_, blockCalls(Curve::B1));
    areas_->blockChart[1] =
        std::make_unique<ProcessChart>(ProcessChart::Kind::B2, pan_b2_proces, session_, link_, blockCalls(Curve::B2));
    areas_->thermoChart = std::make_unique<ProcessChart>(ProcessChart::Kind::Th, pan_t_proces, session_, link_);
    areas_->reportChart = std::make_unique<ProcessChart>(ProcessChart::Kind::Report, central, session_, link_);
}

// Curve files: nothing is written yet, so every caller keeps the curve and its unsaved flag.
bool TfrmMain::SaveChartData(int) { return false; }

// Snapshot file: loads SnapshotFileName into the parameter panels.
void TfrmMain::btn_u_zClick() {}

// Service panel: reads the error register.
void TfrmMain::btn_us2_odczrejblClick() {}

// Check and calibration certificate data: a box's edit mode.
void TfrmMain::SetBlockEditMode(QGroupBox*, bool) {}

// Check and calibration certificate data: block 1's edit mode from the point-list scan, when a list of the
// second family moves on to block 2. The scan flags come with that area.
void TfrmMain::PointListLeftBlock1(bool) {}

// Settings panel and check data: the programme list and the check grids the temperature table fills.
void TfrmMain::ClearTemperatureTableViews() {}
