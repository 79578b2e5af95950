#pragma once
// The process report: the template "process.rtf" filled with the wizard's fields and the instrument's serial
// number, and the report chart's picture put at its anchor. Plain functions over the document, so the wizard
// dialog, the tests and the benchmark build the same report.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

class RtfDocument;

inline const QString kProcessTemplate = QStringLiteral("process.rtf");
// Where the chart's picture goes; at the start of the document when the template lacks it.
inline const QString kChartAnchor = QStringLiteral("V$_GRAPH");

struct ProcessReportValues {
    QString user;         // the configuration's contact lines, whole
    QString processName;  // the wizard's fields
    QString notes;
    QString printingDate; // DateTimeText of now
    QString person;       // the configuration's user name
    // The instrument's serial number and version as read; none when no instrument type is chosen.
    std::optional<QString> serial, version;
};

// The colour and the black-and-white picture of the report chart; null images when no chart was chosen.
struct ChartPictures {
    QImage colour, bw;
};

// A date and time as the program shows them together: short date, a blank, long time; the time is left out
// at exactly midnight.
QString DateTimeText(const QDateTime& t);

// Fills every text placeholder of the process report, in the report's order.
void FillProcessReport(RtfDocument& report, const ProcessReportValues& v);

// Puts the picture in place of the anchor, or at the start of the document when there is none; false, with the
// anchor deleted and nothing else changed, when the picture cannot be used (no chart was chosen).
bool PutChartPicture(RtfDocument& report, const QImage& picture);
