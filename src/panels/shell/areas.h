#pragma once
// The areas the main window's shell owns, created after its form and before the shell subscribes to the model.
// The shell holds only this one member for them; each area adds its own line here.
#include "files/snapshot.h"
#include "instrument/replies.h"
#include "panels/process/ProcessChart.h"
#include "panels/process/BlockFrontPanel.h"
#include "panels/offline/CurveFiles.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "panels/thermometer/ThermometerPanel.h"
#include "panels/offline/OfflineSwitches.h"
#include "panels/process/ProcessReports.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ParameterActions.h"
#include "panels/shell/link_views.h"
#include "platform/panel_fields.h"
#include "reports/ParameterReports.h"

#include <array>
#include <memory>

class TfrmMain;

struct Areas {
    // The status bar (what the link and the areas tell on it) and the progress of the link's requests.
    std::unique_ptr<StatusBarView> statusBar;
    std::unique_ptr<ProgressView> progress;
    // The reply handlers that fill the instrument's data, which the areas draw.
    std::unique_ptr<InstrumentReplies> replies;
    // The parameter panels' controls by name, for the table lines, the snapshot file and the reports.
    PanelFields parameterFields;
    // Block 1, block 2 (index = block), the thermometer and the hidden report chart.
    std::array<std::unique_ptr<ProcessChart>, 2> blockChart;
    std::unique_ptr<ProcessChart> thermoChart, reportChart;
    // The block front panels (index 0 is block 1) and their live blink.
    std::array<std::unique_ptr<BlockFrontPanel>, 2> frontPanels;
    std::unique_ptr<LiveBlink> liveBlink;
    // The thermometer's reading display and settings and calibration panel.
    std::unique_ptr<ThermometerPanel> thermometer;
    // The instrument snapshot file of the parameter panels: writer, reader and picker.
    std::unique_ptr<SnapshotFile> snapshot;
    // The Off-Line boxes and every save question about an unsaved curve.
    std::unique_ptr<OfflineSwitches> offline;
    // The service panel of the full service level.
    std::unique_ptr<ServicePanel> service;
    // The process report wizard's side in the window: report buttons, chart pictures, the report editors.
    std::unique_ptr<ProcessReports> processReports;
    // The check and calibration panels with the point replies.
    std::unique_ptr<CertificatePanels> certificates;
    // The check, calibration, service and thermometer certificates, and the reopening of a saved one.
    std::unique_ptr<ParameterReports> parameterReports;
    // The user settings panel with the data-table replies and the settings send.
    std::unique_ptr<SettingsPanel> settings;
    // The charts' curve files: to-file and from-file buttons, SaveChartData.
    std::unique_ptr<CurveFiles> curveFiles;
    // The parameter panels' read, send and action button, each a batch of the link.
    std::unique_ptr<ParameterActions> actions;
};

// The shell's containers and button the certificates read and wire.
struct ReportWidgets {
    QWidget *checkPanel, *calibrationPanel, *servicePanel, *thermoSettingsPanel;
    QToolButton* reopenButton; // spb_laduj_raport
};
// The certificates wired to the panels, the session and the configuration dialog (report_areas.cpp).
std::unique_ptr<ParameterReports> CreateParameterReports(TfrmMain& m, const ReportWidgets& widgets);
