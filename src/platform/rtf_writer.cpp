// The RTF writer: a document's tree back into 7-bit RTF.
#include "platform/rtf_internal.h"
#include <algorithm>

namespace rtf {
namespace {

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
            // When the page words were written up front, the same words among the root's controls
            // are skipped so each appears once.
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

    // Appends backslash, word and optional decimal parameter, e.g. ("paperw", true, 12240) gives
    // \paperw12240; a following printable character gets a separating space only when isLetter
    // holds for the word's first character.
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
            // Lines break only before a group past 200 characters, after a \par past 80, and
            // around data, never inside a word or text run.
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
            // Each byte becomes two lowercase hex digits, 64 bytes (128 digits) to a line, with a
            // line break before and after the block.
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

    // Decomposition splits an accented letter into base and mark, so é gives e; anything whose
    // first unit is not ASCII A-Z or a-z gives '?'.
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

} // namespace

QByteArray write(const RtfNode& root, int codePage, const RtfSaveOptions& options)
{
    Writer w;
    w.document(root, codePage, options);
    return w.out;
}

} // namespace rtf
