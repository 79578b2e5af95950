#pragma once
// The preview's page view: one page of a paginated report at a time, drawn at any zoom straight from the
// document (no page image is kept), white paper with its margins dotted, in a scroll area.
#include <QScrollArea>
#include <functional>

class RtfPages;

class PageView : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, PageWidth, FullPage };
    static constexpr int kMinZoom = 10, kMaxZoom = 500;

    explicit PageView(QWidget* parent = nullptr);

    // The pages to show (not owned; nullptr for none); back to the first page.
    void setPages(const RtfPages* pages);
    int pageCount() const;
    // 1-based; 0 when there is no page. A page out of range is ignored.
    int currentPage() const { return page_; }
    void setCurrentPage(int page);

    // Page width and full page follow the view's size; a percentage stays.
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return mode_; }
    void setZoomPercent(int percent);
    // The zoom in force, in whole percent of the page's real size on screen.
    int zoomPercent() const;

    // Every change of the zoom in force, whatever its cause.
    std::function<void()> OnZoomChanged;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class PageCanvas;
    double fitZoom(ZoomMode mode) const; // as a factor of the real size
    void applyZoom(double zoom);
    QSizeF pageSizePixels() const;       // at 100 %
    void paintCanvas(QPainter& painter);

    const RtfPages* pages_ = nullptr;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    double zoom_ = 1.0;
    QWidget* canvas_ = nullptr;
};
