#pragma once
// Our own RTF document: the file as a tree of groups, control words, text and picture data. The tree
// keeps whatever we do not understand (unknown words, {\*...} destinations), so a load and a save lose
// nothing a word processor put there. Text is held decoded (UTF-16); the writer writes 7-bit RTF only.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

struct RtfNode {
    enum class Kind { Group, Control, Text, Data };
    Kind kind = Kind::Text;
    QByteArray word{};             // Control: the word without its backslash; a control symbol is one character
    bool hasParam = false;
    int param = 0;
    QString text{};                // Text
    bool filled = false;           // Text put in by a replacement: never searched again
    QByteArray data{};             // Data: the bytes of a picture
    std::vector<RtfNode> children{}; // Group

    static RtfNode group(std::vector<RtfNode> children = {});
    static RtfNode control(const QByteArray& word);
    static RtfNode control(const QByteArray& word, int param);
    static RtfNode textNode(const QString& text, bool filled = false);
    static RtfNode dataNode(const QByteArray& bytes);

    bool isControl(const char* w) const { return kind == Kind::Control && word == w; }
    // The word that names a group as a destination ("fonttbl", "pict", ...; after "\*" when starred).
    QByteArray destination() const;
    bool starred() const;

    // The replacement flag is not part of what a document is.
    bool operator==(const RtfNode& o) const;
};

// Page size and margins in twips.
struct RtfPageSetup {
    int paperWidth = 12240;
    int paperHeight = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
    bool operator==(const RtfPageSetup&) const = default;
};

struct RtfFindOptions {
    bool caseSensitive = false;
    bool wholeWord = false; // the match stands between characters that are not letters, digits or '_'
    bool all = false;       // false: the first occurrence only
};

struct RtfSaveOptions {
    // Written as the first control words, directly after "{\rtf1\", and nowhere else in the file.
    std::optional<RtfPageSetup> pageSetupFirst;
};

// A PNG picture ready to go into a document.
struct RtfPicture {
    QByteArray png;
    QSize pixels;
    QSize goalTwips; // the size it shows at

    // nullopt when the bytes are not a readable PNG. Without a size, the picture's own at 96 dpi.
    static std::optional<RtfPicture> fromPng(const QByteArray& png, QSize goalTwips = {});
    static std::optional<RtfPicture> fromImage(const QImage& image, QSize goalTwips = {});
};

enum class RtfPlace { Start, End };

class RtfDocument {
public:
    static constexpr int kMaxGroupDepth = 200;
    static constexpr qsizetype kMaxPictureBytes = 32 * 1024 * 1024;
    // Text width of A4 with 20 mm margins, the page the reports are printed on.
    static constexpr int kReportTextWidthTwips = 11906 - 2 * 1134;

    RtfDocument();

    // False with errorString() when the file cannot be read or is not RTF; the document is then empty.
    bool load(const QString& path);
    bool loadData(const QByteArray& rtf);
    // Written whole or not at all: a failed save leaves an existing file as it was.
    bool save(const QString& path, const RtfSaveOptions& options = {});
    QByteArray toRtf(const RtfSaveOptions& options = {}) const;
    void clear();
    QString errorString() const { return error_; }

    // No visible text but blanks, and no picture.
    bool isEmpty() const;
    // The text a reader sees: paragraphs and lines end with '\n', cells with '\t', a picture is U+FFFC.
    QString plainText() const;

    // Replaces visible text, also where a word processor split it across formatting groups; the value
    // takes the format of the first character it replaces. Line breaks in the value become \line, tabs
    // \tab. Only the document's own text is searched, never a value put in before. Returns the count.
    int replace(const QString& find, const QString& value, const RtfFindOptions& options = {});
    bool contains(const QString& find, const RtfFindOptions& options = {}) const;

    // Puts the picture in place of the first occurrence of `find`; false (and nothing changed) when absent.
    bool replaceWithPicture(const QString& find, const RtfPicture& picture, const RtfFindOptions& options = {});
    // Before the first visible content, or at the end of the document.
    void insertPicture(const RtfPicture& picture, RtfPlace place);

    // Paragraphs, character formats, tables and pictures; page size is the printer's business (rtf_pages.h).
    std::unique_ptr<QTextDocument> toTextDocument() const;
    // The file's own page words, RTF's defaults where it has none.
    RtfPageSetup pageSetup() const;

    int codePage() const { return codePage_; }
    const RtfNode& root() const { return root_; }
    bool operator==(const RtfDocument& o) const { return codePage_ == o.codePage_ && root_ == o.root_; }

private:
    struct Match;
    struct SearchIndex;
    const SearchIndex& searchIndex() const;
    std::vector<Match> findMatches(const QString& find, const RtfFindOptions& options) const;
    void applyMatch(const Match& m, std::vector<RtfNode> nodes);
    RtfNode pictureGroup(const RtfPicture& picture) const;

    RtfNode root_;
    int codePage_ = 1252;
    QString error_;
    mutable std::shared_ptr<const SearchIndex> index_; // shared by copies, dropped by the one that changes
};
