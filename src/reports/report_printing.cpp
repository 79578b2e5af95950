#include "reports/report_printing.h"
#include "platform/rtf_document.h"
#include "platform/rtf_pages.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QFile>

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

namespace {

// The toolkit's PDF writer says nothing of bytes the disk refused. A whole PDF ends with its trailer, and the
// trailer's "startxref" gives the offset, counted by the writer itself, at which its cross-reference table
// begins: a file that lost bytes anywhere before it fails one or the other.
bool IsWholePdf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError || !bytes.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype at = bytes.lastIndexOf("startxref");
    if (at < 0)
        return false;
    bool ok = false;
    const qsizetype offset = bytes.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    return ok && offset >= 0 && offset < at && bytes.mid(offset, 4) == "xref";
}

// A job printed to a PDF file goes to a new file beside it, which takes the file's name only when whole.
bool PrintToPdf(const RtfPages& pages, QPrinter& printer)
{
    const QString path = printer.outputFileName();
    WholeFile file(path);
    if (!file.open())
        return false;
    printer.setOutputFileName(file.newFileName());
    const bool printed = pages.print(printer);
    printer.setOutputFileName(path);
    return printed && IsWholePdf(file.newFileName()) && file.commit();
}

} // namespace

bool PrintReportPages(const RtfPages& pages, QPrinter& printer)
{
    if (pages.pageCount() == 0)
        return true;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // With no printer installed the toolkit falls back to a PDF writer without a file: nothing would print.
        if (printer.outputFileName().isEmpty())
            return false;
        return PrintToPdf(pages, printer);
    }
    if (!printer.isValid())
        return false;
    return pages.print(printer);
}

