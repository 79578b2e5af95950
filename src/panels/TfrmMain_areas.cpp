// Calls the shell and the link make into areas that are not built yet. Each keeps its name and does
// nothing, or the least that keeps its callers right, until its area comes and takes it over.
#include "panels/TfrmMain.h"
#include "files/TfrmOtworz.h"
#include "panels/TfrmPass.h"
#include "panels/program.h"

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
    Areas& a = *areas_;
    a.parameterFields.addRoot(pan_v_parametry);
    a.blockChart[0] =
        std::make_unique<ProcessChart>(ProcessChart::Kind::B1, pan_b1_proces, session_, link_, blockCalls(Curve::B1));
    a.blockChart[1] =
        std::make_unique<ProcessChart>(ProcessChart::Kind::B2, pan_b2_proces, session_, link_, blockCalls(Curve::B2));
    a.thermoChart = std::make_unique<ProcessChart>(ProcessChart::Kind::Th, pan_t_proces, session_, link_);
    a.reportChart = std::make_unique<ProcessChart>(ProcessChart::Kind::Report, central, session_, link_);
    auto status = [this](int panel, const QString& text) { stb_status->setPanelText(panel, text); };
    a.frontPanels[0] = std::make_unique<BlockFrontPanel>(
        0, BlockFrontPanel::Parts{pan_b1_proces, grb_v_b1, chb_b1_off}, session_, link_, *a.blockChart[0], *this,
        status);
    a.frontPanels[1] = std::make_unique<BlockFrontPanel>(
        1, BlockFrontPanel::Parts{pan_b2_proces, nullptr, chb_b2_off}, session_, link_, *a.blockChart[1], *this,
        status);
    a.liveBlink = std::make_unique<LiveBlink>(std::vector{a.frontPanels[0].get(), a.frontPanels[1].get()});
    a.blockReplies = std::make_unique<BlockReplies>(dispatcher_, link_, session_,
                                                    std::array{a.frontPanels[0].get(), a.frontPanels[1].get()},
                                                    rbt_u_buzer_wl, rbt_u_buzer_wyl);
    a.thermometer = std::make_unique<ThermometerPanel>(pan_t_ustawienia, pan_t_proces, session_, link_,
                                                             *a.thermoChart, *this,
                                                             [this]() -> TfrmPass& { return *program_.frmPass; });
    a.thermometer->registerReplies(dispatcher_);
    a.curveFiles = std::make_unique<CurveFiles>(
        CurveFiles::Parts{*a.blockChart[0], *a.blockChart[1], *a.thermoChart, chb_b1_off, chb_b2_off, chb_th_off,
                          btn_p1_z, btn_p1_do, btn_p2_z, btn_p2_do, pan_t_proces},
        session_, link_, *this,
        CurveFiles::Calls{
            [this](Curve c) { return AskSaveCurve(c, SaveQuestionText(c, link_.TypeRk), Buttons::YesNo); }, status,
            [this]() -> TfrmOtworz& { return *program_.frmOtworz; }});
}

bool TfrmMain::SaveChartData(int ChartKind) { return areas_->curveFiles->SaveChartData(ChartKind); }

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
