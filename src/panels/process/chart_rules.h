#pragma once
// The process charts' decisions as plain functions: axis ranges, heat-up estimate, label steps and texts,
// the left axis's number format. The chart area holds the state and calls these.
#include <QString>
#include <optional>

namespace chart_rules {

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double v);

struct Range {
    double min = 0, max = 0;
    bool operator==(const Range&) const = default;
};

// A data range with 10 % of its span on each side.
Range WithMargins(double lo, double hi);
// A marked range lo..hi with a tenth of its span on each side.
inline Range Marked(double lo, double hi) { return {lo - (hi - lo) / 10, hi + (hi - lo) / 10}; }

// "hh:mm" (characters 1-2 and 4-5) as minutes; none when either part is no number.
std::optional<int> Minutes(const QString& hhmm);
// A set-time text that means a process with no end.
bool Continuous(const QString& time);
// The set temperature of a list text; none when it is no number.
std::optional<double> SetTemperature(const QString& text);

// Process time plus heat-up (T/10 + 10 minutes on 230 V, T/5 + 10 otherwise), rounded up to whole 10
// minutes, in samples (12 a minute).
double HeatUpSpan(double setTemp, int minutes, bool mains230V);
// Top of the left axis for a set temperature: up to a multiple of 5, plus 5.
double LeftAxisTop(double setTemp);

// Samples between two labelled bottom ticks for an axis span in samples, and the minor ticks for a step.
int BottomLabelStep(double span);
int MinorTicks(int step);

struct AxisFormat {
    QString format;
    double increment = 0;
};
// The left axis's value format and label increment for its range; none when nothing is to change.
std::optional<AxisFormat> LeftAxisFormat(double min, double max);

// Seconds of a "hh:mm:ss" label; none when it is no time.
std::optional<int> LabelSeconds(const QString& label);
// "hh:mm:ss" of a count of seconds, wrapping at midnight.
QString ClockText(long long seconds);

// "hh:mm:ss" of an elapsed time; the hours take as many digits as they need (168:00:00 after a week).
QString ElapsedText(long long seconds);
// Where a block curve's bottom labels can stand: the sample of the origin and every step-th one after it.
struct BlockLabelCandidates {
    int first = 0; // sample index of the origin
    int step = 1;
};
std::optional<BlockLabelCandidates> BlockCandidates(int originSeconds, int step);
// A block curve's bottom label for point `index` (whose label text must be a time): the time since the
// origin from the sample index, 5 s a sample, or empty where no label stands (every step samples from the
// origin's sample, none before it). "hh:mm" when step > 24, else "mm:ss".
QString BlockLabel(const QString& pointLabel, int index, int originSeconds, int step);
// The thermometer's bottom label: the time of day less the origin's every step × 5 s; with an origin, none
// before the start marker and a midnight wrap from the marker on; with none, the time of day.
QString ThermoLabel(const QString& pointLabel, int index, std::optional<int> originSeconds,
                    std::optional<double> startMark, int step);
// Axis titles for the label forms.
inline QString BlockLabelTitle(int step) { return step > 24 ? QStringLiteral("hh:mm") : QStringLiteral("mm:ss"); }
inline QString ThermoLabelTitle(int step) { return step > 11 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"); }

// The end mark: a whole number of minutes (12 samples) after the start, nearest to the point count.
double EndMark(double startMark, int points);

} // namespace chart_rules
