#include "reports/ParameterReports.h"
#include "reports/report_printing.h"

#include "core/utils.h"
#include "platform/formats.h"
#include "platform/rtf_pages.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

RtfPageSetup ReportPageSetup()
{
    RtfPageSetup p;
    p.paperWidth = 11907;
    p.paperHeight = 16840;
    p.marginLeft = 1418;
    p.marginRight = 838;
    p.marginTop = 1134;
    p.marginBottom = 1134;
    return p;
}

bool SaveReportFile(const RtfDocument& report, const QString& path)
{
    RtfSaveOptions options;
    options.pageSetupFirst = ReportPageSetup();
    // A copy: save() may note its error on the document, and the caller's report stays as it is.
    RtfDocument copy = report;
    return copy.save(path, options);
}

QString ReportFileName(const QString& folder, const QString& prefix, const QString& serial, const QDate& day)
{
    return folder + prefix + serial + "_" + QString::number(day.year()) + "-" + ZeroPad(day.month(), 2) + "-" +
           ZeroPad(day.day(), 2) + ".rtf";
}

QString BlockReportTemplate(ReportPanel panel, bool typeRk)
{
    const QString family = typeRk ? "rk_" : "r7_";
    switch (panel) {
    case ReportPanel::Check: return family + "test_report.rtf";
    case ReportPanel::Calibration: return family + "user_report.rtf";
    case ReportPanel::Service: return family + "prod_report.rtf";
    case ReportPanel::None: break;
    }
    return {};
}

QString ThermoReportTemplate(bool production) { return production ? "th_prod_report.rtf" : "th_user_report.rtf"; }

bool ReportTemplateUsable(const QString& path)
{
    RtfDocument doc;
    return doc.load(path) && !doc.isEmpty();
}

PrintTarget PrintTarget::fromEnvironment() { return PrintTarget{PrintToPdfFolder()}; }

bool PrintReportPages(const RtfPages& pages, const QString& title, const PrintTarget& target)
{
    const std::unique_ptr<QPrinter> printer = NewReportPrinter(title, target.pdfFolder);
    printer->setCopyCount(1);
    printer->setCollateCopies(false);
    return PrintReportPages(pages, *printer);
}

ParameterReports::ParameterReports(const TextSource& texts, Calls calls) : texts_(texts), calls_(std::move(calls))
{
    if (!calls_.print)
        calls_.print = [](const RtfPages& pages, const QString& title) {
            return PrintReportPages(pages, title, PrintTarget::fromEnvironment());
        };
}

QString ParameterReports::BlockTemplatePath() const
{
    const QString name = BlockReportTemplate(calls_.visiblePanel(), calls_.typeRk());
    return name.isEmpty() ? name : calls_.appDir() + name;
}

QString ParameterReports::ThermoTemplatePath() const
{
    return calls_.appDir() + ThermoReportTemplate(calls_.thermoProductionReport());
}

bool ParameterReports::loadTemplate(const QString& name)
{
    const QString path = calls_.appDir() + name;
    if (raport_.load(path) && !raport_.isEmpty())
        return true;
    // Building on an empty document would save an empty certificate over a good one.
    raport_.clear();
    UiServices::current().showMessage(text(keys::ReportFileUnreadable) + "\r\n" + path);
    return false;
}

void ParameterReports::saveReport(const QString& path, bool nameOk, const QString& failedText)
{
    UiServices& ui = UiServices::current();
    const QString failed = failedText.isEmpty() ? text(keys::kom11) : failedText;
    // A serial that cannot stand in a file name names no file to look for, and a link planted under the
    // built name is not written through: both are a failed save, and the user picks a name.
    const bool usable = nameOk && !IsSymLinkName(path);
    if (usable && QFile::exists(path)) {
        const int answer = ui.messageBox(text(keys::kom33) + "\r\n" + path, text(keys::kom02), Buttons::YesNoCancel,
                                         MsgIcon::Question);
        if (answer == mrYes && !SaveReportFile(raport_, path))
            ui.showMessage(failed + "\r\n" + path);
        return;
    }
    if (usable && SaveReportFile(raport_, path))
        return;
    // Told before the Save As, so that the dialog is not a riddle; cancelling it says nothing more.
    ui.showMessage(failed + "\r\n" + path);
    FileDialogRequest req;
    req.defaultExt = "rtf";
    req.filter = "Rich Text Format (*.rtf)|*.rtf";
    req.fileName = path;
    const QString chosen = WithDefaultSuffix(ui.saveFileDialog(req), req.defaultExt);
    if (!chosen.isEmpty() && (IsSymLinkName(chosen) || !SaveReportFile(raport_, chosen)))
        ui.showMessage(failed + "\r\n" + chosen);
}

void ParameterReports::print(const QString& title)
{
    bool printed = true;
    try {
        const RtfPages pages(raport_);
        // The template had text: no page, or more pages than any certificate takes, is a fault of the layout.
        printed = pages.pageCount() >= 1 && pages.pageCount() <= kMaxReportPages && calls_.print(pages, title);
    } catch (...) {
        printed = false; // reported below like any other failed print
    }
    if (!printed)
        UiServices::current().showMessage(text(keys::kom15));
}

bool ParameterReports::spb_raport_oldClick(const QString& failedText)
{
    raport_.clear();
    const ReportPanel panel = calls_.visiblePanel();
    const QString templ = BlockReportTemplate(panel, calls_.typeRk());
    QString prefix, savePrefix;
    switch (panel) {
    case ReportPanel::Check:
        prefix = "t_";
        savePrefix = "test_";
        break;
    case ReportPanel::Calibration:
        prefix = "c_";
        savePrefix = "cal_";
        break;
    case ReportPanel::Service:
        prefix = "s_";
        break;
    case ReportPanel::None:
        return false;
    }
    if (!loadTemplate(templ))
        return false;
    BlockReportValues values = calls_.blockValues();
    values.today = Scheduler::current().wallNow().date();
    FillBlockReportVariables(raport_, values);

    // The certificate, its file and its print job all name the serial number as read.
    const QString serial = values.serial.trimmed();
    if (!savePrefix.isEmpty())
        saveReport(ReportFileName(calls_.dataFolder(), savePrefix, serial, values.today), IsSafeNamePart(serial),
                   failedText);
    print(prefix + serial);
    return true;
}

bool ParameterReports::th_spb_raportClick()
{
    raport_.clear();
    if (!loadTemplate(ThermoReportTemplate(calls_.thermoProductionReport())))
        return false;
    ThermoReportValues values = calls_.thermoValues();
    values.today = Scheduler::current().wallNow().date();
    FillThermoReportVariables(raport_, values);
    print(values.fields.text("th_edi_sn"));
    return true;
}

void ParameterReports::spb_laduj_raportClick()
{
    int kind = 0;
    switch (calls_.visiblePanel()) {
    case ReportPanel::Calibration: kind = 4; break;
    case ReportPanel::Check: kind = 3; break;
    default: break;
    }
    // A saved certificate exists in colour only.
    calls_.setPreviewBlackWhiteEnabled(kind == 0);
    const QString path = calls_.openReportDialog(kind);
    if (path.isEmpty())
        return;
    raport_.clear();
    if (!raport_.load(path)) {
        UiServices::current().showMessage(text(keys::ReportFileUnreadable) + "\r\n" + path);
        return;
    }
    if (RtfPages(raport_).pageCount() < 1)
        return;
    calls_.showPreview(raport_);
}
