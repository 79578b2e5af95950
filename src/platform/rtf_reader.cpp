// The RTF reader: the file's bytes into a tree of groups, control words, text and picture data.
#include "platform/rtf_internal.h"
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <climits>

namespace rtf {
namespace {
#include "platform/codepage_tables.inc"

// ---------------------------------------------------------------------------------------------
// Code pages

int codePageOfCharset(int charset, int documentCodePage)
{
    // Maps an \fcharset value to a code page; charset 1 and any value not listed take the
    // document's own code page.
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
    // Only 1250 and 1252 have tables here; every other code page goes through QStringDecoder.
    const char16_t* table = cp == 1250 ? kCp1250 : cp == 1252 ? kCp1252 : nullptr;
    if (!table) {
        // Other code pages through Qt's converters (ICU); windows-1252 when there is none for it.
        const QByteArray name = cp == 10000 ? QByteArray("macintosh") : "windows-" + QByteArray::number(cp);
        QStringDecoder dec(name.constData());
        if (!dec.isValid())
            dec = QStringDecoder(("cp" + QByteArray::number(cp)).constData());
        if (dec.isValid())
            return dec.decode(bytes);
        // With no decoder under either name, the bytes are read as 1252.
        table = kCp1252;
    }
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes below 0x80 stay as ASCII; a byte b above that indexes the table at b - 0x80.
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
    // 0 means the word stands for no character, which controlWord tests with its if.
    return map.value(w, 0);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 for anything that is not a hex digit; callers check for it.
    return -1;
}

bool isHeaderWord(const QByteArray& w)
{
    // These words are read only at the top level and kept as no node.
    return w == "rtf" || w == "ansi" || w == "mac" || w == "pc" || w == "pca" || w == "ansicpg";
}

// ---------------------------------------------------------------------------------------------
// Reader

class Reader {
public:
    // The reader keeps a reference to the input, which must outlive it; read() makes a fresh one
    // per call.
    explicit Reader(const QByteArray& in) : in_(in) {}

    bool run(RtfNode& root, int& codePage, QString& error)
    {
        qsizetype p = 0;
        // Whitespace before the opening "{\rtf" is allowed; anything else there is not RTF.
        while (p < in_.size() && (in_[p] == ' ' || in_[p] == '\r' || in_[p] == '\n' || in_[p] == '\t'))
            ++p;
        if (!in_.mid(p, 5).startsWith("{\\rtf")) {
            error = "not an RTF document";
            return false;
        }
        // Parsing starts at the opening brace, so the first open() makes the root group.
        pos_ = p;
        root_ = &root;
        while (pos_ < in_.size() && !done_) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                // open() fails only at the depth limit, which ends the whole read.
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
    // One entry per open group. uc, font and fontTable are inherited from the parent in open();
    // picture, skip, nibble and the picture bytes start fresh in each group.
    struct Group {
        // Points into the parent's children. It stays valid because a group's children grow only
        // while that group is on top of the stack, when no deeper entry points into them.
        RtfNode* node = nullptr;
        int uc = 1;
        int font = -1;
        bool fontTable = false;
        bool picture = false;
        int skip = 0;
        // The first hex digit of a picture byte, waiting for its second; -1 when none waits.
        int nibble = -1;
        QByteArray pict;
        bool pictTooBig = false;
    };

    bool open()
    {
        // Pending 8-bit text is decoded in the outer group's font before the new group starts.
        flush();
        if (stack_.empty()) {
            Group g;
            g.node = root_;
            stack_.push_back(std::move(g));
            return true;
        }
        // The root is on the stack too, so at most kMaxGroupDepth groups, root included, are open
        // at once.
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
        // A picture group gets its data node at its end, after all its control words, and none
        // when its data is empty or over the size limit.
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
        // At kMaxPictureBytes (32 MiB) the bytes so far are thrown away and every further byte of
        // that group is ignored.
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
        // Raw line ends are not text in RTF, inside picture hex as well.
        if (c == '\r' || c == '\n')
            return;
        if (g.skip > 0) {
            --g.skip;
            return;
        }
        // Hex digits pair into bytes and anything else, spaces included, is passed over: "8 9"
        // gives 0x89.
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
        // A literal tab becomes the same \tab node the word would give.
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
        // A backslash followed by a non-letter is a control symbol of exactly that one character.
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
        // A minus counts only when a digit follows it; a bare "-" after the word leaves it without
        // a parameter.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(in_[pos_])) {
            hasParam = true;
            // "\fs99999999999" gives INT_MAX, and with a minus, -INT_MAX.
            value = std::min<long long>(value * 10 + (in_[pos_] - '0'), INT_MAX); // huge numbers saturate
            ++pos_;
        }
        // One space after the word delimits it and is not text.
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
            // \'hh needs two hex digits; otherwise nothing more is consumed and the characters
            // that follow are read as text.
            int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
            int lo = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0)
                return;
            pos_ += 2;
            // A \'hh counts as one fallback character.
            if (g.skip > 0) {
                --g.skip;
                return;
            }
            // Inside a picture only hex text and \bin carry data, so \'hh is ignored.
            if (g.picture)
                return;
            // The byte joins pending_ with raw 8-bit text, so \'82\'a0 reaches the decoder as one
            // two-byte sequence.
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
        // A backslash before a line end is a paragraph.
        case '\r': case '\n': addControl(RtfNode::control("par")); break;
        default:
            // Other printable symbols, \* among them, stay as one-character control nodes;
            // starred() depends on this.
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
        // \bin's bytes are consumed even while skipping, so binary data is never parsed as RTF.
        if (word == "bin") {
            // The data belongs to the word, whatever is skipped; never more than the bytes left.
            const qsizetype n = std::clamp<qsizetype>(hasParam ? param : 0, 0, in_.size() - pos_);
            // While skipping, \bin with its data counts as one fallback character.
            if (g.skip > 0)
                --g.skip;
            else if (g.picture)
                for (qsizetype i = 0; i < n; ++i)
                    pictByte(g, static_cast<unsigned char>(in_[pos_ + i]));
            // Outside a picture the bytes are dropped: the writer writes 7-bit RTF only.
            pos_ += n;
            return;
        }
        // Any other word also counts as one fallback character.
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
        // At the top level, \rtf1, \ansi, \ansicpg and the other code-page words set docCodePage_
        // and keep no node; \ansi leaves the default 1252.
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
        // These words become text themselves and keep no node.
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
        // Every word that reaches here, state words included, stays in the tree.
        addControl(hasParam ? RtfNode::control(word, param) : RtfNode::control(word));
    }

    static bool firstWordOfGroup(const Group& g)
    {
        // Called before the \pict node is added, so the children are still empty or only \*.
        const auto& ch = g.node->children;
        return ch.empty() || (ch.size() == 1 && ch[0].isControl("*"));
    }

    void addControl(RtfNode n)
    {
        // Pending 8-bit text goes in before the node, so the order in the file is kept.
        flush();
        stack_.back().node->children.push_back(std::move(n));
    }

    void appendText(const QString& s)
    {
        auto& ch = stack_.back().node->children;
        // Consecutive characters of a group merge into one text node.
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
        // The current font's code page, else the document's: after \f1 whose font table entry says
        // \fcharset238, the bytes decode as 1250.
        const int cp = fontCodePage_.value(font, docCodePage_);
        const QByteArray bytes = pending_;
        pending_.clear();
        appendText(decodeCodePage(bytes, cp));
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    RtfNode* root_ = nullptr;
    std::vector<Group> stack_;
    // Set when the root group closes; whatever follows is ignored.
    bool done_ = false;
    int docCodePage_ = 1252;
    // -1 until a \deff is read.
    int defaultFont_ = -1;
    // Keyed by font number, filled from the font table.
    QHash<int, int> fontCodePage_;
    QByteArray pending_;
};

} // namespace

bool read(const QByteArray& in, RtfNode& root, int& codePage, QString& error)
{
    Reader reader(in);
    return reader.run(root, codePage, error);
}

} // namespace rtf
