// Calls the shell and the link make into areas that are not built yet. Each keeps its name and does
// nothing, or the least that keeps its callers right, until its area comes and takes it over.
#include "panels/TfrmMain.h"
#include "panels/TfrmPass.h"
#include "panels/program.h"

namespace {
// The thermometer's curve until the process chart takes its readings.
struct NoThermoCurve : ThermoCurve {
    void ReadingSample(double) override {}
};
} // namespace

void TfrmMain::CreateAreas()
{
    areas_ = std::make_unique<Areas>();
    static NoThermoCurve noThermoCurve;
    areas_->thermometer = std::make_unique<ThermometerPanel>(pan_t_ustawienia, pan_t_proces, session_, link_,
                                                             noThermoCurve, *this,
                                                             [this]() -> TfrmPass& { return *program_.frmPass; });
    areas_->thermometer->registerReplies(dispatcher_);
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
