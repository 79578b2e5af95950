#pragma once
// Where printed reports go, and how a report is saved with its A4 page setup.
#include <QString>
#include <memory>

class QPrinter;
class RtfDocument;
class RtfPages;
struct RtfPageSetup;

// The environment variable that sends every print job to a PDF file in the folder it names, the file named
// after the job title: how the tests print, and how a machine without a printer can.
inline constexpr const char* kPrintToPdfVariable = "TEVRALUX_PRINT_TO_PDF";

// The folder named by kPrintToPdfVariable; empty when print jobs go to the printer.
QString PrintToPdfFolder();
// A printer for a report job: the system's default printer, or the job's PDF file in pdfFolder.
std::unique_ptr<QPrinter> NewReportPrinter(const QString& jobTitle, const QString& pdfFolder = PrintToPdfFolder());
// The PDF file a job of that title goes to in the folder; empty without a folder.
QString PrintToPdfFile(const QString& jobTitle, const QString& folder = PrintToPdfFolder());
// Prints the pages on the printer; false when the printer cannot print (no printer at all, a file that cannot
// be written). A report without pages prints nothing and gives true.
bool PrintReportPages(const RtfPages& pages, QPrinter& printer);

