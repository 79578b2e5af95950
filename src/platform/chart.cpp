// The chart widget: series, repaint bookkeeping, zoom and scroll.
#include "platform/chart.h"
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kZoomMinPixels = 16;  // a shorter drag neither zooms nor undoes

} // namespace

// ---- chart

Chart::Chart(QWidget* parent)
    : QWidget(parent), bottom_(this, ChartAxis::Position::Bottom), left_(this, ChartAxis::Position::Left)
{
    // The cached image covers the whole widget and Draw fills it with white first, so Qt need not
    // clear the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Chart::~Chart() = default;

ChartSeries* Chart::AddSeries(const QString& name, const QColor& color)
{
    series_.push_back(std::make_unique<ChartSeries>(this, name));
    ChartSeries* s = series_.back().get();
    s->setColor(color);
    changed();
    return s;
}

ChartSeries* Chart::findSeries(const QString& name) const
{
    for (const auto& s : series_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

// While Draw is running, a change is only recorded: the cache stays valid and no repaint is asked
// for here, and renderCache decides afterwards whether one more repaint is needed.
void Chart::changed()
{
    if (drawing_ > 0) {
        changedWhileDrawing_ = true;
        return;
    }
    cacheValid_ = false;
    followUp_ = false; // a change from outside earns its own follow-up
    update();
}

void Chart::Refresh() { changed(); }

void Chart::renderCache()
{
    // Read before being cleared: when this drawing is itself the follow-up, what its callbacks
    // change asks for no further repaint, so a callback that changes the chart on every drawing
    // cannot repaint forever.
    const bool followUp = followUp_;
    followUp_ = false;
    const qreal dpr = devicePixelRatioF();
    // At least 1x1 device pixels, so a zero-sized widget still gets a usable image.
    const QSize px(std::max(1, int(width() * dpr)), std::max(1, int(height() * dpr)));
    if (cache_.size() != px)
        cache_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(dpr);
    // Cleared before drawing so that only changes made during this Draw are counted.
    changedWhileDrawing_ = false;
    {
        QPainter p(&cache_);
        Draw(p, rect(), false);
    }
    cacheValid_ = true;
    if (changedWhileDrawing_ && drawing_ == 0) {
        changedWhileDrawing_ = false;
        if (!followUp) {
            // What the drawing's own callbacks changed is shown by one more repaint, and no more.
            cacheValid_ = false;
            followUp_ = true;
            update();
        }
    }
}

QImage Chart::ToImage(QSize size)
{
    if (size.isEmpty())
        size = this->size();
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const bool outer = drawing_ == 0; // else an after-draw callback exports its own chart: no second pass
    if (outer)
        changedWhileDrawing_ = false;
    // At most two passes: the second one runs only when the first one's callbacks changed the
    // chart.
    for (int pass = 0; pass < 2; ++pass) {
        {
            QPainter p(&img);
            Draw(p, img.rect(), true);
        }
        if (!outer || !changedWhileDrawing_)
            break;
        // The callbacks changed the chart: drawn once more so that the image shows what they set, and the
        // screen picture is drawn again too.
        changedWhileDrawing_ = false;
        cacheValid_ = false;
        update();
    }
    // Cleared so that changes made by the export's callbacks are not counted against the next
    // screen drawing.
    if (outer)
        changedWhileDrawing_ = false;
    return img;
}

void Chart::paintEvent(QPaintEvent*)
{
    // A paint request that arrives during a drawing (for example from a callback) is skipped, so
    // drawings never nest.
    if (drawing_ > 0)
        return;
    // Compared in device pixels, so a resize or a change of the device pixel ratio also redraws
    // the cache.
    if (!cacheValid_ || cache_.size() != QSize(int(width() * devicePixelRatioF()), int(height() * devicePixelRatioF())))
        renderCache();
    QPainter p(this);
    p.drawImage(0, 0, cache_);
    // The zoom rectangle is drawn on the widget over the cache and not into it, so moving the
    // mouse repaints without drawing the chart again.
    if (drag_ == Drag::Zoom) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragFrom_, dragTo_).normalized());
    }
}

void Chart::resizeEvent(QResizeEvent*)
{
    cacheValid_ = false;
}

// ---- zoom and scroll

void Chart::saveView()
{
    // Only the first zoom or scroll is saved, so UndoZoom goes back past a whole series of zooms
    // and scrolls.
    if (saved_.valid)
        return;
    saved_ = {true,
              bottom_.Minimum(),
              bottom_.Maximum(),
              left_.Minimum(),
              left_.Maximum(),
              bottom_.Automatic(),
              left_.Automatic()};
}

void Chart::ZoomValues(double xMin, double xMax, double yMin, double yMax)
{
    // Written as negations so that NaN ends are refused as well as empty or inverted ranges.
    if (!(xMin < xMax) || !(yMin < yMax))
        return;
    saveView();
    bottom_.setRange(xMin, xMax);
    left_.setRange(yMin, yMax);
    if (OnZoom)
        OnZoom(*this);
}

void Chart::ZoomRect(const QRect& pixels)
{
    const QRect r = pixels.normalized();
    // Pixel rows grow downwards, so the rectangle's bottom edge gives the lower y value.
    ZoomValues(bottom_.toValue(r.left()), bottom_.toValue(r.right()), left_.toValue(r.bottom()),
               left_.toValue(r.top()));
}

void Chart::UndoZoom()
{
    if (saved_.valid) {
        const SavedView v = saved_;
        saved_.valid = false;
        // Range first, automatic flags after: setRange switches Automatic off, and restoring a
        // true flag afterwards brings back the data range.
        bottom_.setRange(v.bMin, v.bMax);
        left_.setRange(v.lMin, v.lMax);
        bottom_.setAutomatic(v.bAuto);
        left_.setAutomatic(v.lAuto);
    }
    // Called even when there was nothing to restore.
    if (OnUndoZoom)
        OnUndoZoom(*this);
}

void Chart::ScrollBy(int dxPixels, int dyPixels)
{
    if (plot_.isEmpty())
        return; // no screen drawing yet: pixels mean nothing
    bool moved = false;
    auto scroll = [&](ChartAxis& axis, double delta) {
        // An unusable axis map gives the same value for every pixel, so the delta is 0 and that
        // axis is left alone.
        if (delta == 0 || !std::isfinite(delta))
            return;
        double mn = axis.Minimum() + delta, mx = axis.Maximum() + delta;
        bool allow = true;
        if (OnAllowScroll)
            OnAllowScroll(*this, axis, mn, mx, allow);
        if (!allow)
            return;
        saveView();
        axis.setRange(mn, mx);
        moved = true;
    };
    // Dragging the picture right shows what lies to the left; dragging it down shows what lies above.
    scroll(bottom_, bottom_.toValue(0) - bottom_.toValue(dxPixels));
    // The left axis map runs from the bottom pixel up, so its scale is negative: with y 0..50 over
    // 100 pixels the scale is -2, and dy = 10 gives a delta of +5, moving the range to 5..55.
    scroll(left_, left_.toValue(0) - left_.toValue(dyPixels));
    if (moved && OnScroll)
        OnScroll(*this);
}

void Chart::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // A press outside the plot or during another drag is ignored; buttons other than left and
    // right start no drag.
    if (drag_ != Drag::None || !plot_.contains(pos))
        return;
    if (e->button() == Qt::LeftButton && allowZoom_)
        drag_ = Drag::Zoom;
    else if (e->button() == Qt::RightButton)
        drag_ = Drag::Scroll;
    dragFrom_ = dragTo_ = pos;
}

void Chart::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (drag_ == Drag::Zoom) {
        dragTo_ = pos;
        update(); // the rectangle only: the picture stays
    } else if (drag_ == Drag::Scroll) {
        // The delta since the previous move, not since the press, so each move scrolls by its own
        // step.
        const QPoint d = pos - dragTo_;
        dragTo_ = pos;
        ScrollBy(d.x(), d.y());
    }
}

void Chart::mouseReleaseEvent(QMouseEvent* e)
{
    if (drag_ == Drag::Zoom && e->button() == Qt::LeftButton) {
        dragTo_ = e->position().toPoint();
        drag_ = Drag::None;
        // Repaints to remove the zoom rectangle.
        update();
        const QPoint d = dragTo_ - dragFrom_;
        // Down and right with |dx|+|dy| of at least 16 zooms; up and left undoes. For example d =
        // (10, 5) sums to 15 and does nothing, and d = (10, -20) does nothing because the
        // directions are mixed.
        if (d.x() > 0 && d.y() > 0 && d.x() + d.y() >= kZoomMinPixels)
            ZoomRect(QRect(dragFrom_, dragTo_));
        else if (d.x() < 0 && d.y() < 0 && -d.x() - d.y() >= kZoomMinPixels)
            UndoZoom();
    } else if (drag_ == Drag::Scroll && e->button() == Qt::RightButton) {
        drag_ = Drag::None;
    }
}
