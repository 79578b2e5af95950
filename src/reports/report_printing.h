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

// A printer for a report job: the system's default printer, or the PDF file of kPrintToPdfVariable.
std::unique_ptr<QPrinter> NewReportPrinter(const QString& jobTitle);
// The PDF file a job of that title goes to under kPrintToPdfVariable; empty when it is not set.
QString PrintToPdfFile(const QString& jobTitle);
// Prints the pages on the printer; false when the printer cannot print (no printer at all, a file that cannot
// be written). A report without pages prints nothing and gives true.
bool PrintReportPages(const RtfPages& pages, QPrinter& printer);

