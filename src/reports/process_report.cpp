#include "reports/process_report.h"
#include "reports/placeholders.h"
#include "platform/formats.h"
#include "platform/rtf_document.h"

QString DateTimeText(const QDateTime& t)
{
    const QString date = t.date().toString(fmt::ShortDateFormat);
    if (t.time() == QTime(0, 0))
        return date;
    return date + " " + t.time().toString(fmt::LongTimeFormat);
}

void FillProcessReport(RtfDocument& report, const ProcessReportValues& v)
{
    ReplacePlaceholder(report, "V$_USER", v.user, {});
    ReplacePlaceholder(report, "V$_PROCESS_NAME", v.processName, {});
    ReplacePlaceholder(report, "V$_NOTES", v.notes, {});
    ReplacePlaceholder(report, "V$_PRINTING_DATE", v.printingDate, {});
    ReplacePlaceholder(report, "V$_PERSON", v.person, {});
    // Without an instrument there is no serial to show; the bare name would be printed otherwise.
    ReplacePlaceholder(report, "$_SER_NO", v.serial.value_or(QString()), {});
    ReplacePlaceholder(report, "$_VERSION", v.version.value_or(QString()), {});
}

bool PutChartPicture(RtfDocument& report, const QImage& picture)
{
    const std::optional<RtfPicture> p = picture.isNull() ? std::nullopt : RtfPicture::fromImage(picture);
    if (!p) {
        // The anchor goes first whatever follows: a report must never print the placeholder's name.
        report.replace(kChartAnchor, QString());
        return false;
    }
    if (!report.replaceWithPicture(kChartAnchor, *p))
        report.insertPicture(*p, RtfPlace::Start);
    return true;
}
