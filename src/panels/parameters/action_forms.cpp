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
    CertificatePanels& cp = areas_.certificates;
    for (auto [kind, panel] : {std::pair{CertificatePanels::Check, keys::CheckPanelName},
                               std::pair{CertificatePanels::Calibration, keys::CalibrationPanelName}})
        for (int block = 1; block <= 2; ++block) {
            const CertificatePanels::Box& b = cp.box(kind, block);
            add(panel, cp.FieldName(kind, block, "labIdWz"), b.id->text());
            add(panel, cp.FieldName(kind, block, "labNrSw"), b.certificate->text());
            add(panel, cp.FieldName(kind, block, "labUwagi"), b.notes->toPlainText());
        }
    const SettingsPanel& s = areas_.settings;
    for (size_t i = 0; i < 16; ++i)
        for (auto [edits, column] : {std::pair{&s.edi_u_t, keys::SettingsTemperatureColumn},
                                     std::pair{&s.edi_u_c, keys::SettingsTimeColumn}}) {
            const QLineEdit* e = (*edits)[i];
            if (!e->isHidden() && colorOf(e) == clWindow)
                add(keys::SettingsPanelName, text(column) + " " + QString::number(i + 1), e->text());
        }
    const ServicePanel& sp = areas_.service;
    using service::FieldKind;
    const auto service = [&](FieldKind k, int row, int block, const QLineEdit* e) {
        add(keys::ServicePanelName, sp.FieldName(k, row, block), e->text());
    };
    service(FieldKind::Serial, 0, 0, sp.edi_b2_us_sn);
    for (size_t i = 0; i < 16; ++i) {
        const int row = int(i) + 1;
        if (sp.chb_b2_us_tu[i]->isChecked()) {
            service(FieldKind::Temperature, row, 0, sp.edi_b2_us_t[i]);
            if (sp.chb_b2_us_ts[i]->isChecked()) {
                service(FieldKind::Measured, row, 1, sp.edi_b1_us_z[i]);
                service(FieldKind::Measured, row, 2, sp.edi_b2_us_z[i]);
            }
        }
        if (sp.chb_b2_us_cu[i]->isChecked())
            service(FieldKind::Time, row, 0, sp.edi_b2_us_c[i]);
    }
    for (int b = 1; b <= 2; ++b) {
        const size_t k = size_t(b - 1);
        service(FieldKind::CoefficientA, 0, b, sp.edi_us_a[k]);
        service(FieldKind::CoefficientB, 0, b, sp.edi_us_b[k]);
        service(FieldKind::LinearId, 0, b, sp.edi_us_idwz[k]);
        service(FieldKind::FactoryId, 0, b, sp.edi_us_idwzp[k]);
    }
    return out;
}

checks::ActionForm ParameterActions::actionForm(Panel panel, bool files) const
{
    checks::ActionForm f;
    if (panel == Panel::Service) {
        // The send writes block 2's identifiers only to an instrument with two blocks.
        const ServicePanel& sp = areas_.service;
        for (int b = 1; b <= (link_.typeR7() ? 2 : 1); ++b)
            for (auto [kind, ids] : {std::pair{service::FieldKind::LinearId, &sp.edi_us_idwz},
                                     std::pair{service::FieldKind::FactoryId, &sp.edi_us_idwzp}})
                f.standardIds.push_back({sp.FieldName(kind, 0, b), (*ids)[size_t(b - 1)]->text()});
        f.standardIdsKept = KeepsStandardIds(session_.FirmwareVersionValue());
    }
    if (!files)
        return f;
    // The action button saves the data file after the instrument was written, and every panel but the
    // settings prints its certificate; all the certificate prints is in the data file too.
    f.saved = snapshotFields();
    f.fileSerial = checks::Field{checks::OnPanel(text(keys::ServicePanelName),
                                                 areas_.service.FieldName(service::FieldKind::Serial)),
                                 areas_.service.edi_b2_us_sn->text()};
    if (panel != Panel::Settings) {
        f.templatePath = areas_.reports.BlockTemplatePath();
        f.templateUsable = ReportTemplateUsable(f.templatePath);
    }
    return f;
}

bool ParameterActions::actionChecks(Panel panel, bool files) const
{
    const auto refusal = checks::Check(actionForm(panel, files));
    if (refusal)
        tell(checks::RefusalText(*refusal, texts_));
    return !refusal;
}
