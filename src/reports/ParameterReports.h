#pragma once
// The certificates of the parameter panels and of the thermometer: the template by the visible panel, filled,
// saved in the data folder with the A4 page setup (check and calibration), printed at once; and the reopening
// of a saved certificate into the print preview.
#include "core/language.h"
#include "files/datafolder.h"
#include "platform/rtf_document.h"
#include "platform/ui.h"
#include "platform/wiring.h"
#include "reports/placeholders.h"

#include <QString>
#include <functional>

class RtfPages;

// The page the saved reports carry, written as their first control words.
RtfPageSetup ReportPageSetup();
// The 63 characters those words take after "{\rtf1\".
inline constexpr const char* kPageSetupText = "paperw11907\\paperh16840\\margl1418\\margr838\\margt1134\\margb1134\\";

// Saves a report with the page setup in place; written whole or not at all.
bool SaveReportFile(const RtfDocument& report, const QString& path);
// "cal_"/"test_" + serial + "_" + yyyy-MM-dd + ".rtf" in the folder (which ends with a separator).
QString ReportFileName(const QString& folder, const QString& prefix, const QString& serial, const QDate& day);

// Where print jobs go. With a folder set, each job is written there as a PDF named after its title;
// otherwise to the system's default printer. The program takes the folder from the environment variable
// TEVRALUX_PRINT_TO_PDF, which is how tests and a machine without a printer print.
struct PrintTarget {
    QString pdfFolder;
    static PrintTarget fromEnvironment();
};
// False when there is no printer or the job cannot start; the report is then unprinted.
bool PrintReportPages(const RtfPages& pages, const QString& title, const PrintTarget& target);

// A certificate paginated to more pages than this is damaged: it is reported, not printed.
inline constexpr int kMaxReportPages = 50;

// The parameter panel that decides which certificate is made.
enum class ReportPanel { None, Check, Calibration, Service };
// The template of a block certificate (empty for no panel) and of the thermometer's.
QString BlockReportTemplate(ReportPanel panel, bool typeRk);
QString ThermoReportTemplate(bool production);
// The template at path loads and holds text: a certificate can be built on it.
bool ReportTemplateUsable(const QString& path);

class ParameterReports {
public:
    struct Calls {
        std::function<QString()> appDir;         // the templates' folder
        std::function<QString()> dataFolder;     // where the check and calibration reports are saved
        std::function<ReportPanel()> visiblePanel;
        std::function<bool()> typeRk;            // first family: the rk_ templates
        std::function<bool()> thermoProductionReport;
        // The values at the moment of the report (today is set here, from the scheduler).
        std::function<BlockReportValues()> blockValues;
        std::function<ThermoReportValues()> thermoValues;
        // The open dialog for saved reports of a kind (3 check, 4 calibration, 0 unprepared); empty when
        // cancelled.
        std::function<QString(int kind)> openReportDialog;
        // The preview's black-and-white box, and the preview shown modally with a reopened report.
        std::function<void(bool enabled)> setPreviewBlackWhiteEnabled;
        std::function<void(const RtfDocument& report)> showPreview;
        // Print jobs; PrintReportPages to PrintTarget::fromEnvironment() when unset.
        std::function<bool(const RtfPages& pages, const QString& title)> print;
        // The calls without a default that are not set.
        QStringList unwired() const
        {
            return UnwiredCalls("appDir", appDir, "dataFolder", dataFolder, "visiblePanel", visiblePanel, "typeRk",
                                typeRk, "thermoProductionReport", thermoProductionReport, "blockValues", blockValues,
                                "thermoValues", thermoValues, "setPreviewBlackWhiteEnabled",
                                setPreviewBlackWhiteEnabled, "showPreview", showPreview);
        }
    };

    ParameterReports(const TextSource& texts, Calls calls);

    // True when a certificate was built (a template loaded and filled); false when no report panel is
    // visible or the template cannot be read. `failedText` replaces kom11 before the path of a save that
    // failed (the action says what it wrote to the instrument before).
    bool spb_raport_oldClick(const QString& failedText = {});
    bool th_spb_raportClick();
    void spb_laduj_raportClick();

    // The last report built or reopened.
    const RtfDocument& raport() const { return raport_; }

    // The paths of the templates the two buttons would load now; empty when no report panel is visible.
    QString BlockTemplatePath() const;
    QString ThermoTemplatePath() const;

private:
    bool loadTemplate(const QString& name);
    // nameOk false: the serial cannot stand in a file name, so the user is asked for one.
    void saveReport(const QString& path, bool nameOk, const QString& failedText);
    void print(const QString& title);
    QString text(const TextKey& k) const { return GetText(texts_, k); }

    const TextSource& texts_;
    Calls calls_;
    RtfDocument raport_;
};
