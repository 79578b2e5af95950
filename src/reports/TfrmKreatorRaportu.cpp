/*
 * Builds the process report when the wizard's button is pressed. The template from the program
 * folder is loaded into the shared editors and filled with the source's values, the typed name and
 * notes, and the scheduler's current time. It is then copied to the black-and-white editor, each
 * copy gets its own chart picture, and the preview is shown. Nothing happens until the source's
 * editors and preview are set; unset pictures or values fall back to empty ones.
 */
#include "reports/TfrmKreatorRaportu.h"
#include "platform/controls.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "reports/TfrmPreview.h"

#include <QDir>

TfrmKreatorRaportu::TfrmKreatorRaportu(LanguageHost& host, QWidget* parent)
    : Form("frmKreatorRaportu", host, parent), host_(host)
{
    setWindowTitle("");
    setFixedSize(400, 300);
    lab_nazwa = makeControl<QLabel>(this, "lab_nazwa", 8, 8, 380, 16);
    ediNazwa = makeControl<QLineEdit>(this, "ediNazwa", 8, 26, 384, 22);
    lab_uwagi = makeControl<QLabel>(this, "lab_uwagi", 8, 56, 380, 16);
    memUwagi = makeControl<QPlainTextEdit>(this, "memUwagi", 8, 74, 384, 180);
    btnRaport = makeControl<QPushButton>(this, "btnRaport", 292, 264, 100, 27);
    QObject::connect(btnRaport, &QPushButton::clicked, this, [this] { btnRaportClick(); });
}

void TfrmKreatorRaportu::pictureError()
{
    // The program's own text: the picture passes through no file, but this is what users have always seen.
    UiServices::current().messageBox("Cannot read picture from file " + host_.appDir() + "chart.bmp", "Error",
                                     Buttons::Ok, MsgIcon::Error);
}

void TfrmKreatorRaportu::btnRaportClick()
{
    // Without editors or a preview there is nowhere to build or show the report, so the click does
    // nothing.
    if (!source.editors || !source.preview)
        return;
    UiServices& ui = UiServices::current();
    // The pictures are fetched for the block that Block names, before anything in the editors is
    // touched.
    const ChartPictures pictures = source.pictures ? source.pictures(Block) : ChartPictures{};
    ReportEditors& e = *source.editors;
    // Both editors are cleared first, so a failed load leaves neither of them holding the previous
    // report.
    e.raport.clear();
    e.raportbw.clear();
    const QString path = host_.appDir() + kProcessTemplate;
    if (!e.raport.load(path) || e.raport.isEmpty()) {
        // Named, and nothing shown: an empty report would look like a finished one.
        e.raport.clear();
        ui.showMessage(host_.GetText(keys::kom12.section, keys::kom12.key) + " " + QDir::toNativeSeparators(path));
        return;
    }
    ProcessReportValues v = source.values ? source.values() : ProcessReportValues{};
    v.processName = ediNazwa->text();
    v.notes = memUwagi->toPlainText();
    v.printingDate = DateTimeText(Scheduler::current().wallNow());
    FillProcessReport(e.raport, v);
    // The black-and-white copy is taken after filling but before any picture is put, so each
    // version receives only its own picture.
    e.raportbw = e.raport;
    // A picture that cannot be put is reported, but the report is still shown without that chart.
    if (!PutChartPicture(e.raport, pictures.colour))
        pictureError();
    if (!PutChartPicture(e.raportbw, pictures.bw))
        pictureError();
    TfrmPreview& preview = *source.preview;
    // Enabled because this report has both versions; while the box is disabled the preview forces
    // the colour version.
    preview.chbBW->setEnabled(true);
    // A failure inside the preview is reported as kom15 instead of leaving the click.
    try {
        preview.ShowReport(e);
    } catch (...) {
        ui.showMessage(host_.GetText(keys::kom15.section, keys::kom15.key));
    }
}
