/*
 * Wires the report buttons to the report wizard and hands the wizard a source. That source holds
 * callbacks that picture a chart and read the instrument values, plus the editors and the preview
 * dialog. The thermometer's report button is made here and opens the wizard for block 1, like
 * spb_p1_raport. Pictures are taken only when asked for, from the chart sourceChart picks by block
 * and by the link's instrument type.
 */
#include "panels/process/ProcessReports.h"
#include "core/TfrmKonfiguracja.h"
#include "core/utils.h"
#include "link/link.h"
#include "platform/controls.h"
#include "reports/TfrmPreview.h"

ProcessReports::ProcessReports(Session& session, const Link& link, Charts charts, Dialogs dialogs,
                               PanelFields thermoFields, QToolButton* spb_p1_raport, QToolButton* spb_p2_raport,
                               QWidget* thermoProcessPanel)
    : session_(session), link_(link), charts_(charts), dialogs_(std::move(dialogs)),
      thermoFields_(std::move(thermoFields))
{
    th_spb_k_raport = makeControl<QToolButton>(thermoProcessPanel, "th_spb_k_raport", 562, 4, 70, 25);
    for (QToolButton* b : {spb_p1_raport, th_spb_k_raport})
        QObject::connect(b, &QToolButton::clicked, b, [this] { spb_p1_raportClick(); });
    QObject::connect(spb_p2_raport, &QToolButton::clicked, spb_p2_raport, [this] { spb_p2_raportClick(); });
}

ProcessReportSource ProcessReports::Source()
{
    ProcessReportSource s;
    // The callbacks capture this, so the source must not outlive this object.
    s.pictures = [this](int block) { return TakeChartPictures(block); };
    s.values = [this] { return Values(); };
    s.editors = &editors;
    s.preview = &dialogs_.preview();
    return s;
}

void ProcessReports::openWizard(int block)
{
    TfrmKreatorRaportu& wizard = dialogs_.wizard();
    wizard.Block = block;
    wizard.source = Source();
    wizard.ShowModal();
}

ProcessChart* ProcessReports::sourceChart(int block) const
{
    // Checked in order. For example, block 2 on an instrument that is neither R7 nor thermometer
    // yields null, while a thermometer gets its chart for any block number.
    if (link_.heatingBlock() && block == 1)
        return charts_.blocks[0];
    if (link_.typeR7() && block == 2)
        return charts_.blocks[1];
    if (link_.typeTh())
        return charts_.thermometer;
    return nullptr; // a first-family instrument has no block 2
}

ChartPictures ProcessReports::TakeChartPictures(int block)
{
    ProcessChart* from = sourceChart(block);
    // With no chart, the wizard gets empty pictures.
    if (!from)
        return {};
    return charts_.report->ReportPictures(*from, QSize(kPictureSize, kPictureSize));
}

ProcessReportValues ProcessReports::Values() const
{
    ProcessReportValues v;
    const TfrmKonfiguracja& c = dialogs_.configuration();
    v.user = c.memDane->toPlainText();
    v.person = c.ccbUzytkownik->currentText();
    // When the instrument is neither a heating block nor a thermometer, the serial number and
    // version stay empty.
    if (link_.heatingBlock()) {
        v.serial = session_.InstrumentSerial();
        v.version = VersionText(session_.FirmwareVersion(), session_.ServiceLevelFull);
    } else if (link_.typeTh()) {
        v.serial = thermoFields_.text("th_edi_sn");
        v.version = thermoFields_.text("th_edi_v");
    }
    return v;
}
