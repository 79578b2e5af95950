#include "files/curve_file.h"

#include "platform/formats.h"

#include <QTime>
#include <charconv>
#include <cmath>
#include <system_error>

namespace curvefile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The lines of a text one by one, with the line ends the text files use (CR LF, LF or a lone CR).
class Lines {
public:
    explicit Lines(QStringView text) : text_(text) {}
    std::optional<QStringView> next()
    {
        if (pos_ >= text_.size())
            return std::nullopt;
        qsizetype i = pos_;
        while (i < text_.size() && text_[i] != u'\r' && text_[i] != u'\n')
            ++i;
        const QStringView line = text_.mid(pos_, i - pos_);
        if (i < text_.size() && text_[i] == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n')
            ++i;
        pos_ = i + 1;
        return line;
    }
    // Lines not read yet; counted once, when the counts of the header ask for it.
    long long left() const
    {
        long long n = 0;
        for (qsizetype i = pos_; i < text_.size(); ++i) {
            if (text_[i] == u'\n' || (text_[i] == u'\r' && !(i + 1 < text_.size() && text_[i + 1] == u'\n')))
                ++n;
        }
        const QChar last = text_.isEmpty() ? QChar() : text_.back();
        if (pos_ < text_.size() && last != u'\n' && last != u'\r')
            ++n; // a last line without its line end
        return n;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

std::optional<int> readCount(const std::optional<QStringView>& line)
{
    if (!line)
        return std::nullopt;
    const std::optional<int> n = fmt::strToInt(line->trimmed().toString());
    if (!n || *n < 0)
        return std::nullopt;
    return n;
}

void appendLine(QString& out, const QString& s)
{
    out += s;
    out += kCrLf;
}

void appendPoints(QString& out, const ChartSeries& s, bool labels)
{
    for (int i = 0; i < s.Count(); ++i) {
        appendLine(out, CurveNumber(s.X(i)));
        appendLine(out, CurveNumber(s.Y(i)));
        if (labels) {
            out += s.labelView(i);
            out += kCrLf;
        }
    }
}

QString firstLabel(const ChartSeries& s) { return s.isEmpty() ? QString() : s.Label(0); }
QString lastLabel(const ChartSeries& s) { return s.isEmpty() ? QString() : s.Label(s.Count() - 1); }

// Reads `count` points of two lines (x, y) or three (x, y, label). `useX`/`useY` say which values the reader
// needs: only those must convert, and a point whose needed value does not is skipped whole.
template <typename Take>
void readPoints(Lines& lines, int count, bool labelled, bool useX, bool useY, int& skipped, Take take)
{
    for (int i = 0; i < count; ++i) {
        const QStringView xs = *lines.next();
        const QStringView ys = *lines.next();
        const QStringView label = labelled ? *lines.next() : QStringView();
        const std::optional<double> x = useX ? ReadNumber(xs) : std::optional<double>(0);
        const std::optional<double> y = useY ? ReadNumber(ys) : std::optional<double>(0);
        if (!x || !y) {
            ++skipped;
            continue;
        }
        take(*x, *y, label);
    }
}

void keepFirst(std::optional<double>& field, double v)
{
    if (!field)
        field = v;
}

} // namespace

QString GeneralNumber(double v, int digits, int exponentDigits)
{
    if (v == 0)
        return QStringLiteral("0"); // also -0
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    const std::string_view s(buf, size_t(r.ptr - buf));
    const size_t e = s.find('e');
    if (e == std::string_view::npos)
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
    // "1.717986918e+10" -> "1.717986918E0010"
    std::string_view exp = s.substr(e + 1);
    const bool negative = exp.front() == '-';
    if (exp.front() == '-' || exp.front() == '+')
        exp.remove_prefix(1);
    while (exp.size() > 1 && exp.front() == '0')
        exp.remove_prefix(1);
    QString out = QString::fromLatin1(s.data(), qsizetype(e));
    out += u'E';
    if (negative)
        out += u'-';
    for (int pad = exponentDigits - int(exp.size()); pad > 0; --pad)
        out += u'0';
    out += QString::fromLatin1(exp.data(), qsizetype(exp.size()));
    return out;
}

std::optional<double> ReadNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 60)
        return std::nullopt;
    char buf[64];
    qsizetype n = 0;
    for (QChar c : t) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        buf[n++] = char(c.unicode());
    }
    const char* from = buf;
    if (*from == '+' && n > 1 && buf[1] != '-')
        ++from; // a leading sign of either kind, as the platform's conversion takes it
    double v = 0;
    const auto r = std::from_chars(from, buf + n, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// ---- block

QString BlockCurveText(const BlockCurveSeries& s)
{
    QString out;
    out.reserve(qsizetype(s.curve.Count()) * 30 + 256);
    appendLine(out, firstLabel(s.curve));
    appendLine(out, lastLabel(s.curve));
    appendLine(out, CurveNumber(s.axisMin));
    appendLine(out, CurveNumber(s.axisMax));
    for (const ChartSeries* c : {&s.setLine, &s.tolHigh, &s.tolLow, &s.curve, &s.startLine, &s.endLine})
        appendLine(out, QString::number(c->Count()));
    for (const ChartSeries* c : {&s.setLine, &s.tolHigh, &s.tolLow, &s.startLine, &s.endLine})
        appendPoints(out, *c, false);
    appendPoints(out, s.curve, true);
    return out;
}

bool ReadBlockCurve(QStringView text, BlockCurveData& out)
{
    Lines lines(text);
    std::optional<QStringView> header[10];
    for (auto& h : header)
        h = lines.next();
    out.axisMin = header[2] ? ReadNumber(*header[2]) : std::nullopt;
    out.axisMax = header[3] ? ReadNumber(*header[3]) : std::nullopt;
    int counts[6]; // S2, S3, S4, S1, S5, S6
    for (int i = 0; i < 6; ++i) {
        const std::optional<int> n = readCount(header[4 + i]);
        if (!n)
            return false;
        counts[i] = *n;
    }
    const long long needed = 2LL * counts[0] + 2LL * counts[1] + 2LL * counts[2] + 2LL * counts[4] + 2LL * counts[5] +
                             3LL * counts[3];
    if (needed > lines.left())
        return false; // cut short: never read on into lines that are not there
    int& skipped = out.skipped;
    readPoints(lines, counts[0], false, true, true, skipped,
               [&](double x, double y, QStringView) { out.setLine.Add(x, y); });
    // The tolerance and marker lines keep one value each: the first readable point's.
    readPoints(lines, counts[1], false, false, true, skipped,
               [&](double, double y, QStringView) { keepFirst(out.toleranceHigh, y); });
    readPoints(lines, counts[2], false, false, true, skipped,
               [&](double, double y, QStringView) { keepFirst(out.toleranceLow, y); });
    readPoints(lines, counts[4], false, true, false, skipped,
               [&](double x, double, QStringView) { keepFirst(out.startMark, x); });
    readPoints(lines, counts[5], false, true, false, skipped,
               [&](double x, double, QStringView) { keepFirst(out.endMark, x); });
    readPoints(lines, counts[3], true, true, true, skipped,
               [&](double x, double y, QStringView label) { out.curve.Add(x, y, label); });
    return true;
}

// ---- thermometer

QString ThermoCurveText(const ThermoCurveSeries& s)
{
    QString out;
    out.reserve(qsizetype(s.readings.Count()) * 30 + 256);
    appendLine(out, firstLabel(s.readings));
    appendLine(out, lastLabel(s.readings));
    appendLine(out, CurveNumber(s.axisMin));
    appendLine(out, CurveNumber(s.axisMax));
    for (const ChartSeries* c : {&s.readings, &s.startLine, &s.endLine})
        appendLine(out, QString::number(c->Count()));
    appendLine(out, fmt::timeToStr(QTime(0, 0).addSecs(s.curveStart.value_or(0))));
    appendLine(out, GeneralNumber(s.rangeMin.value_or(-1), 15, 0));
    appendLine(out, GeneralNumber(s.rangeMax.value_or(-1), 15, 0));
    appendPoints(out, s.readings, true);
    appendPoints(out, s.startLine, false);
    appendPoints(out, s.endLine, false);
    return out;
}

bool ReadThermoCurve(QStringView text, ThermoCurveData& out)
{
    Lines lines(text);
    std::optional<QStringView> header[10];
    for (auto& h : header)
        h = lines.next();
    std::optional<double> numbers[4]; // lines 3, 4, 9, 10
    const int numberLines[4] = {2, 3, 8, 9};
    for (int i = 0; i < 4; ++i) {
        numbers[i] = header[numberLines[i]] ? ReadNumber(*header[numberLines[i]]) : std::nullopt;
        if (!numbers[i])
            return false;
    }
    int counts[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> n = readCount(header[4 + i]);
        if (!n)
            return false;
        counts[i] = *n;
    }
    const std::optional<QTime> start = header[7] ? fmt::strToTime(header[7]->toString()) : std::nullopt;
    if (!start)
        return false;
    const long long needed = 3LL * counts[0] + 2LL * counts[1] + 2LL * counts[2];
    if (needed > lines.left())
        return false;
    out.axisMin = *numbers[0];
    out.axisMax = *numbers[1];
    const int seconds = QTime(0, 0).secsTo(*start);
    out.curveStart = seconds == 0 ? std::nullopt : std::optional<int>(seconds);
    // -1 is how the file says "no range"; a range is set at both ends at once, so only both at -1 mean none.
    if (!(*numbers[2] == -1 && *numbers[3] == -1)) {
        out.rangeMin = numbers[2];
        out.rangeMax = numbers[3];
    }
    readPoints(lines, counts[0], true, true, true, out.skipped,
               [&](double x, double y, QStringView label) { out.readings.Add(x, y, label); });
    readPoints(lines, counts[1], false, true, true, out.skipped, [&](double x, double y, QStringView) {
        out.startLine.Add(x, y);
        keepFirst(out.startMark, x);
    });
    readPoints(lines, counts[2], false, true, true, out.skipped, [&](double x, double y, QStringView) {
        out.endLine.Add(x, y);
        keepFirst(out.endMark, x);
    });
    return true;
}

} // namespace curvefile
