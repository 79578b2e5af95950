#pragma once
// The areas the main window's shell owns, created after its form and before its replies are registered.
// The shell holds only this one member for them; each area adds its own line here.
#include "panels/ProcessChart.h"
#include "panels/BlockFrontPanel.h"
#include "panels/CurveFiles.h"
#include "panels/block_replies.h"
#include "panels/ThermometerPanel.h"
#include "platform/panel_fields.h"

#include <array>
#include <memory>

struct Areas {
    // The parameter panels' controls by name, for the table lines, the snapshot file and the reports.
    PanelFields parameterFields;
    // Block 1, block 2 (index = block), the thermometer and the hidden report chart.
    std::array<std::unique_ptr<ProcessChart>, 2> blockChart;
    std::unique_ptr<ProcessChart> thermoChart, reportChart;
    // The block front panels (index 0 is block 1), their live blink and their status and preset replies.
    std::array<std::unique_ptr<BlockFrontPanel>, 2> frontPanels;
    std::unique_ptr<LiveBlink> liveBlink;
    std::unique_ptr<BlockReplies> blockReplies;
    // The thermometer's reading display and settings and calibration panel.
    std::unique_ptr<ThermometerPanel> thermometer;
    // The charts' curve files: to-file and from-file buttons, SaveChartData.
    std::unique_ptr<CurveFiles> curveFiles;
};
