#include "reports/process_report.h"
#include "platform/formats.h"
#include "platform/rtf_document.h"

QString DateTimeText(const QDateTime& t)
{
    const QString date = t.date().toString(fmt::ShortDateFormat);
    if (t.time() == QTime(0, 0))
        return date;
    return date + " " + t.time().toString(fmt::LongTimeFormat);
}

void ReplaceProcessPlaceholder(RtfDocument& report, const QString& placeholder, const QString& value,
                               const QString& fallback)
{
    const bool missing = value.isEmpty() || value == fmt::NullDate().toString(fmt::ShortDateFormat)
                         || value.trimmed().isEmpty();
    report.replace(placeholder, missing ? fallback : value);
}

void FillProcessReport(RtfDocument& report, const ProcessReportValues& v)
{
    ReplaceProcessPlaceholder(report, "V$_USER", v.user);
    ReplaceProcessPlaceholder(report, "V$_PROCESS_NAME", v.processName);
    ReplaceProcessPlaceholder(report, "V$_NOTES", v.notes);
    ReplaceProcessPlaceholder(report, "V$_PRINTING_DATE", v.printingDate);
    ReplaceProcessPlaceholder(report, "V$_PERSON", v.person);
    // Without an instrument there is no serial to show; the bare name would be printed otherwise.
    ReplaceProcessPlaceholder(report, "$_SER_NO", v.serial.value_or(QString()));
    ReplaceProcessPlaceholder(report, "$_VERSION", v.version.value_or(QString()));
}

bool PutChartPicture(RtfDocument& report, const QImage& picture)
{
    if (picture.isNull())
        return false;
    const std::optional<RtfPicture> p = RtfPicture::fromImage(picture);
    if (!p)
        return false;
    if (!report.replaceWithPicture(kChartAnchor, *p))
        report.insertPicture(*p, RtfPlace::Start);
    return true;
}
