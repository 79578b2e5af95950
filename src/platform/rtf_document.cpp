// The document's own methods: the tree's nodes, pictures, load and save, page words, pictures put in.
#include "platform/rtf_document.h"
#include "platform/rtf_internal.h"
#include "platform/wholefile.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>

namespace {

// Where "the start of the document" is: before the first thing a reader sees.
bool firstVisible(RtfNode& g, RtfNode*& parent, size_t& index)
{
    // Children are tried in order. A node counts as visible when it is non-empty text, a control
    // word whose separatorOf is not 0 (a paragraph end, say) or a picture group; Data nodes and
    // Hidden groups never count.
    for (size_t i = 0; i < g.children.size(); ++i) {
        RtfNode& c = g.children[i];
        bool here = false;
        if (c.kind == RtfNode::Kind::Text)
            here = !c.text.isEmpty();
        else if (c.kind == RtfNode::Kind::Control)
            here = rtf::separatorOf(c.word) != 0;
        else if (c.kind == RtfNode::Kind::Group) {
            // An Inline group is searched in turn, so the place found can lie inside it; when it
            // holds nothing visible the search goes on with its next sibling.
            const auto role = rtf::roleOf(c);
            if (role == rtf::GroupRole::Picture)
                here = true;
            else if (role == rtf::GroupRole::Inline && firstVisible(c, parent, index))
                return true;
        }
        // parent and index name the visible node itself, so inserting at index puts a new node
        // just before it.
        if (here) {
            parent = &g;
            index = i;
            return true;
        }
    }
    // Nothing visible anywhere under g; insertPicture then appends at the end instead.
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RtfNode

RtfNode RtfNode::group(std::vector<RtfNode> children)
{
    return {.kind = Kind::Group, .children = std::move(children)};
}

RtfNode RtfNode::control(const QByteArray& word) { return {.kind = Kind::Control, .word = word}; }

RtfNode RtfNode::control(const QByteArray& word, int param)
{
    return {.kind = Kind::Control, .word = word, .hasParam = true, .param = param};
}

RtfNode RtfNode::textNode(const QString& text, bool filled)
{
    return {.kind = Kind::Text, .text = text, .filled = filled};
}

RtfNode RtfNode::dataNode(const QByteArray& bytes) { return {.kind = Kind::Data, .data = bytes}; }

// A group is starred when its first child is the \* control symbol, as the reader keeps it.
bool RtfNode::starred() const
{
    return kind == Kind::Group && !children.empty() && children[0].isControl("*");
}

QByteArray RtfNode::destination() const
{
    if (kind != Kind::Group)
        return {};
    // For {\*\generator ...} the destination is "generator", the word after the star; a group that
    // starts with text or a nested group has none.
    const size_t i = starred() ? 1 : 0;
    if (i < children.size() && children[i].kind == Kind::Control)
        return children[i].word;
    return {};
}

// Children compare recursively through vector equality, so two nodes are equal only when their
// whole subtrees match node for node.
bool RtfNode::operator==(const RtfNode& o) const
{
    return kind == o.kind && word == o.word && hasParam == o.hasParam && param == o.param && text == o.text
        && data == o.data && children == o.children;
}

// ---------------------------------------------------------------------------------------------
// RtfPicture

std::optional<RtfPicture> RtfPicture::fromPng(const QByteArray& png, QSize goalTwips)
{
    // Bytes that lack the eight-byte PNG file signature are refused before any decoding.
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    QBuffer buf;
    buf.setData(png);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "png");
    // Size and readability are checked on the image header; the pixels are not decoded here.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    // Without a usable goal the size is 15 twips per pixel (1440 twips per inch over 96 dpi): 200
    // x 100 pixels show at 3000 x 1500 twips.
    RtfPicture p{png, size, goalTwips.isValid() && !goalTwips.isEmpty() ? goalTwips : size * 15};
    return p;
}

std::optional<RtfPicture> RtfPicture::fromImage(const QImage& image, QSize goalTwips)
{
    // The image is encoded to PNG in memory and then goes through fromPng, so both ways get the
    // same checks and default size.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buf, "png"))
        return std::nullopt;
    return fromPng(png, goalTwips);
}

// ---------------------------------------------------------------------------------------------
// RtfDocument

RtfDocument::RtfDocument() { clear(); }

void RtfDocument::clear()
{
    // The cached search index belongs to the old tree and must be dropped whenever the tree
    // changes.
    index_.reset();
    root_ = RtfNode::group();
    codePage_ = 1252;
}

bool RtfDocument::load(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened leaves an empty document and an error naming the path.
    if (!f.open(QIODevice::ReadOnly)) {
        clear();
        error_ = QString("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    return loadData(f.readAll());
}

bool RtfDocument::loadData(const QByteArray& rtf)
{
    // The tree is read into a local root and moved in only on success, so a failed read leaves the
    // empty document clear() made, with error_ set by rtf::read.
    clear();
    error_.clear();
    RtfNode root = RtfNode::group();
    int cp = 1252;
    if (!rtf::read(rtf, root, cp, error_))
        return false;
    root_ = std::move(root);
    codePage_ = cp;
    index_.reset();
    return true;
}

QByteArray RtfDocument::toRtf(const RtfSaveOptions& options) const
{
    return rtf::write(root_, codePage_, options);
}

bool RtfDocument::save(const QString& path, const RtfSaveOptions& options)
{
    QString error;
    // error_ changes only on failure; a successful save keeps whatever errorString() said before.
    if (!WriteWholeFile(path, toRtf(options), &error)) {
        error_ = error;
        return false;
    }
    return true;
}
RtfPageSetup RtfDocument::pageSetup() const
{
    RtfPageSetup p;
    // Only control words directly under the root with a positive parameter count; a later word
    // overrides an earlier one, and a missing, zero or negative one keeps RtfPageSetup's default.
    for (const RtfNode& n : root_.children) {
        if (n.kind != RtfNode::Kind::Control || !n.hasParam || n.param <= 0)
            continue;
        if (n.word == "paperw") p.paperWidth = n.param;
        else if (n.word == "paperh") p.paperHeight = n.param;
        else if (n.word == "margl") p.marginLeft = n.param;
        else if (n.word == "margr") p.marginRight = n.param;
        else if (n.word == "margt") p.marginTop = n.param;
        else if (n.word == "margb") p.marginBottom = n.param;
    }
    return p;
}

RtfNode RtfDocument::pictureGroup(const RtfPicture& picture) const
{
    // Never wider than the text: the narrower of the report page's and the file's own.
    bool ownPage = false;
    // ownPage is true when any page word sits directly under the root, whatever its value.
    for (const RtfNode& n : root_.children)
        ownPage = ownPage || (n.kind == RtfNode::Kind::Control && rtf::isPageWord(n.word));
    const RtfPageSetup page = pageSetup();
    int textWidth = kReportTextWidthTwips;
    if (ownPage)
        textWidth = std::min(textWidth, std::max(1440, page.paperWidth - page.marginLeft - page.marginRight));
    QSize goal = picture.goalTwips.isEmpty() ? picture.pixels * 15 : picture.goalTwips;
    // A picture wider than the text shrinks keeping its proportions: 12000 x 6000 into 9638 gives
    // 9638 x 4819, computed in 64 bits so the product cannot overflow, and at least one twip high.
    if (goal.width() > textWidth)
        goal = QSize(textWidth, std::max(1, int(qint64(goal.height()) * textWidth / goal.width())));
    // \pict comes first, so the reader finds it as the group's first word and takes the data node
    // back as picture bytes on the next load.
    return RtfNode::group({RtfNode::control("pict"), RtfNode::control("picw", picture.pixels.width()),
                           RtfNode::control("pich", picture.pixels.height()),
                           RtfNode::control("picwgoal", goal.width()), RtfNode::control("pichgoal", goal.height()),
                           RtfNode::control("pngblip"), RtfNode::dataNode(picture.png)});
}

void RtfDocument::insertPicture(const RtfPicture& picture, RtfPlace place)
{
    // The tree is about to change, so the cached search index is dropped.
    index_.reset();
    RtfNode pict = pictureGroup(picture);
    RtfNode* parent = nullptr;
    size_t index = 0;
    // With no visible content, or for End, the picture goes after the root's last child.
    if (place == RtfPlace::Start && firstVisible(root_, parent, index))
        parent->children.insert(parent->children.begin() + qsizetype(index), std::move(pict));
    else
        root_.children.push_back(std::move(pict));
}
