#include "platform/rtf_document.h"
#include "platform/rtf_internal.h"
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QImageReader>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <climits>

namespace {
#include "platform/codepage_tables.inc"

// ---------------------------------------------------------------------------------------------
// Code pages

int codePageOfCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 0: return 1252;
    case 1: return documentCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return documentCodePage;
    }
}

QString decodeCodePage(const QByteArray& bytes, int cp)
{
    const char16_t* table = cp == 1250 ? kCp1250 : cp == 1252 ? kCp1252 : nullptr;
    if (!table) {
        // Other code pages through Qt's converters (ICU); windows-1252 when there is none for it.
        const QByteArray name = cp == 10000 ? QByteArray("macintosh") : "windows-" + QByteArray::number(cp);
        QStringDecoder dec(name.constData());
        if (!dec.isValid())
            dec = QStringDecoder(("cp" + QByteArray::number(cp)).constData());
        if (dec.isValid())
            return dec.decode(bytes);
        table = kCp1252;
    }
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b < 0x80 ? QChar(b) : QChar(table[b - 0x80]));
    }
    return out;
}

char16_t specialCharacter(const QByteArray& w)
{
    static const QHash<QByteArray, char16_t> map{
        {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},
        {"qmspace", 0x2005}, {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D}, {"zwnj", 0x200C},
        {"ltrmark", 0x200E}, {"rtlmark", 0x200F}};
    return map.value(w, 0);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHeaderWord(const QByteArray& w)
{
    return w == "rtf" || w == "ansi" || w == "mac" || w == "pc" || w == "pca" || w == "ansicpg";
}

bool isPageWord(const QByteArray& w)
{
    return w == "paperw" || w == "paperh" || w == "margl" || w == "margr" || w == "margt" || w == "margb";
}

// ---------------------------------------------------------------------------------------------
// Reader

class Reader {
public:
    explicit Reader(const QByteArray& in) : in_(in) {}

    bool run(RtfNode& root, int& codePage, QString& error)
    {
        qsizetype p = 0;
        while (p < in_.size() && (in_[p] == ' ' || in_[p] == '\r' || in_[p] == '\n' || in_[p] == '\t'))
            ++p;
        if (!in_.mid(p, 5).startsWith("{\\rtf")) {
            error = "not an RTF document";
            return false;
        }
        pos_ = p;
        root_ = &root;
        while (pos_ < in_.size() && !done_) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                if (!open()) {
                    error = QString("groups nested deeper than %1").arg(RtfDocument::kMaxGroupDepth);
                    return false;
                }
            } else if (c == '}') {
                ++pos_;
                close();
            } else if (c == '\\') {
                control();
            } else {
                ++pos_;
                character(c);
            }
        }
        // A file cut short: the groups still open end here.
        while (!stack_.empty())
            close();
        codePage = docCodePage_;
        return true;
    }

private:
    struct Group {
        RtfNode* node = nullptr;
        int uc = 1;
        int font = -1;
        bool fontTable = false;
        bool picture = false;
        int skip = 0;
        int nibble = -1;
        QByteArray pict;
        bool pictTooBig = false;
    };

    bool open()
    {
        flush();
        if (stack_.empty()) {
            Group g;
            g.node = root_;
            stack_.push_back(std::move(g));
            return true;
        }
        if (int(stack_.size()) >= RtfDocument::kMaxGroupDepth)
            return false;
        Group& parent = stack_.back();
        parent.skip = 0;
        parent.node->children.push_back(RtfNode::group());
        Group g;
        g.node = &parent.node->children.back();
        g.uc = parent.uc;
        g.font = parent.font;
        g.fontTable = parent.fontTable;
        stack_.push_back(std::move(g));
        return true;
    }

    void close()
    {
        if (stack_.empty())
            return;
        flush();
        Group& g = stack_.back();
        if (g.picture && !g.pict.isEmpty() && !g.pictTooBig)
            g.node->children.push_back(RtfNode::dataNode(g.pict));
        stack_.pop_back();
        if (stack_.empty())
            done_ = true; // anything after the document's closing brace is not part of it
        else
            stack_.back().skip = 0;
    }

    void pictByte(Group& g, unsigned char b)
    {
        if (g.pictTooBig)
            return;
        if (g.pict.size() >= RtfDocument::kMaxPictureBytes) {
            g.pictTooBig = true; // a picture this large is dropped, the rest of the file still reads
            g.pict.clear();
            return;
        }
        g.pict.append(char(b));
    }

    void character(char c)
    {
        if (stack_.empty())
            return;
        Group& g = stack_.back();
        if (c == '\r' || c == '\n')
            return;
        if (g.skip > 0) {
            --g.skip;
            return;
        }
        if (g.picture) {
            const int h = hexValue(c);
            if (h < 0)
                return;
            if (g.nibble < 0)
                g.nibble = h;
            else {
                pictByte(g, static_cast<unsigned char>(g.nibble * 16 + h));
                g.nibble = -1;
            }
            return;
        }
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t') {
            addControl(RtfNode::control("tab"));
        } else if (b >= 0x80) {
            pending_.append(c);
        } else if (b >= 0x20) {
            flush();
            appendText(QString(QChar(b)));
        }
    }

    void control()
    {
        ++pos_; // the backslash
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            symbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_]))
            ++pos_;
        const QByteArray word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(in_[pos_])) {
            hasParam = true;
            value = std::min<long long>(value * 10 + (in_[pos_] - '0'), INT_MAX); // huge numbers saturate
            ++pos_;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        controlWord(word, hasParam, int(negative ? -value : value));
    }

    void symbol(char c)
    {
        if (stack_.empty())
            return;
        Group& g = stack_.back();
        if (c == '\'') {
            int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
            int lo = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0)
                return;
            pos_ += 2;
            if (g.skip > 0) {
                --g.skip;
                return;
            }
            if (g.picture)
                return;
            pending_.append(char(hi * 16 + lo));
            return;
        }
        if (g.skip > 0) {
            --g.skip;
            return;
        }
        flush();
        switch (c) {
        case '\\': case '{': case '}': appendText(QString(QChar(c))); break;
        case '~': appendText(QString(QChar(0x00A0))); break;
        case '-': appendText(QString(QChar(0x00AD))); break;
        case '_': appendText(QString(QChar(0x2011))); break;
        case '\r': case '\n': addControl(RtfNode::control("par")); break;
        default:
            if (static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F)
                addControl(RtfNode::control(QByteArray(1, c)));
        }
    }

    void controlWord(const QByteArray& word, bool hasParam, int param)
    {
        if (stack_.empty())
            return;
        flush(); // 8-bit text before a font change is in the font it was written in
        Group& g = stack_.back();
        if (word == "bin") {
            // The data belongs to the word, whatever is skipped; never more than the bytes left.
            const qsizetype n = std::clamp<qsizetype>(hasParam ? param : 0, 0, in_.size() - pos_);
            if (g.skip > 0)
                --g.skip;
            else if (g.picture)
                for (qsizetype i = 0; i < n; ++i)
                    pictByte(g, static_cast<unsigned char>(in_[pos_ + i]));
            // Outside a picture the bytes are dropped: the writer writes 7-bit RTF only.
            pos_ += n;
            return;
        }
        if (g.skip > 0) {
            --g.skip;
            return;
        }
        if (word == "u" && hasParam) {
            flush();
            appendText(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
            g.skip = g.uc;
            return;
        }
        if (stack_.size() == 1 && isHeaderWord(word)) {
            if (word == "ansicpg" && hasParam && param > 0)
                docCodePage_ = param;
            else if (word == "mac")
                docCodePage_ = 10000;
            else if (word == "pc")
                docCodePage_ = 437;
            else if (word == "pca")
                docCodePage_ = 850;
            return;
        }
        if (const char16_t ch = specialCharacter(word)) {
            flush();
            appendText(QString(QChar(ch)));
            return;
        }
        if (word == "uc")
            g.uc = std::clamp(hasParam ? param : 1, 0, 16);
        else if (word == "f" && hasParam)
            g.font = param;
        else if (word == "plain" && !g.fontTable)
            g.font = defaultFont_;
        else if (word == "deff" && hasParam && stack_.size() == 1) {
            defaultFont_ = param;
            if (g.font < 0)
                g.font = param;
        } else if (word == "fcharset" && g.fontTable && hasParam)
            fontCodePage_[g.font] = codePageOfCharset(param, docCodePage_);
        else if (word == "cpg" && g.fontTable && hasParam)
            fontCodePage_[g.font] = param;
        else if (word == "fonttbl")
            g.fontTable = true;
        else if (word == "pict" && firstWordOfGroup(g))
            g.picture = true;
        addControl(hasParam ? RtfNode::control(word, param) : RtfNode::control(word));
    }

    static bool firstWordOfGroup(const Group& g)
    {
        const auto& ch = g.node->children;
        return ch.empty() || (ch.size() == 1 && ch[0].isControl("*"));
    }

    void addControl(RtfNode n)
    {
        flush();
        stack_.back().node->children.push_back(std::move(n));
    }

    void appendText(const QString& s)
    {
        auto& ch = stack_.back().node->children;
        if (!ch.empty() && ch.back().kind == RtfNode::Kind::Text)
            ch.back().text += s;
        else
            ch.push_back(RtfNode::textNode(s));
    }

    // 8-bit characters wait here so that a double-byte code page sees both bytes of a character.
    void flush()
    {
        if (pending_.isEmpty() || stack_.empty())
            return;
        const int font = stack_.back().font;
        const int cp = fontCodePage_.value(font, docCodePage_);
        const QByteArray bytes = pending_;
        pending_.clear();
        appendText(decodeCodePage(bytes, cp));
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    RtfNode* root_ = nullptr;
    std::vector<Group> stack_;
    bool done_ = false;
    int docCodePage_ = 1252;
    int defaultFont_ = -1;
    QHash<int, int> fontCodePage_;
    QByteArray pending_;
};

// ---------------------------------------------------------------------------------------------
// Writer

class Writer {
public:
    QByteArray out;

    void document(const RtfNode& root, int codePage, const RtfSaveOptions& options)
    {
        out += "{\\rtf1";
        needDelim_ = true;
        if (const auto& p = options.pageSetupFirst) {
            // The page words follow "{\rtf1\" directly, as the saved reports carry them.
            word("paperw", true, p->paperWidth);
            word("paperh", true, p->paperHeight);
            word("margl", true, p->marginLeft);
            word("margr", true, p->marginRight);
            word("margt", true, p->marginTop);
            word("margb", true, p->marginBottom);
        }
        word("ansi", false, 0);
        word("ansicpg", true, codePage);
        int uc = 1;
        for (const RtfNode& n : root.children) {
            if (options.pageSetupFirst && n.kind == RtfNode::Kind::Control && isPageWord(n.word))
                continue; // never twice
            node(n, uc);
        }
        out += '}';
    }

private:
    void newline()
    {
        out += "\r\n";
        lineStart_ = out.size();
        needDelim_ = false;
    }

    void word(const QByteArray& w, bool hasParam, int param)
    {
        out += '\\';
        out += w;
        if (hasParam)
            out += QByteArray::number(param);
        needDelim_ = isLetter(w[0]);
    }

    void node(const RtfNode& n, int& uc)
    {
        switch (n.kind) {
        case RtfNode::Kind::Group: {
            if (out.size() - lineStart_ > 200)
                newline();
            out += '{';
            needDelim_ = false;
            int innerUc = uc;
            for (const RtfNode& c : n.children)
                node(c, innerUc);
            out += '}';
            needDelim_ = false;
            break;
        }
        case RtfNode::Kind::Control:
            if (n.word.isEmpty())
                break;
            word(n.word, n.hasParam, n.param);
            if (n.word == "uc")
                uc = n.hasParam ? std::clamp(n.param, 0, 16) : 1;
            if (n.word == "par" && out.size() - lineStart_ > 80)
                newline();
            break;
        case RtfNode::Kind::Text:
            text(n.text, uc);
            break;
        case RtfNode::Kind::Data: {
            static const char hex[] = "0123456789abcdef";
            newline();
            for (qsizetype i = 0; i < n.data.size(); ++i) {
                const auto b = static_cast<unsigned char>(n.data[i]);
                out += hex[b >> 4];
                out += hex[b & 15];
                if (i % 64 == 63)
                    newline();
            }
            newline();
            break;
        }
        }
    }

    void printable(char c)
    {
        if (needDelim_)
            out += ' ';
        needDelim_ = false;
        out += c;
    }

    static char fallbackFor(QChar ch)
    {
        // Readers without Unicode show the letter without its accent rather than a bare '?'.
        const QString d = QString(ch).normalized(QString::NormalizationForm_D);
        const char16_t base = d.isEmpty() ? 0 : d[0].unicode();
        return ((base >= 'a' && base <= 'z') || (base >= 'A' && base <= 'Z')) ? char(base) : '?';
    }

    void text(const QString& s, int uc)
    {
        for (QChar ch : s) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                printable('\\');
                out += char(u);
            } else if (u == '\t') {
                word("tab", false, 0);
            } else if (u >= 0x20 && u < 0x7F) {
                printable(char(u));
            } else {
                word("u", true, u > 32767 ? int(u) - 65536 : int(u));
                needDelim_ = false;
                if (uc == 0)
                    needDelim_ = true;
                for (int i = 0; i < uc; ++i)
                    out += fallbackFor(ch);
            }
        }
    }

    qsizetype lineStart_ = 0;
    bool needDelim_ = false;
};

// ---------------------------------------------------------------------------------------------
// Visible text

constexpr char16_t kMasked = 0xFFFF;      // a value put in before: never matched again
constexpr char16_t kParagraph = 0x2029;
constexpr char16_t kLine = 0x2028;
constexpr char16_t kObject = 0xFFFC;

// A run of the document's own text: where it is in the tree (child indices from the root, kept in one
// pool) and where it is in the visible text. Indices, not pointers: inserting into one group moves its
// siblings in memory.
struct Segment {
    uint32_t pathAt;
    uint32_t pathLength;
    qsizetype start;
    qsizetype length;
};

struct Visible {
    bool forSearch;
    QString text;
    std::vector<Segment> segments;
    std::vector<uint32_t> paths;
    std::vector<uint32_t> path;

    void collect(const RtfNode& group)
    {
        for (size_t i = 0; i < group.children.size(); ++i) {
            const RtfNode& c = group.children[i];
            switch (c.kind) {
            case RtfNode::Kind::Text:
                if (forSearch && c.filled)
                    text += QString(c.text.size(), QChar(kMasked));
                else {
                    if (forSearch) {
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
                case rtf::GroupRole::Picture: text += QChar(kObject); break;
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

// Where "the start of the document" is: before the first thing a reader sees.
bool firstVisible(RtfNode& g, RtfNode*& parent, size_t& index)
{
    for (size_t i = 0; i < g.children.size(); ++i) {
        RtfNode& c = g.children[i];
        bool here = false;
        if (c.kind == RtfNode::Kind::Text)
            here = !c.text.isEmpty();
        else if (c.kind == RtfNode::Kind::Control)
            here = rtf::separatorOf(c.word) != 0;
        else if (c.kind == RtfNode::Kind::Group) {
            const auto role = rtf::roleOf(c);
            if (role == rtf::GroupRole::Picture)
                here = true;
            else if (role == rtf::GroupRole::Inline && firstVisible(c, parent, index))
                return true;
        }
        if (here) {
            parent = &g;
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace rtf {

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

bool RtfNode::starred() const
{
    return kind == Kind::Group && !children.empty() && children[0].isControl("*");
}

QByteArray RtfNode::destination() const
{
    if (kind != Kind::Group)
        return {};
    const size_t i = starred() ? 1 : 0;
    if (i < children.size() && children[i].kind == Kind::Control)
        return children[i].word;
    return {};
}

bool RtfNode::operator==(const RtfNode& o) const
{
    return kind == o.kind && word == o.word && hasParam == o.hasParam && param == o.param && text == o.text
        && data == o.data && children == o.children;
}

// ---------------------------------------------------------------------------------------------
// RtfPicture

std::optional<RtfPicture> RtfPicture::fromPng(const QByteArray& png, QSize goalTwips)
{
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    QBuffer buf;
    buf.setData(png);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "png");
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    RtfPicture p{png, size, goalTwips.isValid() && !goalTwips.isEmpty() ? goalTwips : size * 15};
    return p;
}

std::optional<RtfPicture> RtfPicture::fromImage(const QImage& image, QSize goalTwips)
{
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
    index_.reset();
    root_ = RtfNode::group();
    codePage_ = 1252;
}

bool RtfDocument::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        clear();
        error_ = QString("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    return loadData(f.readAll());
}

bool RtfDocument::loadData(const QByteArray& rtf)
{
    clear();
    error_.clear();
    RtfNode root = RtfNode::group();
    int cp = 1252;
    Reader reader(rtf);
    if (!reader.run(root, cp, error_))
        return false;
    root_ = std::move(root);
    codePage_ = cp;
    index_.reset();
    return true;
}

QByteArray RtfDocument::toRtf(const RtfSaveOptions& options) const
{
    Writer w;
    w.document(root_, codePage_, options);
    return w.out;
}

bool RtfDocument::save(const QString& path, const RtfSaveOptions& options)
{
    QSaveFile f(path);
    const QByteArray bytes = toRtf(options);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error_ = QString("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

QString RtfDocument::plainText() const
{
    Visible v{false, {}, {}, {}, {}};
    v.collect(root_);
    return v.text;
}

bool RtfDocument::isEmpty() const
{
    const QString t = plainText();
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); }); // a picture is U+FFFC, not a blank
}

// The document's searchable text, kept until the document changes: a template is searched for
// hundreds of placeholders, most of which it does not carry.
struct RtfDocument::SearchIndex {
    Visible visible{true, {}, {}, {}, {}};
};

const RtfDocument::SearchIndex& RtfDocument::searchIndex() const
{
    if (!index_) {
        auto index = std::make_shared<SearchIndex>();
        index->visible.collect(root_);
        index_ = std::move(index);
    }
    return *index_;
}

bool RtfDocument::contains(const QString& find, const RtfFindOptions& options) const
{
    return !matchesIn(searchIndex().visible.text, find, options).empty();
}

struct RtfDocument::Match {
    struct Part {
        std::vector<uint32_t> path;
        qsizetype start;  // within the text node
        qsizetype length;
    };
    std::vector<Part> parts; // in document order
};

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

void RtfDocument::applyMatch(const Match& m, std::vector<RtfNode> nodes)
{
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

RtfPageSetup RtfDocument::pageSetup() const
{
    RtfPageSetup p;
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
    for (const RtfNode& n : root_.children)
        ownPage = ownPage || (n.kind == RtfNode::Kind::Control && isPageWord(n.word));
    const RtfPageSetup page = pageSetup();
    int textWidth = kReportTextWidthTwips;
    if (ownPage)
        textWidth = std::min(textWidth, std::max(1440, page.paperWidth - page.marginLeft - page.marginRight));
    QSize goal = picture.goalTwips.isEmpty() ? picture.pixels * 15 : picture.goalTwips;
    if (goal.width() > textWidth)
        goal = QSize(textWidth, std::max(1, int(qint64(goal.height()) * textWidth / goal.width())));
    return RtfNode::group({RtfNode::control("pict"), RtfNode::control("picw", picture.pixels.width()),
                           RtfNode::control("pich", picture.pixels.height()),
                           RtfNode::control("picwgoal", goal.width()), RtfNode::control("pichgoal", goal.height()),
                           RtfNode::control("pngblip"), RtfNode::dataNode(picture.png)});
}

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

void RtfDocument::insertPicture(const RtfPicture& picture, RtfPlace place)
{
    index_.reset();
    RtfNode pict = pictureGroup(picture);
    RtfNode* parent = nullptr;
    size_t index = 0;
    if (place == RtfPlace::Start && firstVisible(root_, parent, index))
        parent->children.insert(parent->children.begin() + qsizetype(index), std::move(pict));
    else
        root_.children.push_back(std::move(pict));
}
