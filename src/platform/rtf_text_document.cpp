// The conversion of an RtfDocument to a QTextDocument for pagination, printing and preview.
// Units are points: rtf_pages.cpp lays the document out on a 72 dpi device.
#include "platform/rtf_document.h"
#include "platform/rtf_internal.h"
#include <QColor>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <variant>

namespace {

// Caps both the cells kept per row and the cell edges kept per row definition; later ones are
// dropped.
constexpr int kMaxColumns = 64;
// Largest picture side in points after scaling; the smallest is 1.
constexpr double kMaxPicturePoints = 2000;
// Qt measures tables, frames and pictures in 1/96 inch whatever the device; paragraphs and fonts in
// the device's own units, here points.
constexpr double kPx = 96.0 / 72.0;

// A font table entry. hint stays AnyStyle when no family class was given, and charFormat then uses
// Serif.
struct FontInfo {
    QString family;
    QFont::StyleHint hint = QFont::AnyStyle;
};

// Character formatting in force. font is an \f number, -1 until set, and size is in points. color
// and background are colour table indices, where 0 leaves the format's default.
struct CharState {
    int font = -1;
    double size = 12;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int color = 0, background = 0;
    QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
};

// Paragraph formatting in force. Lengths are points converted from twips, while lineSpacing keeps
// the raw \sl value, whose sign and lineMultiple decide how blockFormat reads it. inTable sends
// finished paragraphs into the open cell.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    double left = 0, right = 0, first = 0, before = 0, after = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool inTable = false;
};

struct State {
    CharState ch;
    ParaState para;
};

struct Run {
    QString text;
    QTextCharFormat format; // for a picture: a QTextImageFormat
    bool picture = false;
};

// endFormat is the character format at the paragraph mark. It is used when the paragraph has no
// runs, so an empty line still takes its font size.
struct Para {
    QTextBlockFormat format;
    QTextCharFormat endFormat;
    std::vector<Run> runs;
};

struct Cell {
    std::vector<Para> paras;
};

// How a cell joins its neighbours (\clmgf, \clmrg; \clvmgf, \clvmrg).
enum class Merge { None, First, Continued };

// cellx holds the cells' right edges in points, and across and down hold the merge flags given
// before each edge. left is the \trleft offset and gap the \trgaph padding.
struct Row {
    std::vector<Cell> cells;
    std::vector<double> cellx;
    std::vector<Merge> across, down; // one per cellx
    double left = 0;
    double gap = 0;
};

struct Table {
    std::vector<Row> rows;
    bool borders = false;
    Qt::Alignment align = Qt::AlignLeft;
};

using Item = std::variant<Para, Table>;

// Walks the tree once, collecting runs into paragraphs and paragraphs into cells, rows and tables,
// then builds a QTextDocument from the collected items. run consumes this accumulated state
// without resetting it, so each Converter serves one call.
class Converter {
public:
    // Reads only top-level groups and controls: the font table, the colour table and \deff, the
    // font used when no \f is set.
    explicit Converter(const RtfNode& root) : root_(root)
    {
        for (const RtfNode& n : root.children) {
            if (n.kind == RtfNode::Kind::Group && n.destination() == "fonttbl") {
                int current = -1;
                QString name;
                readFonts(n, current, name);
            } else if (n.kind == RtfNode::Kind::Group && n.destination() == "colortbl") {
                readColors(n);
            } else if (n.isControl("deff") && n.hasParam) {
                defaultFont_ = n.param;
            }
        }
    }

    // A last paragraph with runs but no closing \par is still kept, and flushTable then appends
    // any open table after it.
    std::unique_ptr<QTextDocument> run()
    {
        State s;
        s.ch.font = defaultFont_;
        walk(root_, s);
        if (!runs_.empty())
            endParagraph(s);
        flushTable();
        return build();
    }

private:
    // current and name are shared across nested groups, so an entry's number, family class and
    // name may sit in different groups or text nodes. A ';' ends the name: {\f0\froman Times New
    // Roman;} stores family "Times New Roman" with hint Serif for font 0. Starred subgroups are
    // skipped.
    void readFonts(const RtfNode& g, int& current, QString& name)
    {
        for (const RtfNode& c : g.children) {
            if (c.kind == RtfNode::Kind::Group) {
                if (!c.starred())
                    readFonts(c, current, name);
            } else if (c.kind == RtfNode::Kind::Control) {
                if (c.word == "f" && c.hasParam) {
                    current = c.param;
                    name.clear();
                } else if (c.word == "froman") fonts_[current].hint = QFont::Serif;
                else if (c.word == "fswiss") fonts_[current].hint = QFont::SansSerif;
                else if (c.word == "fmodern") fonts_[current].hint = QFont::TypeWriter;
                else if (c.word == "fscript") fonts_[current].hint = QFont::Cursive;
                else if (c.word == "fdecor") fonts_[current].hint = QFont::Decorative;
            } else if (c.kind == RtfNode::Kind::Text) {
                for (QChar ch : c.text) {
                    if (ch == ';') {
                        fonts_[current].family = name.trimmed();
                        name.clear();
                    } else {
                        name += ch;
                    }
                }
            }
        }
    }

    // Each ';' closes one colour, so entry indices follow table order. An entry with no red, green
    // or blue is an invalid QColor, which charFormat ignores. Example:
    // {\colortbl;\red255\green0\blue0;} gives an invalid entry 0 and red at 1. Components are
    // clamped to 0..255.
    void readColors(const RtfNode& g)
    {
        int r = 0, gr = 0, b = 0;
        bool set = false;
        for (const RtfNode& c : g.children) {
            if (c.kind == RtfNode::Kind::Control && c.hasParam) {
                const int v = std::clamp(c.param, 0, 255);
                if (c.word == "red") r = v, set = true;
                else if (c.word == "green") gr = v, set = true;
                else if (c.word == "blue") b = v, set = true;
            } else if (c.kind == RtfNode::Kind::Text) {
                for (QChar ch : c.text)
                    if (ch == ';') {
                        colors_.push_back(set ? QColor(r, gr, b) : QColor());
                        r = gr = b = 0;
                        set = false;
                    }
            }
        }
    }

    // An unknown font number falls back to the default font's entry, and an empty family to Times
    // New Roman. A colour index of 0, out of range or naming an invalid entry leaves foreground or
    // background unset.
    QTextCharFormat charFormat(const CharState& c) const
    {
        QTextCharFormat f;
        const auto font = fonts_.constFind(c.font);
        const FontInfo info = font != fonts_.cend() ? *font : fonts_.value(defaultFont_);
        f.setFontFamilies(QStringList{info.family.isEmpty() ? QString("Times New Roman") : info.family});
        f.setFontStyleHint(info.hint == QFont::AnyStyle ? QFont::Serif : info.hint);
        f.setFontPointSize(c.size);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        f.setVerticalAlignment(c.valign);
        if (c.color > 0 && c.color < int(colors_.size()) && colors_[size_t(c.color)].isValid())
            f.setForeground(colors_[size_t(c.color)]);
        if (c.background > 0 && c.background < int(colors_.size()) && colors_[size_t(c.background)].isValid())
            f.setBackground(colors_[size_t(c.background)]);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaState& p)
    {
        // A damaged file's spacing and indents stay within the printable page (A4 less 20 mm margins), so that
        // one word can neither push a paragraph onto thousands of pages nor overflow the page count.
        constexpr double width = RtfDocument::kReportTextWidthTwips / 20.0;
        constexpr double height = (16838 - 2 * 1134) / 20.0;
        QTextBlockFormat f;
        f.setAlignment(p.align);
        f.setLeftMargin(std::clamp(p.left, 0.0, width));
        f.setRightMargin(std::clamp(p.right, 0.0, width));
        f.setTextIndent(std::clamp(p.first, -width, width));
        f.setTopMargin(std::clamp(p.before, 0.0, height));
        f.setBottomMargin(std::clamp(p.after, 0.0, height));
        // \sl is in twips. With \slmult, a positive value is a multiple of 240, so 360 gives 150
        // percent, capped at 1000. Otherwise a positive value is a minimum in points, and a
        // negative one an exact height: -280 gives exactly 14 points.
        if (p.lineSpacing != 0) {
            if (p.lineMultiple && p.lineSpacing > 0)
                f.setLineHeight(std::min(p.lineSpacing * 100.0 / 240, 1000.0), QTextBlockFormat::ProportionalHeight);
            else if (p.lineSpacing > 0)
                f.setLineHeight(p.lineSpacing / 20.0, QTextBlockFormat::MinimumHeight);
            else
                f.setLineHeight(-p.lineSpacing / 20.0, QTextBlockFormat::FixedHeight);
        }
        return f;
    }

    // Hidden (\v) text is dropped. Text whose format equals the last text run's is appended to it,
    // so a paragraph holds one run per change of formatting.
    void addText(const QString& text, const State& s)
    {
        if (s.ch.hidden || text.isEmpty())
            return;
        const QTextCharFormat f = charFormat(s.ch);
        if (!runs_.empty() && !runs_.back().picture && runs_.back().format == f)
            runs_.back().text += text;
        else
            runs_.push_back({text, f, false});
    }

    // Reads the picture's size controls, its kind and its data bytes; when several kinds appear,
    // the last wins. Only PNG, JPEG and the two bitmap kinds are decoded. Other kinds, and data
    // that yields a null image, get a frame image of the computed size.
    void addPicture(const RtfNode& pict)
    {
        QByteArray kind;
        QByteArray data;
        int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100, bpp = 0, widthBytes = 0;
        for (const RtfNode& c : pict.children) {
            if (c.kind == RtfNode::Kind::Data)
                data = c.data;
            if (c.kind != RtfNode::Kind::Control)
                continue;
            const int v = c.hasParam ? c.param : 0;
            if (c.word == "picw") picw = v;
            else if (c.word == "pich") pich = v;
            else if (c.word == "picwgoal") goalw = v;
            else if (c.word == "pichgoal") goalh = v;
            else if (c.word == "picscalex") scalex = v;
            else if (c.word == "picscaley") scaley = v;
            else if (c.word == "wbmbitspixel") bpp = v;
            else if (c.word == "wbmwidthbytes") widthBytes = v;
            else if (c.word == "pngblip" || c.word == "jpegblip" || c.word == "dibitmap" || c.word == "wbitmap"
                     || c.word == "wmetafile" || c.word == "emfblip" || c.word == "macpict" || c.word == "pmmetafile")
                kind = c.word;
        }
        QImage image;
        if (kind == "pngblip")
            image = rtf::readImage(data, "png");
        else if (kind == "jpegblip")
            image = rtf::readImage(data, "jpeg");
        else if (kind == "dibitmap")
            image = rtf::readDib(data);
        else if (kind == "wbitmap")
            image = rtf::readDdb(data, picw, pich, bpp, widthBytes);
        const bool bitmap = kind == "pngblip" || kind == "jpegblip" || kind == "dibitmap" || kind == "wbitmap";

        // Size in points, taken from the first of these that is set. First the goal size in twips.
        // Then picw and pich, as 96 dpi pixels for bitmaps (200 gives 150 points) or hundredths of
        // a millimetre otherwise (2540 gives 72). Then the decoded image's pixels, and failing all
        // of these, one inch square.
        QSizeF size;
        if (goalw > 0 && goalh > 0)
            size = QSizeF(goalw / 20.0, goalh / 20.0);
        else if (picw > 0 && pich > 0)
            size = bitmap ? QSizeF(picw * 0.75, pich * 0.75) : QSizeF(picw * 72 / 2540.0, pich * 72 / 2540.0);
        else if (!image.isNull())
            size = QSizeF(image.width() * 0.75, image.height() * 0.75);
        else
            size = QSizeF(72, 72);
        // Scales are percentages; zero or negative ones are ignored.
        if (scalex > 0)
            size.rwidth() *= scalex / 100.0;
        if (scaley > 0)
            size.rheight() *= scaley / 100.0;
        size = QSizeF(std::clamp(size.width(), 1.0, kMaxPicturePoints), std::clamp(size.height(), 1.0, kMaxPicturePoints));
        if (image.isNull())
            image = rtf::frameImage(size);

        // The name counts the images already added, so it is unique within the document. build
        // registers each image under this name.
        const QString name = QString("rtf-picture-%1").arg(images_.size());
        images_.emplace_back(name, image);
        QTextImageFormat f;
        f.setName(name);
        // Image sizes are set in Qt's 1/96 inch units: a 72 point picture is 96 wide.
        f.setWidth(size.width() * kPx);
        f.setHeight(size.height() * kPx);
        runs_.push_back({QString(QChar::ObjectReplacementCharacter), f, true});
    }

    // A paragraph inside a table goes to the open cell. Any other paragraph first closes an open
    // table, so the table comes before it in items_. \page sets the pending break only after
    // ending its paragraph, so the break lands before the following one.
    void endParagraph(const State& s)
    {
        Para p{blockFormat(s.para), charFormat(s.ch), std::move(runs_)};
        runs_.clear();
        if (pageBreakNext_) {
            p.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            pageBreakNext_ = false;
        }
        if (s.para.inTable) {
            cell_.paras.push_back(std::move(p));
        } else {
            flushTable();
            items_.emplace_back(std::move(p));
        }
    }

    // Runs left without a \par become the cell's last paragraph, and an empty cell still gets one
    // paragraph. Cells beyond kMaxColumns are dropped.
    void endCell(const State& s)
    {
        if (!runs_.empty() || cell_.paras.empty())
            cell_.paras.push_back(Para{blockFormat(s.para), charFormat(s.ch), std::move(runs_)});
        runs_.clear();
        if (row_.cells.size() < size_t(kMaxColumns))
            row_.cells.push_back(std::move(cell_));
        cell_ = {};
    }

    // Closes an open cell with default formatting, then stores the current row definition with the
    // row. The definition is copied, so a following row without its own \trowd reuses it. A row
    // with no cells is dropped.
    void endRow()
    {
        if (!cell_.paras.empty() || !runs_.empty())
            endCell(State{});
        row_.cellx = cellx_;
        row_.across = across_;
        row_.down = down_;
        row_.left = rowLeft_;
        row_.gap = rowGap_;
        if (!row_.cells.empty())
            table_.rows.push_back(std::move(row_));
        row_ = {};
    }

    // Closes any open row and keeps the table if it has rows. It then resets table_, including its
    // borders and alignment.
    void flushTable()
    {
        if (!row_.cells.empty() || !cell_.paras.empty())
            endRow();
        if (!table_.rows.empty())
            items_.emplace_back(std::move(table_));
        table_ = {};
    }

    // on is true for a word without a parameter or with a nonzero one, so \b turns bold on and \b0
    // off; v defaults to 0. \pard also clears inTable, so \intbl counts only after it. \fs is in
    // half-points, so \fs24 gives 12. \nestcell and \nestrow act as \cell and \row, so nested rows
    // join the outer table. Any \clbrdr or \trbrdr word gives the whole table borders.
    void control(const RtfNode& c, State& s)
    {
        const QByteArray& w = c.word;
        const int v = c.hasParam ? c.param : 0;
        const bool on = !c.hasParam || c.param != 0;
        if (w == "par" || w == "sect") endParagraph(s);
        else if (w == "page") { endParagraph(s); pageBreakNext_ = true; }
        else if (w == "line") addText(QString(QChar::LineSeparator), s);
        else if (w == "tab") addText("\t", s);
        else if (w == "cell" || w == "nestcell") endCell(s);
        else if (w == "row" || w == "nestrow") endRow();
        else if (w == "trowd") {
            // \trowd starts a new row definition, resetting edges, merge flags, left offset and
            // gap.
            cellx_.clear();
            across_.clear();
            down_.clear();
            nextAcross_ = nextDown_ = Merge::None;
            rowLeft_ = 0;
            rowGap_ = 0;
        } else if (w == "cellx" && cellx_.size() < size_t(kMaxColumns)) {
            // Merge flags given before this \cellx belong to this cell; they then reset for the
            // next one.
            cellx_.push_back(v / 20.0);
            across_.push_back(nextAcross_);
            down_.push_back(nextDown_);
            nextAcross_ = nextDown_ = Merge::None;
        }
        else if (w == "clmgf") nextAcross_ = Merge::First;
        else if (w == "clmrg") nextAcross_ = Merge::Continued;
        else if (w == "clvmgf") nextDown_ = Merge::First;
        else if (w == "clvmrg") nextDown_ = Merge::Continued;
        else if (w == "trleft") rowLeft_ = v / 20.0;
        else if (w == "trgaph") rowGap_ = std::clamp(v / 20.0, 0.0, 72.0);
        else if (w == "trqc") table_.align = Qt::AlignHCenter;
        else if (w == "trqr") table_.align = Qt::AlignRight;
        else if (w.startsWith("clbrdr") || w.startsWith("trbrdr")) table_.borders = true;
        else if (w == "intbl") s.para.inTable = true;
        else if (w == "pard") s.para = ParaState{};
        else if (w == "plain") { s.ch = CharState{}; s.ch.font = defaultFont_; }
        else if (w == "ql") s.para.align = Qt::AlignLeft;
        else if (w == "qr") s.para.align = Qt::AlignRight;
        else if (w == "qc") s.para.align = Qt::AlignHCenter;
        else if (w == "qj") s.para.align = Qt::AlignJustify;
        else if (w == "li") s.para.left = v / 20.0;
        else if (w == "ri") s.para.right = v / 20.0;
        else if (w == "fi") s.para.first = v / 20.0;
        else if (w == "sb") s.para.before = v / 20.0;
        else if (w == "sa") s.para.after = v / 20.0;
        else if (w == "sl") s.para.lineSpacing = v;
        else if (w == "slmult") s.para.lineMultiple = v != 0;
        else if (w == "f") s.ch.font = v;
        else if (w == "fs" && v > 0) s.ch.size = std::clamp(v / 2.0, 1.0, 1638.0);
        else if (w == "b") s.ch.bold = on;
        else if (w == "i") s.ch.italic = on;
        else if (w == "strike") s.ch.strike = on;
        else if (w == "v") s.ch.hidden = on;
        else if (w == "ulnone") s.ch.underline = false;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth")
            s.ch.underline = on;
        else if (w == "cf") s.ch.color = v;
        else if (w == "cb" || w == "highlight" || w == "chcbpat") s.ch.background = v;
        else if (w == "super") s.ch.valign = QTextCharFormat::AlignSuperScript;
        else if (w == "sub") s.ch.valign = QTextCharFormat::AlignSubScript;
        else if (w == "nosupersub") s.ch.valign = QTextCharFormat::AlignNormal;
    }

    // The cell, row, table and item accumulators are members, not part of the state. So a
    // paragraph or cell ended inside a group still lands in the same table or item list.
    void walk(const RtfNode& group, State& s)
    {
        for (const RtfNode& c : group.children) {
            switch (c.kind) {
            case RtfNode::Kind::Text: addText(c.text, s); break;
            case RtfNode::Kind::Control: control(c, s); break;
            case RtfNode::Kind::Data: break;
            case RtfNode::Kind::Group:
                switch (rtf::roleOf(c)) {
                case rtf::GroupRole::Hidden: break;
                case rtf::GroupRole::Picture: addPicture(c); break;
                case rtf::GroupRole::Inline: {
                    State inner = s; // a group's formatting ends with it
                    walk(c, inner);
                    break;
                }
                }
                break;
            }
        }
    }

    // fresh means the cursor's block is new and unused: at the start of the document, of a cell or
    // after a table. That block is then formatted rather than a new one inserted, which would
    // leave an empty paragraph.
    static void emitPara(QTextCursor& c, const Para& p, bool& fresh)
    {
        if (fresh)
            c.setBlockFormat(p.format);
        else
            c.insertBlock(p.format);
        fresh = false;
        // The block's character format sets the height of an empty paragraph and of the paragraph
        // mark.
        c.setBlockCharFormat(p.runs.empty() ? p.endFormat : p.runs.front().format);
        for (const Run& r : p.runs) {
            if (r.picture)
                c.insertImage(r.format.toImageFormat());
            else
                c.insertText(r.text, r.format);
        }
    }

    // The column count is the widest row's cell count; items_ only holds tables with a row that
    // has a cell, so widest is set. Widths are differences between that row's edges, starting at
    // its left offset. Example: \trleft0 with edges at 144 and 288 points gives two 144 point
    // columns, set as 192 pixels each. Widths are set only if that row has an edge for every
    // column.
    static void emitTable(QTextCursor& c, const Table& t)
    {
        size_t cols = 0;
        const Row* widest = nullptr;
        for (const Row& r : t.rows)
            if (r.cells.size() > cols) {
                cols = r.cells.size();
                widest = &r;
            }
        QTextTableFormat tf;
        tf.setCellSpacing(0);
        // Padding is the widest row's gap, at least 2 points.
        tf.setCellPadding(std::max(2.0, widest->gap) * kPx);
        tf.setBorder(t.borders ? 1 : 0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderBrush(Qt::black);
        tf.setBorderCollapse(true);
        tf.setAlignment(t.align);
        if (widest->cellx.size() >= cols) {
            QList<QTextLength> widths;
            double left = widest->left;
            for (size_t i = 0; i < cols; ++i) {
                widths << QTextLength(QTextLength::FixedLength, std::max(1.0, widest->cellx[i] - left) * kPx);
                left = widest->cellx[i];
            }
            tf.setColumnWidthConstraints(widths);
        }
        QTextTable* table = c.insertTable(int(t.rows.size()), int(cols), tf);
        // Shorter rows leave their last cells empty. Each cell's first block is reused for its
        // first paragraph.
        for (size_t r = 0; r < t.rows.size(); ++r)
            for (size_t k = 0; k < t.rows[r].cells.size(); ++k) {
                QTextCursor cc = table->cellAt(int(r), int(k)).firstCursorPosition();
                bool fresh = true;
                for (const Para& p : t.rows[r].cells[k].paras)
                    emitPara(cc, p, fresh);
            }
        mergeCells(table, t);
    }

    // A merged cell's text is the first cell's; the cells it covers are empty in a word processor's file.
    static void mergeCells(QTextTable* table, const Table& t)
    {
        // A span starts at a First flag and grows over the Continued flags right after it in the
        // row, or in the same column of the rows below. Example: across flags First, Continued,
        // Continued, None merge the first three cells of that row. Columns run over a row's cells
        // and flags only as far as both reach.
        const int rows = int(t.rows.size());
        for (int r = 0; r < rows; ++r) {
            const Row& row = t.rows[size_t(r)];
            const int cols = int(std::min(row.cells.size(), row.across.size()));
            for (int k = 0; k < cols; ++k) {
                int across = 1;
                if (row.across[size_t(k)] == Merge::First)
                    while (k + across < cols && row.across[size_t(k + across)] == Merge::Continued)
                        ++across;
                int down = 1;
                if (k < int(row.down.size()) && row.down[size_t(k)] == Merge::First)
                    while (r + down < rows && size_t(k) < t.rows[size_t(r + down)].down.size()
                           && t.rows[size_t(r + down)].down[size_t(k)] == Merge::Continued)
                        ++down;
                if (across > 1 || down > 1)
                    table->mergeCells(r, k, down, across);
            }
        }
    }

    // Zero margin and design metrics keep the layout in the device's points. Images are added as
    // resources under the names their image formats carry.
    std::unique_ptr<QTextDocument> build()
    {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDocumentMargin(0);
        doc->setUseDesignMetrics(true);
        for (const auto& [name, image] : images_)
            doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextCursor c(doc.get());
        bool fresh = true;
        for (const Item& item : items_) {
            if (const Para* p = std::get_if<Para>(&item)) {
                emitPara(c, *p, fresh);
            } else {
                emitTable(c, std::get<Table>(item));
                // After a table, the cursor moves to the end of the root frame, past the table.
                c = doc->rootFrame()->lastCursorPosition();
                fresh = true; // the empty paragraph a table is always followed by
            }
        }
        return doc;
    }

    // Referenced, not owned; the Converter lives only within toTextDocument.
    const RtfNode& root_;
    // Keyed by \f number.
    QHash<int, FontInfo> fonts_;
    // Indexed by position in the colour table.
    std::vector<QColor> colors_;
    int defaultFont_ = 0;
    // Runs of the paragraph being built.
    std::vector<Run> runs_;
    // Top-level paragraphs and tables in document order.
    std::vector<Item> items_;
    std::vector<std::pair<QString, QImage>> images_;
    // Accumulators for the open cell, row and table.
    Cell cell_;
    Row row_;
    Table table_;
    // The current row definition, taken by each row that ends until the next \trowd.
    std::vector<double> cellx_;
    std::vector<Merge> across_, down_;
    // Merge flags waiting for the next \cellx.
    Merge nextAcross_ = Merge::None, nextDown_ = Merge::None;
    double rowLeft_ = 0, rowGap_ = 0;
    // Set by \page; endParagraph puts a page break before the next paragraph and clears it.
    bool pageBreakNext_ = false;
};

} // namespace

std::unique_ptr<QTextDocument> RtfDocument::toTextDocument() const
{
    // A new Converter per call, so each QTextDocument is built from the tree as it is now.
    return Converter(root_).run();
}
