#pragma once
// Our own chart widget, drawn with QPainter: line series in contiguous arrays, a bottom and a left axis,
// an after-draw callback with the canvas, axis-label callbacks, zoom by dragging, scroll, export to an image.
//
// A redraw costs about the plot's width in pixels, not the number of points: for a series whose x never
// decreases, each pixel column draws the lowest and highest of its points, found in a min/max pyramid that
// is kept up to date on every append. A series whose x ever decreases is drawn point by point.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class Chart;
class ChartSeries;
class QPainter;

namespace chart_internal {
// Sets a field; true when its value changed (what shows must then be drawn again).
template <typename T, typename V>
bool setField(T& field, const V& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace chart_internal

// Value <-> pixel of one axis in one drawing. Pixels grow to the right and downwards.
struct AxisMap {
    double minimum = 0, maximum = 1;
    int from = 0, to = 1; // pixels of the minimum and the maximum
    double toPixel(double v) const { return usable() ? from + (v - minimum) * scale() : (from + to) / 2.0; }
    double toValue(double pixel) const;
    // The whole pixel a value falls on, kept within a safe distance of the plot (a NaN goes below it).
    int pixel(double v) const
    {
        const double p = std::floor(toPixel(v) + 0.5);
        const double lo = std::min(from, to) - 100000.0, hi = std::max(from, to) + 100000.0;
        return !(p >= lo) ? int(lo) : p > hi ? int(hi) : int(p);
    }
    bool usable() const { return minimum < maximum && std::isfinite(minimum) && std::isfinite(maximum); }
    double scale() const { return (to - from) / (maximum - minimum); }
};

// The canvas handed to the after-draw callback: the painter of the drawing just made and its geometry.
struct ChartCanvas {
    QPainter& painter;
    QRect plot;          // the plot rectangle in painter coordinates
    AxisMap bottom, left;
    bool exporting;      // drawn into an exported image, not on screen
};

class ChartAxis {
public:
    enum class Position { Bottom, Left };

    // A free-standing axis (no chart) is allowed, for code that only needs the range rules.
    explicit ChartAxis(Chart* chart = nullptr, Position position = Position::Bottom);
    virtual ~ChartAxis() = default;
    ChartAxis(const ChartAxis&) = delete;
    ChartAxis& operator=(const ChartAxis&) = delete;

    // The range in force: while Automatic, the data's range (a flat or empty range is widened).
    virtual double Minimum() const;
    virtual double Maximum() const;
    // Setting one end switches Automatic off, keeping the other end as it was shown. A minimum above the
    // maximum (or a maximum below the minimum) is refused and the axis keeps its range.
    virtual void setMinimum(double v);
    virtual void setMaximum(double v);
    // Both ends at once; refused when minimum > maximum.
    void setRange(double minimum, double maximum);

    bool Automatic() const { return automatic_; }
    // Switching Automatic off keeps the range that was shown.
    void setAutomatic(bool on);
    // Spacing of value labels; 0 lets the chart choose. Labels are spread further when they would not fit.
    double Increment() const { return increment_; }
    void setIncrement(double v) { if (chart_internal::setField(increment_, v)) changed(); }
    // Number pattern of value labels (see FormatNumber); empty: the shortest general form.
    const QString& ValueFormat() const { return format_; }
    void setValueFormat(const QString& f) { if (chart_internal::setField(format_, f)) changed(); }
    const QString& Title() const { return title_; }
    void setTitle(const QString& t) { if (chart_internal::setField(title_, t)) changed(); }
    // Minor ticks between two labelled ticks.
    int MinorTickCount() const { return minorTicks_; }
    void setMinorTickCount(int n);

    // Takes every setting of another axis (range, automatic, increment, format, title, ticks, label source).
    void Assign(const ChartAxis& other);

    Position position() const { return position_; }
    bool horizontal() const { return position_ == Position::Bottom; }
    Chart* chart() const { return chart_; }

    // Value <-> pixel on the chart's screen drawing (widget coordinates).
    double toPixel(double v) const;
    double toValue(double pixel) const;

    // The labels of the last screen drawing, along the axis: where each sits and what it reads.
    struct ShownLabel { int pixel; QString text; };
    const std::vector<ShownLabel>& labelsShown() const { return shown_; }

private:
    friend class Chart;
    void changed();
    // The data range of the visible series on this axis; false when there is none.
    bool dataRange(double& lo, double& hi) const;
    void freeze();

    Chart* chart_;
    Position position_;
    double min_ = 0, max_ = 10;
    bool automatic_ = true;
    double increment_ = 0;
    QString format_;
    QString title_;
    int minorTicks_ = 3;
    AxisMap screen_; // set by each screen drawing
    std::vector<ShownLabel> shown_;
};

class ChartSeries {
public:
    // How the series is drawn: Columns when it pays (many points per pixel column), or always one way.
    enum class Drawing { Automatic, Direct, Columns };

    ChartSeries(Chart* chart, QString name);
    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;

    const QString& name() const { return name_; }
    int Count() const { return int(x_.size()); }
    bool isEmpty() const { return x_.empty(); }
    double X(int i) const { return x_[size_t(i)]; }
    double Y(int i) const { return y_[size_t(i)]; }
    QString Label(int i) const { return labelView(i).toString(); }
    QStringView labelView(int i) const;
    bool hasLabels() const { return labelled_ > 0; }

    // Appends a point; the data range is kept up to date, as is the pyramid the drawing reads.
    void Add(double x, double y, QStringView label = {});
    void Clear();
    void Delete(int index);

    // Data range; 0 when empty. Kept on every append, rebuilt on clear and delete.
    double MinX() const { return x_.empty() ? 0 : minX_; }
    double MaxX() const { return x_.empty() ? 0 : maxX_; }
    double MinY() const { return x_.empty() ? 0 : minY_; }
    double MaxY() const { return x_.empty() ? 0 : maxY_; }
    // x never decreases from one point to the next.
    bool monotonic() const { return monotonic_; }

    const QColor& Color() const { return color_; }
    void setColor(const QColor& c) { if (chart_internal::setField(color_, c)) changed(); }
    int PenWidth() const { return penWidth_; }
    void setPenWidth(int w) { if (chart_internal::setField(penWidth_, std::max(w, 1))) changed(); }
    bool Visible() const { return visible_; }
    void setVisible(bool on) { if (chart_internal::setField(visible_, on)) changed(); }
    Drawing drawing() const { return drawing_; }
    void setDrawing(Drawing d) { if (chart_internal::setField(drawing_, d)) changed(); }

    // Takes the points, labels, colour and pen of another series; keeps its own name and visible flag.
    void Assign(const ChartSeries& other);

    // Lowest and highest finite y of the points [from, to); false when there is none.
    bool rangeY(int from, int to, double& lo, double& hi) const;

    const std::vector<double>& xs() const { return x_; }
    const std::vector<double>& ys() const { return y_; }

private:
    void changed();
    void reset();
    void rebuild();
    void pushLevels(size_t index, double y);

    Chart* chart_;
    QString name_;
    std::vector<double> x_, y_;
    QString labelText_;               // every label, one after the other
    std::vector<quint32> labelEnd_;   // end of each point's label in labelText_
    int labelled_ = 0;                // points with a non-empty label
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    bool finiteY_ = false;            // minY_/maxY_ hold a finite value
    bool monotonic_ = true;
    // levels_[L] holds the min and max of y over blocks of kFan^(L+1) points.
    struct Level { std::vector<double> lo, hi; };
    std::vector<Level> levels_;
    QColor color_ = Qt::red;
    int penWidth_ = 1;
    bool visible_ = true;
    Drawing drawing_ = Drawing::Automatic;
};

// A label the chart is about to draw, for the label callback to change or empty.
struct AxisLabel {
    const ChartAxis& axis;
    const ChartSeries* series; // the series whose point gives the label; nullptr for a value label
    int index;                 // that point's index; -1 for a value label
    double value;              // where the label sits on the axis
    QString text;              // in: the default text; out: the text to draw (empty: none)
};

// The points of a series that may carry a bottom label: `first` and every `step`-th after it. The chart asks
// for labels only there, so a redraw asks a bounded number of times however many points are in view.
struct LabelCandidates {
    long long first = 0;
    int step = 1;
};

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    ChartAxis& BottomAxis() { return bottom_; }
    ChartAxis& LeftAxis() { return left_; }
    const ChartAxis& BottomAxis() const { return bottom_; }
    const ChartAxis& LeftAxis() const { return left_; }

    // The chart owns its series; they are drawn in the order they were added.
    ChartSeries* AddSeries(const QString& name, const QColor& color = Qt::red);
    int SeriesCount() const { return int(series_.size()); }
    ChartSeries* Series(int i) const { return series_[size_t(i)].get(); }
    ChartSeries* findSeries(const QString& name) const;

    // Runs after each drawing of the chart, with its canvas. What it changes on its own chart is drawn by
    // at most one more repaint: a repaint that follows an after-draw change schedules no further one.
    std::function<void(Chart&, ChartCanvas&)> OnAfterDraw;
    // Asked for each label candidate in view, in order along the axis; may change or empty the text.
    std::function<void(Chart&, AxisLabel&)> OnGetAxisLabel;
    // Asked once per drawing for the series whose point labels the axis shows; unset: every point.
    std::function<LabelCandidates(Chart&, const ChartAxis&, const ChartSeries&)> OnLabelCandidates;
    std::function<void(Chart&)> OnZoom;
    std::function<void(Chart&)> OnUndoZoom;
    std::function<void(Chart&)> OnScroll;
    // Asked before an axis scrolls to a new range; may change the range or refuse.
    std::function<void(Chart&, ChartAxis&, double& minimum, double& maximum, bool& allow)> OnAllowScroll;

    bool AllowZoom() const { return allowZoom_; }
    void setAllowZoom(bool on) { allowZoom_ = on; }

    // Zooms to a rectangle in widget pixels (both axes); remembers the view before the first zoom or scroll.
    void ZoomRect(const QRect& pixels);
    // Both axes to the given ranges, as a zoom does.
    void ZoomValues(double xMin, double xMax, double yMin, double yMax);
    // Back to the view before the first zoom or scroll (when there was one), then OnUndoZoom.
    void UndoZoom();
    bool zoomed() const { return saved_.valid; }
    // Moves the view by a distance in pixels, as a drag with the right button does.
    void ScrollBy(int dxPixels, int dyPixels);

    // Schedules a repaint; many requests in one turn of the event loop make one repaint.
    void Refresh();

    // The plot rectangle of the last screen drawing.
    QRect plotRect() const { return plot_; }

    // Draws the whole chart into an image of the given size (the widget's size when empty).
    QImage ToImage(QSize size = {});
    QPixmap ToPixmap(QSize size = {}) { return QPixmap::fromImage(ToImage(size)); }
    // Draws the chart into any painter, within the rectangle; runs the after-draw callback.
    void Draw(QPainter& painter, const QRect& rect, bool exporting);

    // Counts drawings of the chart's picture (tests and benchmarks).
    int drawCount() const { return drawCount_; }

    // Called by the axes and series when something that shows has changed.
    void changed();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    struct Layout;
    Layout layout(const QRect& rect, const QFontMetrics& fm);
    void drawAxes(QPainter& p, const Layout& l, const QFontMetrics& fm);
    void drawSeries(QPainter& p, const ChartSeries& s, const AxisMap& bx, const AxisMap& ly) const;
    void saveView();
    void renderCache();

    ChartAxis bottom_, left_;
    std::vector<std::unique_ptr<ChartSeries>> series_;
    bool allowZoom_ = true;

    // Repaint bookkeeping: changes made while drawing or in the after-draw callback.
    int drawing_ = 0;
    bool changedWhileDrawing_ = false;
    bool followUp_ = false; // the next drawing is the one repaint an after-draw change asked for
    bool cacheValid_ = false;
    QImage cache_;
    int drawCount_ = 0;
    QRect plot_;

    // The view before the first zoom or scroll.
    struct SavedView {
        bool valid = false;
        double bMin = 0, bMax = 0, lMin = 0, lMax = 0;
        bool bAuto = false, lAuto = false;
    } saved_;

    // Mouse: a zoom rectangle with the left button, a scroll with the right one.
    enum class Drag { None, Zoom, Scroll } drag_ = Drag::None;
    QPoint dragFrom_, dragTo_;
};
