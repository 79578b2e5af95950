#pragma once
// The pages of a rich-text document: pagination, printing (a printer, or a PDF when the QPrinter has an
// output file name), and a page as an image for the preview and for tests.
#include <QImage>
#include <QPageLayout>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;
class RtfDocument;
struct RtfPageSetup;

class RtfPages {
public:
    // A4 with 20 mm margins on every side: the reports' page, whatever margins the file names.
    static QPageLayout reportPageLayout();
    // The page a file's own \paperw, \paperh and margin words describe.
    static QPageLayout pageLayoutOf(const RtfPageSetup& setup);

    explicit RtfPages(const RtfDocument& document, const QPageLayout& layout = reportPageLayout());
    ~RtfPages();
    RtfPages(const RtfPages&) = delete;
    RtfPages& operator=(const RtfPages&) = delete;

    // 0 for a document with nothing to print (no text but blanks, no picture, no table).
    int pageCount() const { return pages_; }
    const QPageLayout& pageLayout() const { return layout_; }

    // Sets the page layout on the printer and paints every page, or the printer's page range; makes
    // the copies (collated or not) when the printer does not make them itself. Also what a
    // QPrintPreviewWidget's paintRequested wants. False when the printer cannot start (no printer,
    // a PDF file that cannot be written); a document without pages prints nothing and gives true.
    bool print(QPrinter& printer) const;
    // One page (counted from 0) as an image at `dpi` (10 to 600), white paper and margins included.
    QImage renderPage(int page, double dpi = 96) const;
    // One page's content (counted from 0) in points, the origin at the text area's top left: for a view
    // that draws the page itself at any zoom.
    void paintPage(QPainter& painter, int page) const;
    // paintPage for a view on screen: each picture is first scaled down smoothly (its pixels averaged) to the
    // pixels it covers on the painter's device, so that a one-pixel line of a chart stays visible however
    // small the page is shown. Printing and renderPage draw the pictures as they are.
    void paintPageOnScreen(QPainter& painter, int page) const;

private:
    struct Picture {
        QString name;
        QImage original;
        QSizeF points; // the size it takes on the page
        QImage shown;  // the last scaled copy, kept while the zoom stays
    };
    QImage device_; // the 72 dpi device the document is laid out on, so its units are points
    std::unique_ptr<QTextDocument> doc_;
    QPageLayout layout_;
    int pages_ = 0;
    mutable std::vector<Picture> pictures_;
};
