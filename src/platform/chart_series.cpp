// Series storage: contiguous x, y and label arrays, the data range and the min/max pyramid.
#include "platform/chart.h"
#include <cmath>
#include <limits>

namespace {
// With 4 bits the fan-out is 16, so a block of pyramid level L covers 16^(L+1) points.
constexpr size_t kFanBits = 4;
constexpr size_t kFan = size_t(1) << kFanBits; // points in a first-level block, blocks in a block of the next
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

ChartSeries::ChartSeries(Chart* chart, QString name) : chart_(chart), name_(std::move(name)) {}

// Labels are stored back to back in labelText_; labelEnd_[k] is where label k ends, and it starts
// where label k-1 ends. The index i must be within 0..Count()-1.
QStringView ChartSeries::labelView(int i) const
{
    const size_t k = size_t(i);
    const quint32 from = k == 0 ? 0 : labelEnd_[k - 1];
    return QStringView(labelText_).mid(from, labelEnd_[k] - from);
}

// Adds point index, already stored in y_, to every pyramid level. Block b of level L holds the min
// and max of the finite y over its points; a block with no finite y keeps +inf and -inf.
void ChartSeries::pushLevels(size_t index, double y)
{
    const bool finite = std::isfinite(y);
    size_t block = kFan;
    for (size_t L = 0;; ++L, block *= kFan) {
        if (L == levels_.size()) {
            // A new level once the one below has more than one block.
            const size_t below = L == 0 ? index + 1 : levels_[L - 1].lo.size();
            if (below <= kFan)
                return;
            Level lv;
            const size_t blocks = (index + 1 + block - 1) / block;
            lv.lo.assign(blocks, kInf);
            lv.hi.assign(blocks, -kInf);
            for (size_t b = 0; b < below; ++b) { // built from the level below (or the points)
                const double lo = L == 0 ? y_[b] : levels_[L - 1].lo[b];
                const double hi = L == 0 ? y_[b] : levels_[L - 1].hi[b];
                const size_t to = b / kFan;
                if (std::isfinite(lo) && lo < lv.lo[to])
                    lv.lo[to] = lo;
                if (std::isfinite(hi) && hi > lv.hi[to])
                    lv.hi[to] = hi;
            }
            levels_.push_back(std::move(lv));
            // The new level already includes this point, since it was built from y_; the loop
            // moves on to the next level up.
            continue;
        }
        Level& lv = levels_[L];
        const size_t b = index / block;
        // Indices grow by one, so b is at most one past the last block, and a new block starts
        // exactly at its first point.
        if (b == lv.lo.size()) {
            lv.lo.push_back(kInf);
            lv.hi.push_back(-kInf);
        }
        if (finite) {
            if (y < lv.lo[b])
                lv.lo[b] = y;
            if (y > lv.hi[b])
                lv.hi[b] = y;
        }
    }
}

void ChartSeries::Add(double x, double y, QStringView label)
{
    const size_t index = x_.size();
    if (index == 0) {
        minX_ = maxX_ = x;
    } else {
        // Any step back, or a NaN on either side, makes the comparison false and clears the flag
        // for good.
        if (!(x >= x_.back()))
            monotonic_ = false; // also for a NaN
        if (x < minX_)
            minX_ = x;
        if (x > maxX_)
            maxX_ = x;
    }
    // minY_ and maxY_ mean something only once finiteY_ is set; non-finite y never widens them.
    if (std::isfinite(y)) {
        if (!finiteY_ || y < minY_)
            minY_ = y;
        if (!finiteY_ || y > maxY_)
            maxY_ = y;
        finiteY_ = true;
    }
    x_.push_back(x);
    y_.push_back(y);
    labelText_.append(label);
    labelEnd_.push_back(quint32(labelText_.size()));
    if (!label.isEmpty())
        ++labelled_;
    pushLevels(index, y);
    changed();
}

// Moves the stored points out and adds them again, so the ranges, the flags, the label count and
// the pyramid are all recomputed from scratch. Each re-add also calls changed().
void ChartSeries::rebuild()
{
    std::vector<double> x = std::move(x_), y = std::move(y_);
    const QString text = std::move(labelText_);
    const std::vector<quint32> ends = std::move(labelEnd_);
    reset();
    x_.reserve(x.size());
    y_.reserve(y.size());
    labelEnd_.reserve(ends.size());
    labelText_.reserve(text.size());
    quint32 from = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        Add(x[i], y[i], QStringView(text).mid(from, ends[i] - from));
        from = ends[i];
    }
}

void ChartSeries::reset()
{
    x_.clear();
    y_.clear();
    labelText_.clear();
    labelEnd_.clear();
    levels_.clear();
    labelled_ = 0;
    finiteY_ = false;
    monotonic_ = true;
}

void ChartSeries::Clear()
{
    // Clearing an empty series does nothing and sends no notification.
    if (x_.empty())
        return;
    reset();
    changed();
}

void ChartSeries::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    const size_t k = size_t(index);
    const quint32 from = k == 0 ? 0 : labelEnd_[k - 1];
    const quint32 len = labelEnd_[k] - from;
    // Removes the label's characters and shifts every later end offset back by their count, so the
    // back-to-back layout stays consistent.
    labelText_.remove(from, len);
    for (size_t j = k + 1; j < labelEnd_.size(); ++j)
        labelEnd_[j] -= len;
    labelEnd_.erase(labelEnd_.begin() + index);
    x_.erase(x_.begin() + index);
    y_.erase(y_.begin() + index);
    // A removal can change the ranges and move points between blocks, so all derived state is
    // rebuilt.
    rebuild();
    changed();
}

// Gives the min and max of the finite y in [from, to), clamped to the stored points. It returns
// false when there is none, including for an empty range.
bool ChartSeries::rangeY(int from, int to, double& lo, double& hi) const
{
    lo = kInf;
    hi = -kInf;
    size_t i = size_t(std::max(from, 0));
    const size_t end = size_t(std::min(to, Count()));
    while (i < end) {
        // The widest block that starts at i and ends within the range (block sizes are powers of two).
        size_t L = 0;
        // L ends as the number of levels whose block starts at i and fits; block size 16^L uses
        // levels_[L-1]. With one level and range 0..40, it reads blocks 0 and 1 and then points 32
        // to 39 one at a time.
        while (L < levels_.size()) {
            const size_t next = size_t(1) << (kFanBits * (L + 1));
            if ((i & (next - 1)) != 0 || i + next > end)
                break;
            ++L;
        }
        if (L == 0) {
            const double v = y_[i];
            if (std::isfinite(v)) {
                if (v < lo)
                    lo = v;
                if (v > hi)
                    hi = v;
            }
            ++i;
            continue;
        }
        const Level& lv = levels_[L - 1];
        const size_t b = i >> (kFanBits * L);
        if (lv.lo[b] < lo)
            lo = lv.lo[b];
        if (lv.hi[b] > hi)
            hi = lv.hi[b];
        i += size_t(1) << (kFanBits * L);
    }
    return lo <= hi;
}

// Copies the points and all derived state, pyramid included, so no rebuild is needed; chart_ and
// name_ stay as they are.
void ChartSeries::Assign(const ChartSeries& other)
{
    if (&other == this)
        return;
    x_ = other.x_;
    y_ = other.y_;
    labelText_ = other.labelText_;
    labelEnd_ = other.labelEnd_;
    labelled_ = other.labelled_;
    minX_ = other.minX_;
    maxX_ = other.maxX_;
    minY_ = other.minY_;
    maxY_ = other.maxY_;
    finiteY_ = other.finiteY_;
    monotonic_ = other.monotonic_;
    levels_ = other.levels_;
    color_ = other.color_;
    penWidth_ = other.penWidth_;
    drawing_ = other.drawing_;
    changed();
}

// Notifies the owning chart, if there is one.
void ChartSeries::changed()
{
    if (chart_)
        chart_->changed();
}
