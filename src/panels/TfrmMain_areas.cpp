// Calls the shell and the link make into areas that are not built yet. Each keeps its name and does
// nothing, or the least that keeps its callers right, until its area comes and takes it over.
#include "panels/TfrmMain.h"

namespace {
// A block's curve before the process chart comes: nothing to keep, nothing drawn.
class BlockCurveNotBuiltYet : public BlockCurve {
public:
    bool StartBlockChart() override { return true; }
    bool AskBeforeNewCurve() override { return true; }
    void ClockLineSample(bool, bool, bool, double) override {}
};
} // namespace

void TfrmMain::CreateAreas()
{
    areas_ = std::make_unique<Areas>();
    Areas& a = *areas_;
    for (auto& c : a.blockCurves)
        c = std::make_unique<BlockCurveNotBuiltYet>();
    auto status = [this](int panel, const QString& text) { stb_status->setPanelText(panel, text); };
    a.frontPanels[0] = std::make_unique<BlockFrontPanel>(
        0, BlockFrontPanel::Parts{pan_b1_proces, grb_v_b1, chb_b1_off}, session_, link_, *a.blockCurves[0], *this,
        status);
    a.frontPanels[1] = std::make_unique<BlockFrontPanel>(
        1, BlockFrontPanel::Parts{pan_b2_proces, nullptr, chb_b2_off}, session_, link_, *a.blockCurves[1], *this,
        status);
    a.liveBlink = std::make_unique<LiveBlink>(std::vector{a.frontPanels[0].get(), a.frontPanels[1].get()});
    a.blockReplies = std::make_unique<BlockReplies>(dispatcher_, link_, session_,
                                                    std::array{a.frontPanels[0].get(), a.frontPanels[1].get()},
                                                    rbt_u_buzer_wl, rbt_u_buzer_wyl);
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
