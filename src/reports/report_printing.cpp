#include "reports/report_printing.h"
#include "platform/rtf_document.h"
#include "platform/rtf_pages.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

QString PrintToPdfFile(const QString& jobTitle, const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QString name = jobTitle;
    for (QChar& c : name)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 32)
            c = '_';
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("report") : name) + ".pdf");
}

QString PrintToPdfFolder() { return qEnvironmentVariable(kPrintToPdfVariable); }

std::unique_ptr<QPrinter> NewReportPrinter(const QString& jobTitle, const QString& pdfFolder)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobTitle);
    const QString pdf = PrintToPdfFile(jobTitle, pdfFolder);
    if (!pdf.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
    }
    return printer;
}

bool PrintReportPages(const RtfPages& pages, QPrinter& printer)
{
    if (pages.pageCount() == 0)
        return true;
    // With no printer installed the toolkit falls back to a PDF writer without a file: nothing would print.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return false;
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.isValid())
        return false;
    return pages.print(printer);
}

