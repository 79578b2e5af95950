/*
 * Lays an RtfDocument out as pages and paints them. The constructor converts the document to a
 * QTextDocument, lays it out on a 72 dpi image so that layout units are points, sets the page size
 * to the layout's paint rect and counts the pages. paintPage is the one drawing path: print,
 * renderPage and paintPageOnScreen each set the scale and origin and then call it.
 * paintPageOnScreen swaps each picture's image resource for a smoothly scaled copy and puts the
 * original back after drawing, so the shared document stays as printing expects.
 */
#include "platform/rtf_pages.h"
#include "platform/rtf_document.h"
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextFrame>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

bool hasContent(const QTextDocument& doc)
{
    // A child frame of the root frame is a table.
    if (!doc.rootFrame()->childFrames().isEmpty())
        return true; // a table prints its grid even when its cells are empty
    const QString text = doc.toPlainText();
    // toPlainText shows each picture as U+FFFC, which is not a space, so a picture alone also
    // counts as content.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

QPageLayout RtfPages::reportPageLayout()
{
    // 20 mm is 1134 twips, the same page RtfDocument::kReportTextWidthTwips is computed for.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

QPageLayout RtfPages::pageLayoutOf(const RtfPageSetup& s)
{
    // A page size is named upright; a wide page is an upright one turned.
    const QPageSize size(QSizeF(std::min(s.paperWidth, s.paperHeight) / 20.0, std::max(s.paperWidth, s.paperHeight) / 20.0),
                         QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    // QMarginsF takes left, top, right, bottom, so the RTF words are reordered here.
    const QMarginsF margins(s.marginLeft / 20.0, s.marginTop / 20.0, s.marginRight / 20.0, s.marginBottom / 20.0);
    return QPageLayout(size, s.paperWidth > s.paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait,
                       margins, QPageLayout::Point);
}

RtfPages::RtfPages(const RtfDocument& document, const QPageLayout& layout)
    : device_(1, 1, QImage::Format_RGB32), doc_(document.toTextDocument()), layout_(layout)
{
    // 2835 dots per metre is 72 dpi, so one layout unit is one point.
    device_.setDotsPerMeterX(2835); // 72 dpi
    device_.setDotsPerMeterY(2835);
    doc_->documentLayout()->setPaintDevice(&device_);
    // The page is the paint rect, the area inside the margins, so pages break at the text area's
    // height.
    doc_->setPageSize(layout_.paintRect(QPageLayout::Point).size());
    pages_ = hasContent(*doc_) ? doc_->pageCount() : 0;
    // The document's pictures, each with the size the layout gives it (its format's pixels at 96 dpi).
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QTextImageFormat image = f.toImageFormat();
            const QImage original = doc_->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            if (!original.isNull())
                pictures_.push_back({image.name(), original, QSizeF(image.width(), image.height()) * (72.0 / 96.0), {}});
        }
}

RtfPages::~RtfPages() = default;

void RtfPages::paintPage(QPainter& painter, int page) const
{
    const QSizeF size = doc_->pageSize();
    painter.save();
    // The layout is one tall strip of pages; shifting it up by whole page heights puts page n at
    // the origin, and the clip, in the strip's coordinates, keeps the neighbouring pages out.
    painter.translate(0, -size.height() * page);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, size.height() * page, size.width(), size.height());
    // Text without a colour of its own prints black, whatever the application palette.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(ctx.clip);
    doc_->documentLayout()->draw(&painter, ctx);
    painter.restore();
}

void RtfPages::paintPageOnScreen(QPainter& painter, int page) const
{
    // The toolkit draws a picture with at most bilinear filtering, which below half size skips whole rows.
    const QTransform t = painter.deviceTransform();
    // The length of each transformed unit vector is the device pixels per point along that axis,
    // rotation included.
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    for (Picture& p : pictures_) {
        const QSize goal(std::max(1, int(std::lround(p.points.width() * sx))),
                         std::max(1, int(std::lround(p.points.height() * sy))));
        // Only a picture shown smaller than its pixels gets a copy; otherwise the last copy is
        // dropped and the original is drawn.
        const bool smaller = goal.width() < p.original.width() || goal.height() < p.original.height();
        if (!smaller)
            p.shown = QImage();
        else if (p.shown.size() != goal)
            p.shown = p.original.scaled(goal, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The copy replaces the resource under the same name, so the layout draws it in the
        // picture's own rectangle.
        if (!p.shown.isNull())
            doc_->addResource(QTextDocument::ImageResource, QUrl(p.name), p.shown);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(painter, page);
    painter.restore();
    // The document keeps its own pictures for printing.
    for (const Picture& p : pictures_)
        if (!p.shown.isNull())
            doc_->addResource(QTextDocument::ImageResource, QUrl(p.name), p.original);
}

bool RtfPages::print(QPrinter& printer) const
{
    // With setFullPage(false) the painter's origin is the paint rect's top left, the origin
    // paintPage expects.
    printer.setFullPage(false);
    printer.setPageLayout(layout_);
    if (pages_ == 0)
        return true;
    int from = 0;
    int to = pages_ - 1;
    // The printer counts pages from 1, and 0 means unset. With 5 pages and a range 7 to 9, from
    // and to both become 4, the last page; a missing end means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::min(printer.fromPage(), pages_) - 1;
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages_, from + 1, pages_) - 1;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // The layout is in points, so a 600 dpi printer gives a scale of about 8.33.
    const double scale = printer.resolution() / 72.0;
    bool first = true;
    const auto one = [&](int page) {
        // Every page but the first starts a new sheet.
        if (!first)
            printer.newPage();
        first = false;
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    };
    // Collated copies repeat the whole range; otherwise each page is repeated before the next.
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p)
                one(p);
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c)
                one(p);
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

QImage RtfPages::renderPage(int page, double dpi) const
{
    dpi = std::clamp(dpi, 10.0, 600.0);
    const QRectF full = layout_.fullRect(QPageLayout::Point);
    const double scale = dpi / 72.0;
    // A4 at 96 dpi is 595.28 x 841.89 points times 4/3, rounded up to 794 x 1123 pixels.
    QImage image(int(std::ceil(full.width() * scale)), int(std::ceil(full.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // A page outside the count is blank paper at the page's full size.
    if (page < 0 || page >= pages_)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // The image includes the margins, so the content starts at the paint rect's top left.
    painter.translate(layout_.paintRect(QPageLayout::Point).topLeft());
    paintPage(painter, page);
    return image;
}
