// What the certificates read of the main window, at the moment of the report: the visible panel, the
// parameter and thermometer panels' controls, the session's values as read and the configuration dialog.
#include "core/TfrmKonfiguracja.h"
#include "files/datafolder.h"
#include "panels/shell/TfrmMain.h"
#include "panels/shell/program.h"
#include "reports/TfrmPreview.h"

std::unique_ptr<ParameterReports> CreateParameterReports(TfrmMain& m, const ReportWidgets& widgets)
{
    TfrmMain* w = &m;
    const auto userName = [w] { return w->program().frmKonfiguracja->ccbUzytkownik->currentText(); };
    const auto userData = [w] { return w->program().frmKonfiguracja->memDane->toPlainText(); };
    ParameterReports::Calls rc;
    rc.appDir = [w] { return w->appDir(); };
    rc.dataFolder = [w] {
        const Link& l = w->link();
        return GetDataFolder(w->appDir(), l.typeTh(), l.typeRk(), l.typeR7());
    };
    rc.visiblePanel = [widgets] {
        return widgets.checkPanel->isVisible()         ? ReportPanel::Check
               : widgets.calibrationPanel->isVisible() ? ReportPanel::Calibration
               : widgets.servicePanel->isVisible()     ? ReportPanel::Service
                                                     : ReportPanel::None;
    };
    rc.typeRk = [w] { return w->link().typeRk(); };
    rc.thermoProductionReport = [w] { return w->session().ThermoProductionReport; };
    rc.blockValues = [w, widgets, userName, userData] {
        const Session& s = w->session();
        BlockReportValues v;
        v.fields = w->areas().parameterFields;
        v.points = s.points();
        v.servicePanelShown = widgets.servicePanel->isVisible();
        v.serial = s.InstrumentSerial();
        v.firmwareVersion = s.FirmwareVersion();
        v.serviceLevelFull = s.ServiceLevelFull;
        v.userName = userName();
        v.userData = userData();
        return v;
    };
    rc.thermoValues = [widgets, userName, userData] {
        return ThermoReportValues{PanelFields({widgets.thermoSettingsPanel}), userName(), userData(), {}};
    };
    // The saved reports are offered as the files area prepares its open dialog for them.
    rc.openReportDialog = [w](int kind) {
        const Link& l = w->link();
        FileDialogRequest req;
        PrepareOpenDialog(req, kind, FileFamily{l.typeTh(), l.typeRk(), l.typeR7()}, w->appDir());
        return UiServices::current().openFileDialog(req);
    };
    rc.setPreviewBlackWhiteEnabled = [w](bool on) { w->program().frmPreview->chbBW->setEnabled(on); };
    // A reopened report is shown as the colour report of the preview's editors.
    rc.showPreview = [w](const RtfDocument& report) {
        ReportEditors& editors = w->areas().processReports->editors;
        editors.raport = report;
        editors.raportbw = RtfDocument();
        w->program().frmPreview->ShowReport(editors);
    };
    RequireWired("ParameterReports", rc.unwired());
    auto reports = std::make_unique<ParameterReports>(m, std::move(rc));
    ParameterReports* r = reports.get();
    // Every check before the certificate is built: the fields it prints, its template, A and B as numbers and
    // not a recompute left unwritten.
    QObject::connect(m.areas().thermometer->th_spb_raport, &QToolButton::clicked, &m, [w, r] {
        checks::ActionForm f = w->areas().thermometer->CertificateForm();
        f.templatePath = r->ThermoTemplatePath();
        f.templateUsable = ReportTemplateUsable(f.templatePath);
        if (const auto refusal = checks::Check(f)) {
            UiServices::current().showMessage(checks::RefusalText(*refusal, *w));
            return;
        }
        r->th_spb_raportClick();
    });
    QObject::connect(widgets.reopenButton, &QToolButton::clicked, &m, [r] { r->spb_laduj_raportClick(); });
    return reports;
}
