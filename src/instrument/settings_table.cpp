#include "instrument/settings_table.h"
#include "link/linetext.h"
#include "platform/formats.h"

#include <QRegularExpression>
#include <algorithm>

namespace table {

std::optional<TableLine> ParseTableLine(const QString& line, bool timeTable)
{
    const qsizetype colon = line.indexOf(u':');
    // Rows outside the 16 of the table, and values that are not the instrument's numbers, change nothing:
    // one bad line must not spoil the lists the rest of the table fills.
    static const QRegularExpression wireRow(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression wireTemp(QStringLiteral("^-?\\d+$"));
    // Minutes to 59, and 99.60 for continuous operation.
    static const QRegularExpression wireTime(QStringLiteral("^(\\d\\d\\.[0-5]\\d|99\\.60)$"));
    const QString rowText = line.left(colon < 0 ? 0 : colon).trimmed();
    const std::optional<int> row = fmt::strToInt(rowText);
    if (colon < 0 || !row || !wireRow.match(rowText).hasMatch() || *row > 15)
        return std::nullopt;
    const QString rest = line.mid(3).trimmed();
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    if (!(timeTable ? wireTime : wireTemp).match(words[0]).hasMatch())
        return std::nullopt;
    TableLine out;
    out.row = *row;
    out.value = words[0];
    out.flag1 = words[1][0];
    const qsizetype first = rest.indexOf(u' ');
    const qsizetype second = rest.indexOf(u' ', first + 1);
    if (second >= 0) {
        const QString after = rest.mid(second + 1).trimmed();
        if (!after.isEmpty())
            out.flag2 = after[0];
    }
    // The flags the table has: "s"/"m" alone, or "u"/"n" then "s"/"m". Any other says the line was damaged.
    const auto oneOf = [](QChar c, const char* set) { return c.unicode() > 0 && c.unicode() < 0x80 && QByteArray(set).contains(char(c.unicode()));
    };
    if (out.flag2.isNull() ? !oneOf(out.flag1, "sm") : !oneOf(out.flag1, "un") || !oneOf(out.flag2, "sm"))
        return std::nullopt;
    if (!timeTable) {
        if (out.value == QLatin1String("0"))
            out.value.clear();
    } else if (out.value == QLatin1String("00.00")) {
        out.value.clear();
    } else if (out.value.size() > 3) {
        out.value = out.value.mid(0, 2) + u':' + out.value.mid(3, 2);
        if (out.value == QLatin1String("99:60"))
            out.value = Continuous;
    }
    return out;
}

namespace {
// Orders two temperatures: by number when both are numbers, else by character codes.
bool lessTemperature(const QString& a, const QString& b)
{
    const auto x = fmt::strToFloat(a), y = fmt::strToFloat(b);
    return x && y ? *x < *y : a < b;
}
} // namespace

void SortUserEntries(SettingsTable& TT, const std::vector<int>& entries)
{
    std::vector<std::array<QString, 8>> rows;
    for (int n : entries)
        rows.push_back(TT.cells.at(size_t(n - 1)));
    // Equal temperatures keep their order; an emptied row sinks below every entry.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a[0].isEmpty() || b[0].isEmpty())
            return !a[0].isEmpty() && b[0].isEmpty();
        return lessTemperature(a[0], b[0]);
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        auto& row = TT.cells.at(size_t(entries[i] - 1));
        row = rows[i];
        if (row[0].isEmpty())
            row = {};
    }
}

} // namespace table
