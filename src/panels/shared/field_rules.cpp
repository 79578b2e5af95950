/*
 * Pure text checks for edits: decimal places, numeric key shapes, and code-page carriage.
 */
#include "panels/shared/field_rules.h"
#include "platform/textfile.h"

namespace fieldrules {

bool MoreThanTenths(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    // "1.25" has its point at 1 and size 4, so 4-1-1=2 digits and the check is true. "1." gives 0.
    return point >= 0 && text.size() - point - 1 > 1;
}

bool FitsNumericEdit(const QString& text, int width, bool tenths)
{
    if (width >= 0 && text.size() > width)
        return false;
    // Any minus past position 0 refuses, so "--1" fails too.
    if (text.count(u'.') > 1 || text.lastIndexOf(u'-') > 0)
        return false;
    for (QChar ch : text)
        if ((ch < u'0' || ch > u'9') && ch != u'.' && ch != u'-')
            return false;
    return !(tenths && MoreThanTenths(text));
}

QString Uncarried(const QString& text) { return text::uncarried(text); }

} // namespace fieldrules
