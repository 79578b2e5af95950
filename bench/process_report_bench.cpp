// The process report: the program's report chart copied from block 1's chart and drawn in colour and in black
// and white, the template filled, the two pictures put in, and the colour report printed to a PDF file.
#include "bench_data.h"
#include "figures.h"
#include "panels/process/ProcessReports.h"
#include "platform/rtf_document.h"
#include "platform/rtf_pages.h"
#include "reports/process_report.h"
#include "support/program_fixture.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "support/chart_probe.h"
#include "support/link_probe.h"

namespace {

constexpr int kSamples = 2160; // a three-hour process, one sample every 5 s

// The program headless with a three-hour block curve, its tolerance band and its start and end lines.
struct ReportProgram {
    ProgramHarness h;
    ReportProgram()
    {
        h.create();
        probe(h.main().link()).TypeRk = true;
        ProcessChart& c = *h.main().areas().blockChart[0];
        ChartProbe in = probe(c);
        for (int i = 0; i < kSamples; ++i)
            in.curve->Add(i, benchCurveY(i * 50), QTime(0, 0).addSecs(5 * i).toString("hh:mm:ss"));
        in.state.ToleranceLow = 119;
        in.state.ToleranceHigh = 123;
        in.state.StartMark = 240;
        in.state.EndMark = 1800;
        c.AfterDraw();
    }
    // The report chart takes its copy of block 1's chart and is drawn in colour and in black, as the wizard
    // asks for it.
    ChartPictures pictures() { return h.main().areas().processReports->TakeChartPictures(1); }
};

void BM_ProcessReportToPdf(benchmark::State& state)
{
    ReportProgram program;
    // The templates of the source tree: the benchmark's folder holds none.
    const QString templatePath = QStringLiteral(TEVRALUX_DATA_DIR) + "/" + kProcessTemplate;
    QTemporaryDir out;
    ProcessReportValues v;
    v.user = "Laboratory 7\nMain street 1";
    v.processName = "Sterilisation 121 °C";
    v.notes = "Load: 12 tubes\nDoor seal checked";
    v.printingDate = "2024-03-05 12:00:00";
    v.person = "J. Doe";
    v.serial = "RK-0042";
    for (auto _ : state) {
        const ChartPictures pictures = program.pictures();
        if (pictures.colour.isNull() || pictures.bw.isNull()) {
            state.SkipWithError("the report chart drew no picture");
            return;
        }
        RtfDocument raport;
        if (!raport.load(templatePath)) {
            state.SkipWithError("process.rtf cannot be read");
            return;
        }
        FillProcessReport(raport, v);
        RtfDocument raportbw = raport;
        PutChartPicture(raport, pictures.colour);
        PutChartPicture(raportbw, pictures.bw);
        const RtfPages pages(raport);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath("process.pdf"));
        if (!pages.print(printer)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        benchmark::DoNotOptimize(raportbw);
    }
}

const bool runs = addRun({"BM_ProcessReportToPdf", BM_ProcessReportToPdf, 1.0});
const bool registered = addFigure({"process_report_pdf", "BM_ProcessReportToPdf", "ms", 300});

} // namespace
