// The visible text of a document, what a reader sees, and the search and replacement in it.
#include "platform/rtf_internal.h"
#include <QSet>
#include <algorithm>

namespace {

constexpr char16_t kMasked = 0xFFFF;      // a value put in before: never matched again
// In search text each paragraph-ending separator becomes U+2029, a line break stays U+2028 and a
// picture is U+FFFC. matchesIn rejects any search string holding one of these or U+FFFF.
constexpr char16_t kParagraph = 0x2029;
constexpr char16_t kLine = 0x2028;
constexpr char16_t kObject = 0xFFFC;

// A run of the document's own text: where it is in the tree (child indices from the root, kept in one
// pool) and where it is in the visible text. Indices, not pointers: inserting into one group moves its
// siblings in memory.
struct Segment {
    // Offset into Visible::paths where this run's child-index path begins. pathLength indices
    // follow it, and the last is the text node's index in its parent group.
    uint32_t pathAt;
    uint32_t pathLength;
    // Offset of the run's first character in Visible::text, and its length there. Segments are
    // appended in text order, so their starts ascend; findMatches relies on this for its binary
    // search.
    qsizetype start;
    qsizetype length;
};

// Flattens the node tree into one string. With forSearch, paragraph separators become U+2029, text
// already filled in is masked, and segments record where each searchable run came from. Without
// it, U+2028 becomes '\n' and no segments are kept. Example: Dear, \par, Sir gives Dear U+2029 Sir
// for search and Dear newline Sir as plain text.
struct Visible {
    bool forSearch;
    QString text;
    std::vector<Segment> segments;
    std::vector<uint32_t> paths;
    // Child indices of the inline groups enclosing the group being collected, from the root down.
    // An index is pushed before each recursion and popped after it.
    std::vector<uint32_t> path;

    void collect(const RtfNode& group)
    {
        for (size_t i = 0; i < group.children.size(); ++i) {
            const RtfNode& c = group.children[i];
            switch (c.kind) {
            case RtfNode::Kind::Text:
                // Filled-in text becomes as many U+FFFF characters as it has, so later offsets
                // still line up but nothing there can match again.
                if (forSearch && c.filled)
                    text += QString(c.text.size(), QChar(kMasked));
                else {
                    if (forSearch) {
                        // pathLength counts the enclosing groups plus the node's own index, which
                        // is appended just below.
                        segments.push_back({uint32_t(paths.size()), uint32_t(path.size() + 1), text.size(), c.text.size()});
                        paths.insert(paths.end(), path.begin(), path.end());
                        paths.push_back(uint32_t(i));
                    }
                    text += c.text;
                }
                break;
            case RtfNode::Kind::Control:
                if (const char16_t sep = rtf::separatorOf(c.word))
                    text += QChar(forSearch ? (sep == '\n' ? kParagraph : sep) : (sep == kLine ? char16_t('\n') : sep));
                break;
            case RtfNode::Kind::Group:
                switch (rtf::roleOf(c)) {
                case rtf::GroupRole::Hidden: break;
                // One U+FFFC keeps a picture's place in the text. Searches may not contain it, so
                // no match can span a picture.
                case rtf::GroupRole::Picture: text += QChar(kObject); break;
                // Inline groups, such as plain formatting groups, add their text where they stand.
                case rtf::GroupRole::Inline:
                    path.push_back(uint32_t(i));
                    collect(c);
                    path.pop_back();
                    break;
                }
                break;
            case RtfNode::Kind::Data:
                break;
            }
        }
    }
};

// Returns (offset, length) pairs of occurrences, only the first unless o.all is set. An empty
// search, or one holding a control character or any special character above, finds nothing. With
// all, scanning resumes at the end of each match, so matches never overlap: "aa" in "aaaa" gives 0
// and 2.
std::vector<std::pair<qsizetype, qsizetype>> matchesIn(const QString& text, const QString& find,
                                                       const RtfFindOptions& o)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    if (find.isEmpty())
        return out;
    for (QChar ch : find)
        if (ch.unicode() < 0x20 || ch == QChar(kMasked) || ch == QChar(kObject) || ch == QChar(kLine)
            || ch == QChar(kParagraph))
            return out; // only plain text is ever matched
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == '_'; };
    const Qt::CaseSensitivity cs = o.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(find, from, cs);
        if (at < 0)
            break;
        const qsizetype end = at + find.size();
        // A whole-word candidate touched by a letter, digit or underscore is retried one character
        // later. So "cat" in "cats cat" skips offset 0 and finds 5. U+FFFF is not a letter or
        // number, so masked filled text counts as a word boundary.
        if (o.wholeWord && ((at > 0 && wordChar(text[at - 1])) || (end < text.size() && wordChar(text[end])))) {
            from = at + 1;
            continue;
        }
        out.emplace_back(at, find.size());
        if (!o.all)
            break;
        from = end;
    }
    return out;
}

// Turns a replacement value into nodes: text runs made with textNode(run, true), a line control
// for each line break and a tab control for each tab. CR LF counts as one break, and other
// characters below U+0020 are dropped. Example: a, CR LF, b, TAB, c gives a, line, b, tab, c.
std::vector<RtfNode> valueNodes(const QString& value)
{
    std::vector<RtfNode> nodes;
    QString run;
    const auto flushRun = [&] {
        if (!run.isEmpty())
            nodes.push_back(RtfNode::textNode(run, true));
        run.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            flushRun();
            nodes.push_back(RtfNode::control("line"));
        } else if (ch == '\t') {
            flushRun();
            nodes.push_back(RtfNode::control("tab"));
        } else if (ch.unicode() >= 0x20) {
            run += ch;
        }
    }
    flushRun();
    return nodes;
}

// Removes empty text nodes at every depth. replace calls it only after all matches are applied,
// because each match addresses its nodes by child index and erasing a node would shift its later
// siblings.
void pruneEmptyText(RtfNode& g)
{
    auto& ch = g.children;
    ch.erase(std::remove_if(ch.begin(), ch.end(),
                            [](const RtfNode& n) { return n.kind == RtfNode::Kind::Text && n.text.isEmpty(); }),
             ch.end());
    for (RtfNode& c : ch)
        if (c.kind == RtfNode::Kind::Group)
            pruneEmptyText(c);
}

} // namespace

namespace rtf {

// Maps a control word to what it shows as in visible text. Paragraph, section, page and row ends
// give '\n', a line break gives U+2028, and tabs and cell ends give '\t'. Any other word gives 0,
// which adds nothing.
char16_t separatorOf(const QByteArray& word)
{
    if (word == "par" || word == "sect" || word == "page" || word == "row" || word == "nestrow")
        return '\n';
    if (word == "line")
        return kLine;
    if (word == "tab" || word == "cell" || word == "nestcell")
        return '\t';
    return 0;
}

// Decides how collect and the text-document conversion treat a group. Starred groups are hidden,
// except shppict, whose content is read inline. pict is a picture, the listed destinations are
// hidden, and every other destination is inline.
GroupRole roleOf(const RtfNode& g)
{
    static const QSet<QByteArray> hidden{
        "fonttbl", "colortbl", "stylesheet", "info", "listtable", "listoverridetable", "revtbl", "rsidtbl",
        "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
        "annotation", "fldinst", "xmlnstbl", "nonshppict", "pn", "themedata", "colorschememapping",
        "latentstyles", "datastore", "generator", "pgdsctbl", "filetbl", "objdata"};
    const QByteArray d = g.destination();
    if (g.starred())
        return d == "shppict" ? GroupRole::Inline : GroupRole::Hidden;
    if (d == "pict")
        return GroupRole::Picture;
    return hidden.contains(d) ? GroupRole::Hidden : GroupRole::Inline;
}

} // namespace rtf

// ---------------------------------------------------------------------------------------------
// RtfDocument: visible text, search and replacement

QString RtfDocument::plainText() const
{
    // Plain mode: no masking, no segments, and U+2028 becomes '\n'.
    Visible v{false, {}, {}, {}, {}};
    v.collect(root_);
    return v.text;
}

bool RtfDocument::isEmpty() const
{
    // Tabs and newlines from separators count as space, so a document holding only empty
    // paragraphs or cells is empty.
    const QString t = plainText();
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); }); // a picture is U+FFFC, not a blank
}

// The document's searchable text, kept until the document changes: a template is searched for
// hundreds of placeholders, most of which it does not carry.
struct RtfDocument::SearchIndex {
    Visible visible{true, {}, {}, {}, {}};
};

// Built on first use and kept in index_. applyMatch resets it, so the next search rebuilds it from
// the changed tree.
const RtfDocument::SearchIndex& RtfDocument::searchIndex() const
{
    if (!index_) {
        auto index = std::make_shared<SearchIndex>();
        index->visible.collect(root_);
        index_ = std::move(index);
    }
    return *index_;
}

// Scans only the cached text; no node paths are built.
bool RtfDocument::contains(const QString& find, const RtfFindOptions& options) const
{
    return !matchesIn(searchIndex().visible.text, find, options).empty();
}

struct RtfDocument::Match {
    struct Part {
        // Child indices from the root to the text node; the last is the node's index in its
        // parent.
        std::vector<uint32_t> path;
        qsizetype start;  // within the text node
        qsizetype length;
    };
    std::vector<Part> parts; // in document order
};

// Maps each match back to the text nodes it covers. lower_bound finds the first segment ending
// after the match start, and each following segment that begins before the match end adds its
// overlap. Example: segments "Hel" at 0 and "lo" at 3 with match "llo" at 2 give parts (first
// node, 2, 1) and (second node, 0, 2). A match is kept only if its parts cover all of its
// characters.
std::vector<RtfDocument::Match> RtfDocument::findMatches(const QString& find, const RtfFindOptions& options) const
{
    const Visible& v = searchIndex().visible;
    std::vector<Match> out;
    for (const auto& [at, len] : matchesIn(v.text, find, options)) {
        Match m;
        qsizetype covered = 0;
        auto it = std::lower_bound(v.segments.begin(), v.segments.end(), at,
                                   [](const Segment& s, qsizetype pos) { return s.start + s.length <= pos; });
        for (; it != v.segments.end() && it->start < at + len; ++it) {
            const qsizetype from = std::max(at, it->start);
            const qsizetype to = std::min(at + len, it->start + it->length);
            // Empty segments overlap nothing.
            if (from >= to)
                continue;
            const auto path = v.paths.begin() + it->pathAt;
            m.parts.push_back({std::vector<uint32_t>(path, path + it->pathLength), from - it->start, to - from});
            covered += to - from;
        }
        if (covered == len)
            out.push_back(std::move(m));
    }
    return out;
}

// The first part's node keeps the text before the match, and the other parts lose their matched
// text. Then nodes, followed by the first node's remaining suffix, are inserted right after the
// first node. Example: "Dear NAME!" matched at 5 for 4 becomes "Dear ", the value nodes, then "!".
// Emptied nodes stay until pruneEmptyText runs.
void RtfDocument::applyMatch(const Match& m, std::vector<RtfNode> nodes)
{
    // The cached text no longer matches the tree.
    index_.reset();
    const auto parentOf = [this](const std::vector<uint32_t>& path) {
        RtfNode* g = &root_;
        for (size_t i = 0; i + 1 < path.size(); ++i)
            g = &g->children[path[i]];
        return g;
    };
    // Later parts first: the first part's node keeps its place while the others shrink.
    for (size_t k = m.parts.size(); k-- > 1;) {
        const Match::Part& s = m.parts[k];
        parentOf(s.path)->children[s.path.back()].text.remove(s.start, s.length);
    }
    const Match::Part& first = m.parts.front();
    RtfNode* parent = parentOf(first.path);
    const size_t index = first.path.back();
    RtfNode& node = parent->children[index];
    const QString suffix = node.text.mid(first.start + first.length);
    node.text.truncate(first.start);
    if (!suffix.isEmpty())
        nodes.push_back(RtfNode::textNode(suffix));
    auto& siblings = parent->children;
    siblings.insert(siblings.begin() + qsizetype(index) + 1, std::make_move_iterator(nodes.begin()),
                    std::make_move_iterator(nodes.end()));
}

// Returns the number of replacements. All matches are found on the unchanged text first, and each
// gets its own node list because applyMatch consumes it.
int RtfDocument::replace(const QString& find, const QString& value, const RtfFindOptions& options)
{
    const std::vector<Match> matches = findMatches(find, options);
    // From the last to the first, so the places of the earlier ones stay where they were found.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it)
        applyMatch(*it, valueNodes(value));
    if (!matches.empty())
        pruneEmptyText(root_);
    return int(matches.size());
}

// Replaces only the first match, whatever options.all says, with the group pictureGroup builds.
// Returns false when there is no match.
bool RtfDocument::replaceWithPicture(const QString& find, const RtfPicture& picture, const RtfFindOptions& options)
{
    RtfFindOptions once = options;
    once.all = false;
    const std::vector<Match> matches = findMatches(find, once);
    if (matches.empty())
        return false;
    std::vector<RtfNode> nodes;
    nodes.push_back(pictureGroup(picture));
    applyMatch(matches.front(), std::move(nodes));
    pruneEmptyText(root_);
    return true;
}
