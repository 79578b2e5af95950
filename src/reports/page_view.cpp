/*
 * Shows one page of a paginated report inside a scroll area. A canvas sized to the zoomed page
 * plus a grey gap is the area's widget, and its paint calls back into PageView. PageView draws the
 * white paper, the dotted text area and the page itself from the RtfPages it is given. The zoom is
 * a factor of the page's real size at the screen's logical DPI; in the width and full-page modes
 * it is recomputed from the viewport on resize, and every applied zoom is reported through
 * OnZoomChanged.
 */
#include "reports/page_view.h"
#include "platform/rtf_pages.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 12; // grey around the paper
} // namespace

class PageCanvas : public QWidget {
public:
    PageCanvas(PageView& view, QWidget* parent) : QWidget(parent), view_(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        view_.paintCanvas(p);
    }

private:
    PageView& view_;
};

PageView::PageView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("rvpp");
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    canvas_ = new PageCanvas(*this, this);
    setWidget(canvas_);
    setWidgetResizable(false);
}

int PageView::pageCount() const { return pages_ ? pages_->pageCount() : 0; }

void PageView::setPages(const RtfPages* pages)
{
    pages_ = pages;
    // Page 1, or 0 when there are none; the zoom is applied again because a new layout can change
    // both the fitted factor and the canvas size.
    page_ = pageCount() > 0 ? 1 : 0;
    applyZoom(mode_ == ZoomMode::Percent ? zoom_ : fitZoom(mode_));
    canvas_->update();
}

void PageView::setCurrentPage(int page)
{
    // Asking for the current page again is ignored, so its scroll position is kept.
    if (page < 1 || page > pageCount() || page == page_)
        return;
    page_ = page;
    verticalScrollBar()->setValue(0);
    canvas_->update();
}

QSizeF PageView::pageSizePixels() const
{
    // Without pages the report layout is used, so the empty paper keeps its size.
    const QPageLayout layout = pages_ ? pages_->pageLayout() : RtfPages::reportPageLayout();
    const QSizeF points = layout.fullRect(QPageLayout::Point).size();
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Points to pixels: a width of 595 points at 96 DPI gives about 793 pixels at 100 %.
    return points * (dpi / 72.0);
}

double PageView::fitZoom(ZoomMode mode) const
{
    const QSizeF page = pageSizePixels();
    // The gap on each side is taken out of the room first.
    QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // A page fitted to the width is taller than the view: leave room for the scroll bar it brings.
    if (mode == ZoomMode::PageWidth && !verticalScrollBar()->isVisible())
        room.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double byWidth = room.width() / page.width();
    // Full page takes the smaller factor so both sides fit; for example room 760 wide by 500 high
    // for a 793 by 1122 page gives min(0.958, 0.446), that is 45 %.
    const double z = mode == ZoomMode::FullPage ? std::min(byWidth, room.height() / page.height()) : byWidth;
    // Kept within 10 to 500 %, the same bounds as a typed percentage.
    return std::clamp(z, kMinZoom / 100.0, kMaxZoom / 100.0);
}

void PageView::setZoomMode(ZoomMode mode)
{
    mode_ = mode;
    if (mode != ZoomMode::Percent)
        applyZoom(fitZoom(mode));
}

void PageView::setZoomPercent(int percent)
{
    mode_ = ZoomMode::Percent;
    // Clamped here as well, so 600 is applied as 5.0 even though the combo passes only 10 to 500.
    applyZoom(std::clamp(percent, kMinZoom, kMaxZoom) / 100.0);
}

int PageView::zoomPercent() const { return int(std::lround(zoom_ * 100)); }

void PageView::applyZoom(double zoom)
{
    zoom_ = zoom;
    const QSizeF page = pageSizePixels() * zoom_;
    // The canvas is the paper rounded up plus the gap on each side; the scroll area scrolls over
    // it.
    canvas_->resize(int(std::ceil(page.width())) + 2 * kGap, int(std::ceil(page.height())) + 2 * kGap);
    canvas_->update();
    // Told after every request, changed or not: the combo may hold a text the user typed over it.
    if (OnZoomChanged)
        OnZoomChanged();
}

void PageView::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    // Only a fitted mode follows the size, and only when its factor changes, so a resize with the
    // same factor does not rewrite the combo.
    if (mode_ != ZoomMode::Percent && fitZoom(mode_) != zoom_)
        applyZoom(fitZoom(mode_));
}

void PageView::paintCanvas(QPainter& p)
{
    p.fillRect(canvas_->rect(), palette().color(QPalette::Dark));
    const QSizeF size = pageSizePixels() * zoom_;
    const QRectF paper(kGap, kGap, size.width(), size.height());
    p.fillRect(paper, Qt::white);
    // Blank paper when there is nothing to show.
    if (!pages_ || page_ < 1)
        return;
    const QPageLayout& layout = pages_->pageLayout();
    // Derived from the drawn width, so this one factor carries both the zoom and the DPI.
    const double scale = size.width() / layout.fullRect(QPageLayout::Point).width(); // pixels per point
    const QRectF text = layout.paintRect(QPageLayout::Point);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(paper.topLeft());
    p.scale(scale, scale);
    // A pen of width 0 stays one pixel wide at any scale.
    QPen dotted(Qt::gray, 0, Qt::DotLine);
    p.setPen(dotted);
    p.drawRect(text);
    // The page is painted with its origin at the corner of the text area, inside the margins.
    p.translate(text.topLeft());
    // The view counts pages from 1, RtfPages from 0.
    pages_->paintPageOnScreen(p, page_ - 1);
    p.restore();
}
