// The process report: the report chart drawn in colour and in black and white, the template filled, the two
// pictures put in, and the colour report printed to a PDF file.
#include "bench_data.h"
#include "figures.h"
#include "platform/chart.h"
#include "platform/rtf_document.h"
#include "platform/rtf_pages.h"
#include "reports/process_report.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSamples = 2160; // a three-hour process, one sample every 5 s

struct ReportChart {
    Chart chart;
    std::vector<ChartSeries*> series;
    ReportChart()
    {
        ChartSeries* curve = chart.AddSeries("LineSeries7", Qt::cyan);
        for (int i = 0; i < kSamples; ++i)
            curve->Add(i, benchCurveY(i * 50), QTime(0, 0).addSecs(5 * i).toString("hh:mm:ss"));
        series.push_back(curve);
        const std::pair<QColor, QLineF> lines[] = {{Qt::blue, QLineF(0, 123, kSamples, 123)},
                                                   {Qt::red, QLineF(0, 119, kSamples, 119)},
                                                   {Qt::darkGray, QLineF(240, 20, 240, 165)},
                                                   {Qt::yellow, QLineF(1800, 20, 1800, 165)}};
        for (const auto& [colour, l] : lines) {
            ChartSeries* s = chart.AddSeries("line", colour);
            s->Add(l.x1(), l.y1());
            s->Add(l.x2(), l.y2());
            series.push_back(s);
        }
        chart.BottomAxis().setRange(0, kSamples * 1.1);
        chart.LeftAxis().setRange(20, 165);
    }
    ChartPictures pictures()
    {
        for (ChartSeries* s : series)
            s->setColor(s == series[0] ? QColor(Qt::cyan) : QColor(Qt::red));
        ChartPictures p;
        p.colour = chart.ToImage(QSize(510, 510));
        for (ChartSeries* s : series)
            s->setColor(Qt::black);
        p.bw = chart.ToImage(QSize(510, 510));
        return p;
    }
};

void BM_ProcessReportToPdf(benchmark::State& state)
{
    ReportChart chart;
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
        const ChartPictures pictures = chart.pictures();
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
BENCHMARK(BM_ProcessReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

const bool registered = addFigure({"process_report_pdf", "BM_ProcessReportToPdf", "ms", 300});

} // namespace
