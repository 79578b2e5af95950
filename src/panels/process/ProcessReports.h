#pragma once
// The process reports: the report buttons of the process panels open the wizard for a block's or the
// thermometer's chart; this area gives the wizard the report chart's pictures and the instrument's values, and
// holds the two report editors.
#include "panels/process/ProcessChart.h"
#include "panels/shared/session.h"
#include "platform/panel_fields.h"
#include "reports/TfrmKreatorRaportu.h"

#include <QToolButton>
#include <array>
#include <functional>

class Link;
class TfrmKonfiguracja;
class TfrmPreview;

class ProcessReports {
public:
    // The dialogs are created after the main window's areas: they are reached when a report is asked for.
    struct Dialogs {
        std::function<TfrmKreatorRaportu&()> wizard;
        std::function<TfrmPreview&()> preview;
        std::function<TfrmKonfiguracja&()> configuration;
    };
    struct Charts {
        std::array<ProcessChart*, 2> blocks; // index 0 is block 1
        ProcessChart* thermometer;
        ProcessChart* report;                // the hidden report chart
    };
    // The report buttons of the block panels come with the form; the thermometer's is made on its process
    // panel. thermoFields finds the thermometer panel's serial number and version.
    ProcessReports(Session& session, const Link& link, Charts charts, Dialogs dialogs, PanelFields thermoFields,
                   QToolButton* spb_p1_raport, QToolButton* spb_p2_raport, QWidget* thermoProcessPanel);

    // The wizard for block 1 (also the thermometer's button) and for block 2.
    void spb_p1_raportClick() { openWizard(1); }
    void spb_p2_raportClick() { openWizard(2); }

    // The report chart takes a copy of the chart of that block (or the thermometer's) and is drawn in colour,
    // then in black; null pictures when the instrument has no such chart.
    ChartPictures TakeChartPictures(int block);
    // The configuration's user data and name; the instrument's serial number and version as read.
    ProcessReportValues Values() const;

    // The wizard's report source, as openWizard gives it.
    ProcessReportSource Source();

    ReportEditors editors;
    QToolButton* th_spb_k_raport = nullptr;

    // The report chart's size: the pictures are bitmaps of it.
    static constexpr int kPictureSize = 510;

private:
    void openWizard(int block);
    ProcessChart* sourceChart(int block) const;

    Session& session_;
    const Link& link_;
    Charts charts_;
    Dialogs dialogs_;
    PanelFields thermoFields_;
};
