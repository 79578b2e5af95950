// The parameter certificate: the template loaded, every placeholder filled from a whole instrument, the
// pages laid out and printed to a PDF.
#include "figures.h"
#include "platform/formats.h"
#include "platform/rtf_document.h"
#include "platform/rtf_pages.h"
#include "reports/ParameterReports.h"
#include "reports/placeholders.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Every control the block certificates read, of the kind its name says, each with a plausible value.
struct Instrument {
    QWidget root;
    BlockReportValues values;
    Instrument()
    {
        QStringList names;
        // For each of the 16 rows this adds the six per-row line-edit names and fills both points
        // (k = 1, 2) of four point tables. Row 1, for example, gets the temperature "101.5" and
        // the date "2026-11-20".
        for (int n = 1; n <= 16; ++n) {
            const QString N = QString::number(n);
            names << "edi_u_t" + N << "edi_u_c" + N << "edi_b2_us_t" + N << "edi_b2_us_c" + N << "edi_b1_us_z" + N
                  << "edi_b2_us_z" + N;
            for (int k = 1; k <= 2; ++k)
                for (PointArrays::Table* t : {&values.points.UserCalTemps, &values.points.TestTemps})
                    PointArrays::at(*t, n, k) = QString::number(100 + n) + ".5";
            for (int k = 1; k <= 2; ++k)
                for (PointArrays::Table* t : {&values.points.UserCalDates, &values.points.TestDates})
                    PointArrays::at(*t, n, k) = "2026-11-20";
        }
        // These are the per-block names for blocks 1 and 2. "%1" takes the block digit, so
        // "edi_b%1_us_a" yields "edi_b1_us_a" and "edi_b2_us_a".
        for (const char* k : {"1", "2"})
            for (const char* f : {"edi_b%1_us_a", "edi_b%1_us_b", "dtp_b%1_us_data", "edi_b%1_ka_i", "edi_b%1_sp_i",
                                  "edi_b%1_ka_s", "edi_b%1_sp_s", "dtp_b%1_ka_wzorc", "dtp_b%1_sp_wzorc",
                                  "mem_b%1_ka_uwagi", "mem_b%1_sp_uwagi", "edi_b%1_us_idwz", "edi_b%1_us_idwzp",
                                  "dtp_b%1_us_d1"})
                names << QString(f).arg(k);
        // These two date controls exist for block 2 only.
        names << "dtp_b2_us_dp" << "dtp_b2_us_ds";
        // The name prefix picks the control type: "dtp_" gives a date edit, "mem_" a multi-line
        // text and anything else a line edit. Each control is a child of root, so it is destroyed
        // with the instrument.
        for (const QString& name : names) {
            QWidget* w = nullptr;
            if (name.startsWith("dtp_")) {
                auto* d = new QDateEdit(QDate(2026, 6, 1), &root);
                d->setDisplayFormat(fmt::ShortDateFormat);
                w = d;
            } else if (name.startsWith("mem_")) {
                w = new QPlainTextEdit("Standard kept at 23 \u00B0C.\nChecked after transport.", &root);
            } else {
                w = new QLineEdit("121.25", &root);
            }
            w->setObjectName(name);
        }
        // This is built only after every named child exists under root.
        values.fields = PanelFields({&root});
        values.serial = "rk0042";
        values.firmwareVersion = "2.18";
        values.userName = "Zofia \u017Bak";
        values.userData = "Heat Lab Ltd.\nCalibration Department\nul. Piotrkowska 1, 90-001 \u0141\u00F3d\u017A";
        // With fixed dates and values, every benchmark run fills the template with the same text.
        values.today = QDate(2026, 12, 16);
    }
};

// One timed iteration is a whole pass: load the template, fill its placeholders, lay out the pages
// and print a PDF. The instrument is built once, outside the timed loop.
void BM_ParameterReportToPdf(benchmark::State& state)
{
    Instrument instrument;
    // PDFs go to a temporary directory, which is removed when the function returns.
    QTemporaryDir dir;
    for (auto _ : state) {
        // A new document each iteration means every pass starts from the unfilled template.
        RtfDocument raport;
        // A missing template or a failed print ends the benchmark with an error instead of timing
        // a partial pass.
        if (!raport.load(TEVRALUX_DATA_DIR "/r7_prod_report.rtf")) {
            state.SkipWithError("no template");
            return;
        }
        FillBlockReportVariables(raport, instrument.values);
        const RtfPages pages(raport);
        if (!PrintReportPages(pages, "s_rk0042", PrintTarget{dir.path()})) {
            state.SkipWithError("no PDF");
            return;
        }
    }
}
// These register the run and its figure during static initialisation. The figure refers to the run
// by name.
const bool runs = addRun({"BM_ParameterReportToPdf", BM_ParameterReportToPdf, 1.0});
const bool registered = addFigure({"parameter_report_pdf", "BM_ParameterReportToPdf", "ms", 300});

} // namespace
