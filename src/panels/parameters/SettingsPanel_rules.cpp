// The settings panel's rules as plain functions.
#include "panels/parameters/SettingsPanel.h"
#include "core/utils.h"
#include "platform/formats.h"

#include <QRegularExpression>
#include <algorithm>

namespace settings {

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

std::optional<QString> UserTemperature(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^\\d{1,3}$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // "0" would leave an empty entry in the middle of the instrument's table.
    if (!whole.match(t).hasMatch() || t.toInt() == 0)
        return std::nullopt;
    return QString::number(t.toInt()); // "050" is 50, as the instrument reports it back
}

std::optional<QString> UserTime(const QString& text)
{
    static const QRegularExpression hhmm(QStringLiteral("^(\\d{1,2}):([0-5]\\d)$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return QString();
    if (t == table::Continuous)
        return t;
    const QRegularExpressionMatch m = hhmm.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).rightJustified(2, u'0') + u':' + m.captured(2);
}

QString TimeOnWire(const QString& userTime)
{
    if (userTime.isEmpty())
        return QStringLiteral("0000");
    if (userTime == table::Continuous)
        return QStringLiteral("9960");
    return userTime.left(2) + userTime.mid(3, 2);
}

std::optional<QString> ValueOnWire(const QString& cell)
{
    if (cell.trimmed().isEmpty())
        return QStringLiteral("0");
    const auto v = fmt::strToFloat(cell);
    if (!v)
        return std::nullopt;
    return QString::number(fmt::roundHalfEven(*v * 10));
}

} // namespace settings
