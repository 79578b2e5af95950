#include "core/utils.h"
#include "platform/formats.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#ifndef TEVRALUX_FILE_VERSION
#define TEVRALUX_FILE_VERSION ""
#endif

namespace {

// Texts are ordered by the character codes of the program's code page, as the files hold them.
int compareText(const QByteArray& a, const QByteArray& b)
{
    const int n = int(std::min(a.size(), b.size()));
    if (const int c = n ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0)
        return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// One sort key per entry, computed once; the key moves with its entry.
struct SortKey {
    QByteArray text;
    std::optional<double> number;
};

SortKey keyOf(const QString& s) { return {text::encode(s), fmt::strToFloat(s)}; }

// Passes over adjacent pairs until one pass makes no swap; equal entries are never swapped, so the
// result is exactly that of the program's bubble passes even for mixed columns.
template <typename Compare, typename Swap>
void bubbleSort(int n, bool ascending, Compare compare, Swap swapAt)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            const int c = compare(i);
            if (ascending ? c > 0 : c < 0) {
                swapAt(i);
                swapped = true;
            }
        }
    }
}

QString message(int index)
{
    return QStringLiteral("Nieprawidłowa ilość parametrów wczytywanych! (") + QString::number(index) + ")";
}

} // namespace

void ReadIniStrings(const QString& fileName, const QStringList& Sections, const QStringList& Keys,
                    QStringList& Values, const QStringList& Defaults)
{
    const IniFile ini(fileName);
    if (!ini.readable()) {
        // The reader fails at the first entry; said once per file, as the language file is read
        // key by key and would otherwise repeat the box for every text.
        static QSet<QString> reported;
        if (!Sections.isEmpty() && !reported.contains(fileName)) {
            reported.insert(fileName);
            UiServices::current().showMessage(message(0));
        }
        return;
    }
    for (int i = 0; i < Sections.size(); ++i) {
        if (i >= Keys.size() || i >= Values.size() || i >= Defaults.size()) {
            UiServices::current().showMessage(message(i));
            return;
        }
        if (!Sections[i].trimmed().isEmpty() && !Keys[i].trimmed().isEmpty())
            Values[i] = ini.readString(Sections[i], Keys[i], Defaults[i]);
    }
}

bool WriteIniStrings(const QString& fileName, const QStringList& Sections, const QStringList& Keys,
                     const QStringList& Values)
{
    IniFile ini(fileName);
    for (int i = 0; i < Sections.size(); ++i)
        if (i >= Keys.size() || i >= Values.size() || !ini.writeString(Sections[i], Keys[i], Values[i]))
            return false;
    return true;
}

void SortStrings(QStringList& list, int N, bool Ascending)
{
    const int n = std::min(N, int(list.size()));
    if (n < 2)
        return;
    std::vector<SortKey> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(keyOf(list[i]));
    bubbleSort(
        n, Ascending,
        [&](int i) {
            const SortKey& a = keys[size_t(i)];
            const SortKey& b = keys[size_t(i) + 1];
            return a.number && b.number ? compareNumbers(*a.number, *b.number) : compareText(a.text, b.text);
        },
        [&](int i) {
            std::swap(keys[size_t(i)], keys[size_t(i) + 1]);
            list.swapItemsAt(i, i + 1);
        });
}

void SortListBoxes(int listCount, QStringList* keyList, QStringList* secondList, QStringList* thirdList,
                   bool Ascending, bool Numeric)
{
    if (!keyList)
        return;
    const int n = int(keyList->size());
    if (n < 2)
        return;
    std::vector<QStringList*> lists{keyList};
    if (listCount > 1)
        lists.push_back(secondList);
    if (listCount > 2)
        lists.push_back(thirdList);
    // Checked before the first swap, so that a failure never leaves the rows of the lists apart.
    for (const QStringList* l : lists)
        if (!l || l->size() < n)
            throw std::out_of_range("list index out of bounds");
    std::vector<SortKey> keys;
    for (const QString& s : *keyList) {
        SortKey k{text::encode(s), std::nullopt};
        if (Numeric) {
            k.number = fmt::strToFloat(s);
            if (!k.number)
                throw std::invalid_argument("'" + s.toStdString() + "' is not a valid floating point value");
        }
        keys.push_back(std::move(k));
    }
    bubbleSort(
        n, Ascending,
        [&](int i) {
            const SortKey& a = keys[size_t(i)];
            const SortKey& b = keys[size_t(i) + 1];
            return Numeric ? compareNumbers(*a.number, *b.number) : compareText(a.text, b.text);
        },
        [&](int i) {
            std::swap(keys[size_t(i)], keys[size_t(i) + 1]);
            for (QStringList* l : lists)
                l->swapItemsAt(i, i + 1);
        });
}

void FilterNumericKey(QChar& key)
{
    if (key == u',')
        key = u'.';
    static const QString passes = QStringLiteral("0123456789.-\b\x1b\r");
    if (!passes.contains(key))
        key = QChar(0);
}

QString ExtractField(const QString& text, const QString& startDelimiter, int occurrence,
                     const QString& endDelimiter)
{
    qsizetype start = 0;
    if (!startDelimiter.isEmpty()) {
        if (startDelimiter.size() != 1 || occurrence <= 0)
            return {};
        int seen = 0;
        qsizetype at = -1;
        for (qsizetype i = 0; i < text.size() && at < 0; ++i)
            if (text[i] == startDelimiter[0] && ++seen == occurrence)
                at = i;
        if (at < 0 || at == text.size() - 1)
            return {};
        start = at + 1;
    }
    qsizetype end = text.size();
    if (endDelimiter.size() == 1) {
        const qsizetype at = text.indexOf(endDelimiter[0], start);
        if (at >= 0)
            end = at;
    }
    return text.mid(start, end - start);
}

QString ReplaceAll(QString& text, const QString& pattern, const QString& replacement)
{
    if (pattern.isEmpty())
        return text;
    if (replacement.contains(pattern)) {
        // Searching again from the beginning would find the inserted pattern forever: one pass instead.
        text.replace(pattern, replacement);
        return text;
    }
    // No occurrence lies wholly before the last replaced one, so the search from the beginning may
    // start where a new one could overlap the inserted text.
    qsizetype at = text.indexOf(pattern);
    while (at >= 0) {
        text.replace(at, pattern.size(), replacement);
        at = text.indexOf(pattern, std::max<qsizetype>(0, at - pattern.size() + 1));
    }
    return text;
}

QString FileVersionString(const QString& fileName)
{
    // Only the program's own executable carries version information here.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString file = QFileInfo(fileName).canonicalFilePath();
    if (self.isEmpty() || file != self)
        return {};
    return QStringLiteral(TEVRALUX_FILE_VERSION);
}

void ApplyAxisRange(ChartAxis& axis, double minimum, double maximum)
{
    if (!(minimum < maximum))
        return;
    const double currentMin = axis.Minimum();
    const double currentMax = axis.Maximum();
    if (currentMin > maximum)
        axis.setMinimum(minimum);
    if (currentMax < minimum)
        axis.setMaximum(maximum);
    axis.setMaximum(maximum);
    axis.setMinimum(minimum);
}

void SetAxisRange(bool curveSaveDialogOpen, ChartAxis& axis, double minimum, double maximum)
{
    if (!curveSaveDialogOpen)
        ApplyAxisRange(axis, minimum, maximum);
}

QString ZeroPad(int value, int width)
{
    return QString::number(value).rightJustified(std::clamp(width, 0, 255), u'0');
}

void AppendToFile(const QString& fileName, const QString& text)
{
    // A log line that cannot be written is lost on purpose: logging must never stop the program.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(text::encode(text));
    file.flush();
    file.close();
}

int HexToInt(const QString& hex)
{
    bool ok = hex.size() >= 1 && hex.size() <= 8;
    for (const QChar c : hex)
        ok = ok && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
    if (!ok)
        throw std::invalid_argument("'" + hex.toStdString() + "' is not a valid hexadecimal value");
    return static_cast<int>(hex.toUInt(nullptr, 16));
}

QString VersionText(const QString& text, bool serviceLevelFull)
{
    if (text.trimmed().size() > 4 && !serviceLevelFull)
        return text.left(text.size() - 1);
    return text;
}
