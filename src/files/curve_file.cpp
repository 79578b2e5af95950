#include "files/curve_file.h"

#include "platform/formats.h"
#include "platform/textfile.h"

#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace curvefile {

namespace {

// The lines of a file one by one, with the line ends the text files use (CR LF, LF or a lone CR).
class Lines {
public:
    explicit Lines(QByteArrayView bytes) : bytes_(bytes) {}
    std::optional<QByteArrayView> next()
    {
        const qsizetype n = bytes_.size();
        if (pos_ >= n)
            return std::nullopt;
        const char* d = bytes_.data();
        qsizetype i = pos_;
        while (i < n && d[i] != '\r' && d[i] != '\n')
            ++i;
        const QByteArrayView line = bytes_.sliced(pos_, i - pos_);
        if (i < n && d[i] == '\r' && i + 1 < n && d[i + 1] == '\n')
            ++i;
        pos_ = i + 1;
        return line;
    }
    // Lines not read yet; counted once, when the counts of the header ask for it.
    long long left() const
    {
        const qsizetype n = bytes_.size();
        const char* d = bytes_.data();
        long long lines = 0;
        for (qsizetype i = pos_; i < n; ++i)
            if (d[i] == '\n' || (d[i] == '\r' && !(i + 1 < n && d[i + 1] == '\n')))
                ++lines;
        if (pos_ < n && d[n - 1] != '\n' && d[n - 1] != '\r')
            ++lines; // a last line without its line end
        return lines;
    }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

// The general format into a buffer; returns its length.
int formatNumber(char (&buf)[64], double v, int digits, int exponentDigits)
{
    const auto put = [&buf](const char* s) {
        const int n = int(std::strlen(s));
        std::memcpy(buf, s, size_t(n));
        return n;
    };
    if (v == 0)
        return put("0"); // also -0
    if (std::isnan(v))
        return put("NAN");
    if (std::isinf(v))
        return put(v > 0 ? "INF" : "-INF");
    char raw[64];
    const auto r = std::to_chars(raw, raw + sizeof raw, v, std::chars_format::general, digits);
    if (r.ec != std::errc())
        return put("0");
    const std::string_view s(raw, size_t(r.ptr - raw));
    const size_t e = s.find('e');
    if (e == std::string_view::npos)
        return put(std::string(s).c_str());
    // "1.717986918e+10" -> "1.717986918E0010"
    std::string_view exp = s.substr(e + 1);
    const bool negative = exp.front() == '-';
    if (exp.front() == '-' || exp.front() == '+')
        exp.remove_prefix(1);
    while (exp.size() > 1 && exp.front() == '0')
        exp.remove_prefix(1);
    int n = 0;
    std::memcpy(buf, raw, e);
    n += int(e);
    buf[n++] = 'E';
    if (negative)
        buf[n++] = '-';
    for (int pad = exponentDigits - int(exp.size()); pad > 0; --pad)
        buf[n++] = '0';
    std::memcpy(buf + n, exp.data(), exp.size());
    return n + int(exp.size());
}

std::optional<double> readNumber(QByteArrayView text)
{
    const QByteArrayView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const char* from = t.data();
    const char* end = from + t.size();
    if (*from == '+' && t.size() > 1 && from[1] != '-')
        ++from; // a leading sign of either kind, as the platform's conversion takes it
    double v = 0;
    const auto r = std::from_chars(from, end, v, std::chars_format::general);
    // What the writer would refuse is no number here either: the two agree on the range.
    if (r.ec != std::errc() || r.ptr != end || !Savable(v))
        return std::nullopt;
    return v;
}

std::optional<int> readCount(const std::optional<QByteArrayView>& line)
{
    if (!line)
        return std::nullopt;
    const std::optional<int> n = fmt::strToInt(QString::fromLatin1(line->trimmed()));
    if (!n || *n < 0)
        return std::nullopt;
    return n;
}

// Bytes of a file being written.
class Out {
public:
    explicit Out(qsizetype reserve) { bytes.reserve(reserve); }
    void line(QByteArrayView s)
    {
        bytes.append(s);
        bytes.append("\r\n", 2);
    }
    void number(double v, int digits = 10, int exponentDigits = 4)
    {
        char buf[64];
        const int n = formatNumber(buf, v, digits, exponentDigits);
        bytes.append(buf, n);
        bytes.append("\r\n", 2);
    }
    void text(QStringView s)
    {
        // Clock labels are plain ASCII: they go as they are; anything else through the code page.
        bool ascii = true;
        for (QChar c : s)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            for (QChar c : s)
                bytes.append(char(c.unicode()));
        } else {
            bytes.append(text::encode(s.toString()));
        }
        bytes.append("\r\n", 2);
    }
    void points(const ChartSeries& s, bool labels)
    {
        for (int i = 0; i < s.Count(); ++i) {
            number(s.X(i));
            number(s.Y(i));
            if (labels)
                text(s.labelView(i));
        }
    }
    QByteArray bytes;
};

// The first lines of both formats: the first and last label of the curve, the left axis, the counts.
void writeHead(Out& out, const ChartSeries& curve, double axisMin, double axisMax,
               std::initializer_list<const ChartSeries*> counted)
{
    out.text(curve.isEmpty() ? QStringView() : curve.labelView(0));
    out.text(curve.isEmpty() ? QStringView() : curve.labelView(curve.Count() - 1));
    out.number(axisMin);
    out.number(axisMax);
    for (const ChartSeries* c : counted)
        out.line(QByteArray::number(c->Count()));
}

// The ten header lines of both formats, and the lines after them.
struct Head {
    explicit Head(QByteArrayView file) : lines(file)
    {
        for (auto& l : line)
            l = lines.next();
    }
    // Line n (from 1) as a number.
    std::optional<double> number(int n) const { return line[n - 1] ? readNumber(*line[n - 1]) : std::nullopt; }
    // Lines first .. first + count - 1 as counts; false when one is no count.
    bool counts(int first, int count, int* out) const
    {
        for (int i = 0; i < count; ++i) {
            const std::optional<int> n = readCount(line[first - 1 + i]);
            if (!n)
                return false;
            out[i] = *n;
        }
        return true;
    }
    Lines lines;
    std::optional<QByteArrayView> line[10];
};

// A label line as text, in a buffer used again for the next one.
QStringView labelText(QByteArrayView bytes, QString& buffer)
{
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) {
        buffer = text::decode(bytes.toByteArray());
        return buffer;
    }
    buffer.resize(bytes.size());
    QChar* d = buffer.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(uchar(bytes[i]));
    return buffer;
}

// Reads `count` points of two lines (x, y) or three (x, y, label). `useX`/`useY` say which values the reader
// needs: only those must convert, and a point whose needed value does not is skipped whole.
template <typename Take>
void readPoints(Lines& lines, int count, bool labelled, bool useX, bool useY, int& skipped, Take take)
{
    QString label;
    for (int i = 0; i < count; ++i) {
        const QByteArrayView xs = *lines.next();
        const QByteArrayView ys = *lines.next();
        const QByteArrayView ls = labelled ? *lines.next() : QByteArrayView();
        const std::optional<double> x = useX ? readNumber(xs) : std::optional<double>(0);
        const std::optional<double> y = useY ? readNumber(ys) : std::optional<double>(0);
        if (!x || !y) {
            ++skipped;
            continue;
        }
        take(*x, *y, labelled ? labelText(ls, label) : QStringView());
    }
}

// After the counted lines only empty ones may follow: a line more, or one inserted, is a damaged file.
bool onlyEmptyLinesLeft(Lines& lines)
{
    while (const std::optional<QByteArrayView> l = lines.next())
        if (!l->trimmed().isEmpty())
            return false;
    return true;
}

void keepFirst(std::optional<double>& field, double v)
{
    if (!field)
        field = v;
}

} // namespace

QString GeneralNumber(double v, int digits, int exponentDigits)
{
    char buf[64];
    return QString::fromLatin1(buf, formatNumber(buf, v, digits, exponentDigits));
}

std::optional<double> ReadNumber(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    return readNumber(text.toLatin1());
}

// ---- block

QByteArray BlockCurveBytes(const BlockCurveSeries& s)
{
    Out out(qsizetype(s.curve.Count()) * 32 + 256);
    writeHead(out, s.curve, s.axisMin, s.axisMax, {&s.setLine, &s.tolHigh, &s.tolLow, &s.curve, &s.startLine, &s.endLine});
    for (const ChartSeries* c : {&s.setLine, &s.tolHigh, &s.tolLow, &s.startLine, &s.endLine})
        out.points(*c, false);
    out.points(s.curve, true);
    return out.bytes;
}

bool ReadBlockCurve(QByteArrayView file, BlockCurveData& out)
{
    Head head(file);
    Lines& lines = head.lines;
    out.axisMin = head.number(3);
    out.axisMax = head.number(4);
    int counts[6]; // S2, S3, S4, S1, S5, S6
    if (!head.counts(5, 6, counts))
        return false;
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
    return onlyEmptyLinesLeft(lines);
}

// ---- thermometer

QByteArray ThermoCurveBytes(const ThermoCurveSeries& s)
{
    Out out(qsizetype(s.readings.Count()) * 32 + 256);
    writeHead(out, s.readings, s.axisMin, s.axisMax, {&s.readings, &s.startLine, &s.endLine});
    out.line(fmt::timeToStr(QTime(0, 0).addSecs(s.curveStart.value_or(0))).toLatin1());
    out.number(s.rangeMin.value_or(-1), 15, 0);
    out.number(s.rangeMax.value_or(-1), 15, 0);
    out.points(s.readings, true);
    out.points(s.startLine, false);
    out.points(s.endLine, false);
    return out.bytes;
}

bool ReadThermoCurve(QByteArrayView file, ThermoCurveData& out)
{
    Head head(file);
    Lines& lines = head.lines;
    const std::optional<double> numbers[4] = {head.number(3), head.number(4), head.number(9), head.number(10)};
    for (const auto& n : numbers)
        if (!n)
            return false;
    int counts[3];
    if (!head.counts(5, 3, counts))
        return false;
    const std::optional<QTime> start = head.line[7] ? fmt::strToTime(QString::fromLatin1(*head.line[7])) : std::nullopt;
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
    return onlyEmptyLinesLeft(lines);
}

bool Savable(double v) { return std::isfinite(v) && std::fabs(v) <= 1e300; }

bool Savable(const ChartSeries& s)
{
    for (const double v : s.xs())
        if (!Savable(v))
            return false;
    for (const double v : s.ys())
        if (!Savable(v))
            return false;
    return true;
}

} // namespace curvefile
