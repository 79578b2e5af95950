// What each parameter action will send, save and print, gathered from the panels for the checks every
// action makes before its first frame (panels/shared/action_checks.h).
#include "panels/parameters/ParameterActions.h"
#include "link/link.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "panels/shared/session.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "reports/ParameterReports.h"

using actions::Panel;

std::vector<checks::Field> ParameterActions::snapshotFields() const
{
    // The texts of the instrument's data file a user can type; the rest (dates, flags, the version and the
    // error register as the instrument gave them) the code page carries by their form.
    std::vector<checks::Field> out;
    const auto add = [&](const TextKey& panel, const QString& field, const QString& value) {
        out.push_back({checks::OnPanel(text(panel), field), value});
    };
    const CertificatePanels& cp = areas_.certificates;
    for (auto [kind, panel] : {std::pair{CertificatePanels::Check, keys::CheckPanelName},
                               std::pair{CertificatePanels::Calibration, keys::CalibrationPanelName}})
        for (int block = 1; block <= 2; ++block) {
            const cert::BoxForm b = cp.Form(kind, block);
            add(panel, cp.FieldName(kind, block, "labIdWz"), b.id);
            add(panel, cp.FieldName(kind, block, "labNrSw"), b.certificate);
            add(panel, cp.FieldName(kind, block, "labUwagi"), b.notes);
        }
    const settings::SendForm s = areas_.settings.SendForm();
    for (size_t i = 0; i < 16; ++i)
        for (auto [entries, column] : {std::pair{&s.temps, keys::SettingsTemperatureColumn},
                                       std::pair{&s.times, keys::SettingsTimeColumn}}) {
            // The entries a user can type in: shown and white.
            const settings::EntryForm& e = (*entries)[i];
            if (e.shown && e.white)
                add(keys::SettingsPanelName, text(column) + " " + QString::number(i + 1), e.text);
        }
    const ServicePanel& sp = areas_.service;
    const service::SendForm f = sp.SendForm();
    using service::FieldKind;
    const auto service = [&](FieldKind k, int row, int block, const QString& value) {
        add(keys::ServicePanelName, sp.FieldName(k, row, block), value);
    };
    service(FieldKind::Serial, 0, 0, f.serial);
    for (size_t i = 0; i < 16; ++i) {
        const int row = int(i) + 1;
        if (const service::TableRow& t = f.temps[i]; t.inUse) {
            service(FieldKind::Temperature, row, 0, t.value);
            if (t.fixed) {
                service(FieldKind::Measured, row, 1, t.measured[0]);
                service(FieldKind::Measured, row, 2, t.measured[1]);
            }
        }
        if (f.times[i].inUse)
            service(FieldKind::Time, row, 0, f.times[i].value);
    }
    for (int b = 1; b <= 2; ++b) {
        const size_t k = size_t(b - 1);
        service(FieldKind::CoefficientA, 0, b, f.a[k]);
        service(FieldKind::CoefficientB, 0, b, f.b[k]);
        service(FieldKind::LinearId, 0, b, f.linearId[k]);
        service(FieldKind::FactoryId, 0, b, f.factoryId[k]);
    }
    return out;
}

checks::ActionForm ParameterActions::actionForm(Panel panel, bool files) const
{
    checks::ActionForm f;
    if (panel == Panel::Check || panel == Panel::Calibration) {
        // Certify sends each block's identifier as it stands.
        const CertificatePanels::Kind kind =
            panel == Panel::Check ? CertificatePanels::Check : CertificatePanels::Calibration;
        for (int b = 1; b <= (link_.typeR7() ? 2 : 1); ++b)
            f.sent.push_back({areas_.certificates.FieldName(kind, b, "labIdWz"), areas_.certificates.Form(kind, b).id});
    }
    if (panel == Panel::Service) {
        // The send writes block 2's identifiers only to an instrument with two blocks.
        const ServicePanel& sp = areas_.service;
        const service::SendForm form = sp.SendForm();
        for (int b = 1; b <= (form.twoBlocks ? 2 : 1); ++b)
            for (auto [kind, ids] : {std::pair{service::FieldKind::LinearId, &form.linearId},
                                     std::pair{service::FieldKind::FactoryId, &form.factoryId}})
                f.standardIds.push_back({sp.FieldName(kind, 0, b), (*ids)[size_t(b - 1)]});
        f.standardIdsKept = form.standardIds;
    }
    if (!files)
        return f;
    // The action button saves the data file after the instrument was written, and every panel but the
    // settings prints its certificate; all the certificate prints is in the data file too.
    f.saved = snapshotFields();
    f.fileSerial = checks::Field{checks::OnPanel(text(keys::ServicePanelName),
                                                 areas_.service.FieldName(service::FieldKind::Serial)),
                                 areas_.service.SendForm().serial};
    if (panel != Panel::Settings) {
        f.templatePath = areas_.reports.BlockTemplatePath();
        f.templateUsable = ReportTemplateUsable(f.templatePath);
    }
    return f;
}

bool ParameterActions::actionChecks(Panel panel, bool files) const
{
    const auto refusal = checks::Check(actionForm(panel, files));
    if (!refusal)
        return true;
    tell(checks::RefusalText(*refusal, texts_));
    // A certificate identifier the wire cannot carry takes the focus, as its other refusals do.
    if (refusal->fault == checks::Fault::UncarriedSent && (panel == Panel::Check || panel == Panel::Calibration)) {
        const CertificatePanels::Kind kind =
            panel == Panel::Check ? CertificatePanels::Check : CertificatePanels::Calibration;
        for (int b = 1; b <= 2; ++b)
            if (areas_.certificates.FieldName(kind, b, "labIdWz") == refusal->field)
                areas_.certificates.FocusId(kind, b);
    }
    return false;
}
