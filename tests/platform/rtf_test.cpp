/*
 * Tests loading RTF into RtfDocument, its node tree and 7-bit writer, placeholder replacement and
 * picture insertion, conversion to QTextDocument, and pagination and printing through RtfPages.
 * Most tests load text with `loaded` or the certificate fixture, change the document, then save it
 * with toRtf and load it again to check that nothing was lost. RtfPages takes a document and lays
 * it out on A4 with 20 mm margins for rendering and printing. The last test mutates shipped files
 * at random and requires that loading, replacing, saving and laying out keep working.
 */
#include "platform/rtf_document.h"
#include "platform/rtf_pages.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// The data folder macro is joined to the literal at compile time; the fixtures live beside it
// under tests.
const QString kFixtures = QStringLiteral(TEVRALUX_DATA_DIR "/../tests/fixtures/rtf/");

// Uses EXPECT rather than ASSERT so that a failed load still returns a document and the test can
// go on, with the parser's error printed.
RtfDocument loaded(const QByteArray& rtf)
{
    RtfDocument d;
    EXPECT_TRUE(d.loadData(rtf)) << d.errorString().toStdString();
    return d;
}

RtfDocument certificate()
{
    RtfDocument d;
    EXPECT_TRUE(d.load(kFixtures + "certificate.rtf")) << d.errorString().toStdString();
    return d;
}

// Casts to unsigned char because a plain char may be signed, and then a byte of 0x80 or above
// would be negative and slip under the bound.
bool sevenBit(const QByteArray& b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The red square covers the middle half in each direction. For 40 by 20 that is a 20 by 10 block
// at (10, 5).
QImage testImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), Qt::red);
    return img;
}

// Counts every pixel that is not pure white, so both the red square and anything a renderer draws
// count as ink.
int inkPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// Walks depth first and visits children in order, so it returns the first matching group, at any
// depth. The pointer is into `g` and is valid only while that document lives.
const RtfNode* findGroup(const RtfNode& g, const QByteArray& destination)
{
    for (const RtfNode& c : g.children) {
        if (c.kind != RtfNode::Kind::Group)
            continue;
        if (c.destination() == destination)
            return &c;
        if (const RtfNode* inner = findGroup(c, destination))
            return inner;
    }
    return nullptr;
}

TEST(RtfDocumentTest, WordProcessorFileSurvivesLoadSaveLoadAndIsWrittenAsSevenBitRtf)
{
    const RtfDocument first = certificate();
    const QByteArray saved = first.toRtf();
    // The writer always declares code page 1250 at the start, whatever the input said.
    EXPECT_TRUE(saved.startsWith("{\\rtf1\\ansi\\ansicpg1250")) << saved.left(40).toStdString();
    EXPECT_TRUE(sevenBit(saved));
    // What we do not understand goes out as it came in.
    EXPECT_TRUE(saved.contains("{\\*\\mydest kept {\\b as is}}"));
    EXPECT_TRUE(saved.contains("\\foobar12"));
    EXPECT_TRUE(saved.contains("{\\*\\panose 020b0604020202020204}"));
    const RtfDocument second = loaded(saved);
    // Comparing the loaded trees, then the bytes, shows that a second save writes exactly what the
    // first wrote.
    EXPECT_TRUE(second == first);
    EXPECT_EQ(second.toRtf(), saved);
    // Page sizes are in twips (1/1440 inch). 1417 twips is about 25 mm.
    EXPECT_EQ(first.pageSetup(), (RtfPageSetup{11906, 16838, 1417, 1417, 1417, 1417}));
    // Hidden destinations are not text.
    EXPECT_FALSE(first.plainText().contains("kept"));
    EXPECT_FALSE(first.plainText().contains("Hand Writer"));
}

TEST(RtfDocumentTest, EightBitCharactersFollowTheFontCharsetAndTheDocumentCodePage)
{
    // The fixture's eight-bit text decodes to Polish letters.
    EXPECT_TRUE(certificate().plainText().contains(QString::fromUtf8("Zażółć gęślą jaźń ¹\n")));
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1250 \\'b9\\'9c}", "ąś"},                                    // document code page
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 A;}}\\f0 \\'b9}", "ą"},                   // font charset
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 A;}}\\f0 \\'b9}", "¹"},        // Western font
        {"{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset204 A;}}{\\f1 \\'e1}\\'e1}", "бá"},           // Cyrillic, group-scoped
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset238 A;}{\\f1\\fcharset204 B;}}\\f0\\'b9\\f1\\'e1}", "ąб"}, // font changes
        {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\u261?\\u-3913?}", "café ą\xef\x82\xb7"},       // \u, negative too
        {"{\\rtf1\\uc2 \\u261xyA{\\uc0\\u263 B}\\u322\\'b9xC}", "ąAćBłC"},                      // \ucN skipping
        {"{\\rtf1 a\\~b\\{\\}\\\\ \\emdash\\tab x}", "a\xc2\xa0" "b{}\\ \xe2\x80\x94\tx"},
    };
    for (const Case& c : cases) {
        const RtfDocument d = loaded(c.rtf);
        EXPECT_EQ(d.plainText(), QString::fromUtf8(c.text)) << c.rtf;
        // Whatever came in as 8-bit or \u comes back from our own 7-bit file as the same text.
        const QByteArray saved = d.toRtf();
        EXPECT_TRUE(sevenBit(saved)) << saved.toStdString();
        EXPECT_EQ(loaded(saved).plainText(), d.plainText()) << saved.toStdString();
    }
}

TEST(RtfDocumentTest, NonAsciiIsWrittenAsUnicodeWithAsManyFallbacksAsTheGroupAsks)
{
    RtfDocument d = loaded("{\\rtf1 A {\\uc2 B} C}");
    d.replace("A", QString::fromUtf8("żółw"));
    d.replace("B", QString::fromUtf8("€"));
    d.replace("C", QString::fromUtf8("\xf0\x9f\x99\x82")); // outside the BMP: a surrogate pair
    const QByteArray out = d.toRtf();
    EXPECT_TRUE(out.contains("\\u380z\\u243o\\u322?w")) << out.toStdString();
    EXPECT_TRUE(out.contains("{\\uc2\\u8364??}")) << out.toStdString();
    // U+1F642 is written as the pair D83D DE42. As signed 16-bit numbers these are -10179 and
    // -8638.
    EXPECT_TRUE(out.contains("\\u-10179?\\u-8638?")) << out.toStdString();
    EXPECT_EQ(loaded(out).plainText(), QString::fromUtf8("żółw € \xf0\x9f\x99\x82"));
}

TEST(RtfDocumentTest, ReadingIsBoundedAndRefusesWhatIsNotRtf)
{
    // \bin takes no more than the bytes that are left.
    RtfDocument bin = loaded("{\\rtf1{\\pict\\pngblip\\bin99999 ABC}}");
    const RtfNode* pict = findGroup(bin.root(), "pict");
    ASSERT_NE(pict, nullptr);
    EXPECT_EQ(pict->children.back().data, QByteArray("ABC}}"));
    // Binary picture data is written as hex and reads back the same.
    static const char withBin[] = "{\\rtf1{\\pict\\pngblip\\bin3 \x00\xff}z}after}";
    RtfDocument exact = loaded(QByteArray(withBin, sizeof withBin - 1));
    const QByteArray saved = exact.toRtf();
    EXPECT_FALSE(saved.contains("\\bin"));
    // 7d is the '}' taken as binary data. Written as hex, it cannot be read back as a brace.
    EXPECT_TRUE(saved.contains("00ff7d")) << saved.toStdString();
    EXPECT_TRUE(loaded(saved) == exact);
    // A picture appears in the text as U+FFFC, the object replacement character.
    EXPECT_EQ(exact.plainText(), QChar(0xFFFC) + QString("after"));
    // \bin outside a picture: the bytes are passed over, never read as text.
    EXPECT_EQ(loaded("{\\rtf1 a{\\*\\x\\bin2 {{}b}").plainText(), "ab");

    // Nesting up to the bound reads; one more is refused.
    const auto nested = [](int depth) {
        // The outer rtf1 group counts as one level, so nested(n) is n groups deep in all.
        return "{\\rtf1" + QByteArray(depth - 1, '{') + "x" + QByteArray(depth - 1, '}') + "}";
    };
    EXPECT_EQ(loaded(nested(RtfDocument::kMaxGroupDepth)).plainText(), "x");
    RtfDocument deep;
    EXPECT_FALSE(deep.loadData(nested(RtfDocument::kMaxGroupDepth + 1)));
    EXPECT_FALSE(deep.errorString().isEmpty());

    EXPECT_FALSE(deep.loadData("plain text"));
    EXPECT_FALSE(deep.load(kFixtures + "no-such-file.rtf"));
    // A file cut short still gives what it holds.
    EXPECT_EQ(loaded("{\\rtf1{\\b bold").plainText(), "bold");
}

TEST(RtfDocumentTest, PlaceholderSplitAcrossGroupsTakesTheFormatOfItsFirstCharacter)
{
    RtfDocument d = certificate();
    // The placeholder is split over groups in the fixture, and replace returns the number of
    // places changed.
    EXPECT_EQ(d.replace("V$_SER_NO", "12345"), 1);
    EXPECT_EQ(d.replace("V1_SLOPE", "1.0023"), 1); // the first of two, found without case
    const QString text = d.plainText();
    EXPECT_TRUE(text.contains("Serial: 12345\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Slope: 1.0023, again v1_slope\n")) << text.toStdString();
    const QByteArray out = d.toRtf();
    // The whole value goes in the group of the first character. The group that held the rest keeps
    // its formatting words and is left empty.
    EXPECT_TRUE(out.contains("{\\b 12345}{\\b\\i}")) << out.toStdString();
    EXPECT_TRUE(out.contains("{\\rtlch\\fcs1\\ltrch\\fcs0 1.0023}")) << out.toStdString();
}

TEST(RtfDocumentTest, ReplaceOptionsAndValues)
{
    // As the rows show, the three flags select, in order, case sensitivity, whole words only and
    // every match instead of the first.
    struct Case {
        const char* find;
        const char* value;
        RtfFindOptions options;
        int count;
        const char* text;
    } cases[] = {
        {"tag", "X", {}, 1, "X TAG tagged\n"},                                      // first only, no case
        {"tag", "X", {false, false, true}, 3, "X X Xged\n"},                        // all, inside words too
        {"tag", "X", {true, false, true}, 2, "X TAG Xged\n"},                       // case-sensitive
        {"tag", "X", {false, true, true}, 2, "X X tagged\n"},                       // whole words
        {"TAG", "", {}, 1, " TAG tagged\n"},                                        // empty value: removed
        {"tag", "a\r\nb\nc\td", {}, 1, "a\nb\nc\td TAG tagged\n"},                  // breaks become \line
        {"missing", "X", {}, 0, "tag TAG tagged\n"},
        {"g T", "X", {}, 1, "taXAG tagged\n"},
    };
    for (const Case& c : cases) {
        RtfDocument d = loaded("{\\rtf1 tag {\\b TAG} tagged\\par}");
        EXPECT_EQ(d.replace(c.find, c.value, c.options), c.count) << c.find << " -> " << c.value;
        EXPECT_EQ(d.plainText(), QString(c.text)) << c.find << " -> " << c.value;
    }
    RtfDocument lines = loaded("{\\rtf1 NOTES\\par}");
    lines.replace("NOTES", "one\r\ntwo");
    // A CR LF pair becomes one \line, not two.
    EXPECT_TRUE(lines.toRtf().contains("one\\line two\\par")) << lines.toRtf().toStdString();

    // A value is never searched again: a later placeholder inside it stays as the user typed it.
    RtfDocument d = loaded("{\\rtf1 V1_NOTES and V1_SLOPE\\par}");
    // The value holds the text of a later placeholder, but the search goes on after the inserted
    // value, so that text is never matched.
    EXPECT_EQ(d.replace("V1_NOTES", "see V1_SLOPE"), 1);
    EXPECT_EQ(d.replace("V1_SLOPE", "1.5"), 1);
    EXPECT_EQ(d.replace("V1_SLOPE", "2.5"), 0);
    EXPECT_EQ(d.plainText(), "see V1_SLOPE and 1.5\n");
    EXPECT_FALSE(d.contains("V1_SLOPE"));
    // Text never matches across a paragraph end or a hidden destination.
    RtfDocument split = loaded("{\\rtf1 AB\\par CD{\\*\\x EF}GH}");
    // "BC" crosses the paragraph end and "DE" reaches into the hidden group, so neither matches.
    // "DG" matches because the hidden group is not text, which makes the total 1.
    EXPECT_EQ(split.replace("BC", "x") + split.replace("DE", "x") + split.replace("DG", "x"), 1);
    EXPECT_EQ(split.plainText(), "AB\nCxH");
}

TEST(RtfDocumentTest, PageSetupGoesFirstAndOnlyOnce)
{
    const RtfPageSetup a4{11907, 16840, 1418, 838, 1134, 1134};
    const QByteArray expected = "{\\rtf1\\paperw11907\\paperh16840\\margl1418\\margr838\\margt1134\\margb1134\\ansi";
    // Fixes the length of the page words, without the opening brace and \ansi, at 63 bytes.
    ASSERT_EQ(QByteArray("paperw11907\\paperh16840\\margl1418\\margr838\\margt1134\\margb1134\\").size(), 63);
    // One document already has page words of its own and one has none. Both must come out with
    // exactly one set, placed first.
    for (const RtfDocument& d : {certificate(), loaded("{\\rtf1 x}")}) {
        const QByteArray once = d.toRtf({a4});
        EXPECT_TRUE(once.startsWith(expected)) << once.left(100).toStdString();
        EXPECT_EQ(once.count("\\paperw"), 1);
        // Saving the saved report again keeps one set of page words.
        const QByteArray twice = loaded(once).toRtf({a4});
        EXPECT_EQ(twice, once);
        EXPECT_EQ(loaded(once).pageSetup(), a4);
    }

    QTemporaryDir dir;
    RtfDocument d = certificate();
    // A save into a folder that does not exist fails and leaves a reason in errorString.
    EXPECT_FALSE(d.save(dir.filePath("no/such/folder/report.rtf")));
    EXPECT_FALSE(d.errorString().isEmpty());
    ASSERT_TRUE(d.save(dir.filePath("report.rtf"), {a4}));
    QFile f(dir.filePath("report.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(expected));
}

TEST(RtfDocumentTest, PictureGoesInAtThePlaceholderOrTheStartAndReadsBack)
{
    const auto picture = RtfPicture::fromImage(testImage(40, 20));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, QSize(40, 20));
    // The goal size takes 15 twips per pixel (1440 / 96): 40 by 20 pixels gives 600 by 300 twips.
    EXPECT_EQ(picture->goalTwips, QSize(600, 300));
    EXPECT_FALSE(RtfPicture::fromPng("not a png"));

    RtfDocument d = loaded("{\\rtf1 Chart: {\\b V$_}GRAPH end\\par}");
    EXPECT_FALSE(d.replaceWithPicture("V$_NOTHING", *picture));
    // Found without regard to case even though the placeholder is split by a bold group; the
    // picture lands in that group, as the expected output shows.
    ASSERT_TRUE(d.replaceWithPicture("v$_graph", *picture));
    EXPECT_EQ(d.plainText(), QString("Chart: ") + QChar(0xFFFC) + " end\n");
    const QByteArray out = d.toRtf();
    EXPECT_TRUE(sevenBit(out));
    EXPECT_FALSE(out.contains("\\bin"));
    // The hex data starts with the PNG signature, and there is a line break after the picture
    // words.
    EXPECT_TRUE(out.contains("{\\b{\\pict\\picw40\\pich20\\picwgoal600\\pichgoal300\\pngblip\r\n89504e47"))
        << out.toStdString();
    const RtfDocument reread = loaded(out);
    const RtfNode* pict = findGroup(reread.root(), "pict");
    ASSERT_NE(pict, nullptr);
    // The data read back is the PNG bytes themselves, decoded from the hex.
    EXPECT_EQ(pict->children.back().data, picture->png);

    // A chart wider than the text is made to fit it, keeping its shape.
    RtfDocument wide = loaded("{\\rtf1 {\\qc Title}\\par}");
    wide.insertPicture(*RtfPicture::fromImage(testImage(2000, 1000)), RtfPlace::Start);
    EXPECT_EQ(wide.plainText(), QString(QChar(0xFFFC)) + "Title\n");
    const QByteArray wideOut = wide.toRtf();
    // Scaled down to fit the text width; 4819 is half of 9638, rounded down, which keeps the 2:1
    // shape.
    EXPECT_TRUE(wideOut.contains("\\picwgoal9638\\pichgoal4819")) << wideOut.left(200).toStdString();
    wide.insertPicture(*picture, RtfPlace::End);
    // RtfPlace::End puts the picture after the final paragraph break.
    EXPECT_TRUE(wide.plainText().endsWith(QString("\n") + QChar(0xFFFC)));
}

TEST(RtfTextDocumentTest, ParagraphsFormatsTablesAndPicturesConvert)
{
    QByteArray png;
    {
        const auto p = RtfPicture::fromImage(testImage(8, 4));
        ASSERT_TRUE(p);
        png = p->png.toHex();
    }
    // \fs counts half points, so \fs28 is 14 pt, and \li720 twips is 36 pt. The cells end at 1440
    // and 4320 twips, which is 1 and 2 inches wide. \picwgoal1200 twips is 80 px at 15 twips a
    // pixel.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\pard\\qc\\f1\\fs28\\b\\cf1 Title\\par"
                           "\\pard\\plain\\li720 {\\i slanted} plain\\par"
                           "\\trowd\\cellx1440\\cellx4320\\pard\\intbl a\\cell b\\cell\\row"
                           "\\trowd\\cellx1440\\cellx4320\\pard\\intbl c\\cell d\\cell\\row"
                           "\\pard {\\pict\\pngblip\\picwgoal1200\\pichgoal600 " + png + "}"
                           "{\\pict\\wmetafile8\\picw2540\\pich1270 0100}\\par}";
    const auto doc = loaded(rtf).toTextDocument();

    QTextBlock title = doc->begin();
    EXPECT_EQ(title.text(), "Title");
    EXPECT_EQ(title.blockFormat().alignment(), Qt::AlignHCenter);
    const QTextCharFormat tf = title.begin().fragment().charFormat();
    EXPECT_EQ(tf.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(tf.fontPointSize(), 14);
    EXPECT_EQ(tf.fontWeight(), QFont::Bold);
    EXPECT_EQ(tf.foreground().color(), QColor(255, 0, 0));

    const QTextBlock second = title.next();
    EXPECT_EQ(second.text(), "slanted plain");
    EXPECT_EQ(second.blockFormat().leftMargin(), 36);
    EXPECT_TRUE(second.begin().fragment().charFormat().fontItalic());
    EXPECT_EQ(second.begin().fragment().charFormat().fontWeight(), QFont::Normal);

    QTextTable* table = nullptr;
    for (QTextFrame* f : doc->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(f);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), "d");
    // Cells a word processor merged are one cell.
    const auto merged = loaded("{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000"
                               "\\intbl wide\\cell\\cell tall\\cell\\row"
                               "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\intbl a\\cell b\\cell\\cell\\row}")
                            .toTextDocument();
    QTextTable* mergedTable = qobject_cast<QTextTable*>(merged->rootFrame()->childFrames().value(0));
    ASSERT_NE(mergedTable, nullptr);
    EXPECT_EQ(mergedTable->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(mergedTable->cellAt(0, 2).rowSpan(), 2);
    // Merging must not leave an empty block behind the text of the first cell.
    EXPECT_EQ(mergedTable->cellAt(0, 0).lastCursorPosition().block().text(), "wide"); // no empty line added
    EXPECT_EQ(mergedTable->cellAt(0, 2).lastCursorPosition().block().text(), "tall");
    EXPECT_EQ(mergedTable->cellAt(1, 1).firstCursorPosition().block().text(), "b");

    const auto widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    // Tables and pictures are measured in 1/96 inch, as Qt lays them out.
    EXPECT_EQ(widths[0].rawValue(), 96);
    EXPECT_EQ(widths[1].rawValue(), 192);

    std::vector<QTextImageFormat> images;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.push_back(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width(), 80);
    EXPECT_EQ(images[0].height(), 40);
    const QImage shown = doc->resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(8, 4));
    // A metafile shows as a frame of its size (2540 x 1270 hundredths of a millimetre).
    EXPECT_NEAR(images[1].width(), 96, 0.01);
    EXPECT_NEAR(images[1].height(), 48, 0.01);
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>().isNull());
}

TEST(RtfTextDocumentTest, PngJpegAndBitmapsShowAsImagesAndAnUnreadablePictureAsAFrame)
{
    const QImage source = testImage(6, 4);
    const auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        source.save(&buf, format);
        return bytes;
    };
    // 6 pixels at 3 bytes each use 18 bytes of a row, and the last two bytes of the 20 are
    // padding.
    QByteArray ddb; // 24 bits a pixel, rows of 20 bytes, top row first
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            ddb.append(char(x < 18 ? 0x40 : 0));
    struct Case {
        QByteArray words;
        QByteArray data;
        QSize pixels; // an invalid size: shown as a frame
    } cases[] = {
        {"\\pngblip", encoded("png"), {6, 4}},
        {"\\jpegblip", encoded("jpeg"), {6, 4}},
        {"\\dibitmap0", encoded("bmp").mid(14), {6, 4}},
        {"\\wbitmap0\\picw6\\pich4\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes20", ddb, {6, 4}},
        {"\\pngblip", "broken", {}},
        {"\\emfblip", "0100", {}},
    };
    for (const Case& c : cases) {
        // The data is written as hex, so every case goes through the text form of picture data.
        const QByteArray rtf = "{\\rtf1 {\\pict" + c.words + "\\picwgoal600\\pichgoal400 " + c.data.toHex() + "}}";
        const auto doc = loaded(rtf).toTextDocument();
        const QTextFragment f = doc->begin().begin().fragment();
        ASSERT_TRUE(f.isValid() && f.charFormat().isImageFormat()) << c.words.toStdString();
        const QImage shown = doc->resource(QTextDocument::ImageResource, QUrl(f.charFormat().toImageFormat().name()))
                                 .value<QImage>();
        EXPECT_FALSE(shown.isNull()) << c.words.toStdString();
        if (c.pixels.isValid())
            EXPECT_EQ(shown.size(), c.pixels) << c.words.toStdString();
        else
            EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(255, 255, 255))
                << c.words.toStdString(); // inside the frame
        // 600 twips at 15 twips a pixel is 40 px, whether or not the picture could be decoded.
        EXPECT_EQ(f.charFormat().toImageFormat().width(), 40); // 600 twips
    }

    // A word processor writes each picture twice, the second for older readers; a field shows its result.
    const RtfDocument twice = loaded("{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + encoded("png").toHex()
                                     + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}"
                                       " {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}");
    EXPECT_EQ(twice.plainText(), QChar(0xFFFC) + QString(" link"));
    EXPECT_EQ(twice.toTextDocument()->toPlainText(), QChar(0xFFFC) + QString(" link"));
}

TEST(RtfPagesTest, PrintsToPdfRendersPagesAndCountsNoPageForAnEmptyDocument)
{
    RtfDocument d = certificate();
    d.insertPicture(*RtfPicture::fromImage(testImage(300, 200)), RtfPlace::End);
    RtfPages pages(d);
    ASSERT_EQ(pages.pageCount(), 1);
    // Renders at 50 dots per inch.
    const QImage page = pages.renderPage(0, 50);
    // For a person to look at: TEVRALUX_KEEP_RENDERS=<folder> keeps the page as a PNG there.
    if (const QByteArray keep = qgetenv("TEVRALUX_KEEP_RENDERS"); !keep.isEmpty())
        pages.renderPage(0, 100).save(QString::fromLocal8Bit(keep) + "/rtf_certificate_page1.png");
    // A4 at 50 dpi: 210 mm gives 413.4 and 297 mm gives 584.7, which come out as 414 by 585.
    EXPECT_EQ(page.size(), QSize(414, 585)); // A4 at 50 dpi
    EXPECT_GT(inkPixels(page), 500);
    // The 20 mm margins stay white.
    EXPECT_EQ(inkPixels(page.copy(0, 0, page.width(), 35)), 0);
    EXPECT_EQ(inkPixels(page.copy(0, 0, 35, page.height())), 0);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath("report.pdf"));
    printer.setDocName("t_12345");
    ASSERT_TRUE(pages.print(printer));
    QFile pdf(dir.filePath("report.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    // Printing sets the printer's layout to A4 with 20 mm margins on every side.
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));

    QPrinter unwritable(QPrinter::HighResolution);
    unwritable.setOutputFileName(dir.filePath("no/such/folder/report.pdf"));
    EXPECT_FALSE(pages.print(unwritable));

    // Long text runs onto further pages; a page range and copies print what the dialog asked for.
    QByteArray longText = "{\\rtf1 ";
    // 120 one-line paragraphs fill three pages at the reports' page size.
    for (int i = 0; i < 120; ++i)
        longText += "Line " + QByteArray::number(i) + "\\par ";
    const RtfPages three(loaded(longText + "}"));
    EXPECT_EQ(three.pageCount(), 3);
    struct Job {
        int from, to, copies;
        int pages;
    } jobs[] = {{0, 0, 1, 3}, {2, 3, 1, 2}, {2, 3, 2, 4}, {3, 9, 1, 1}};
    for (const Job& j : jobs) {
        QPrinter range(QPrinter::HighResolution);
        range.setOutputFileName(dir.filePath("range.pdf"));
        if (j.from > 0) {
            range.setPrintRange(QPrinter::PageRange);
            range.setFromTo(j.from, j.to);
        }
        range.setCopyCount(j.copies);
        ASSERT_TRUE(three.print(range));
        QFile out(dir.filePath("range.pdf"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // Counts the page objects in the PDF the printer wrote.
        EXPECT_EQ(out.readAll().count("/Type /Page\n"), j.pages) << j.from << "-" << j.to << " x" << j.copies;
    }

    // Empty paragraphs and a hidden group make no page, and rendering page 0 of such a document
    // draws nothing.
    for (const char* empty : {"{\\rtf1}", "{\\rtf1 \\par \\par {\\*\\x y}}"}) {
        RtfPages none(loaded(empty));
        EXPECT_EQ(none.pageCount(), 0) << empty;
        EXPECT_EQ(inkPixels(none.renderPage(0, 20)), 0);
    }
    EXPECT_EQ(RtfPages(RtfDocument()).pageCount(), 0);

    // The file's own page, for whoever wants it rather than the reports' page.
    const QPageLayout own = RtfPages::pageLayoutOf(certificate().pageSetup());
    EXPECT_EQ(own.pageSize().id(), QPageSize::A4);
    // The fixture's 1417 twip margin is 1417 / 20 = 70.85 points.
    EXPECT_NEAR(own.margins(QPageLayout::Point).left(), 70.85, 0.01);
}

TEST(RtfDocumentTest, MutatedDocumentsNeitherCrashNorTripTheSanitizers)
{
    QFile f(kFixtures + "certificate.rtf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Seeds one document with three kinds of picture so that the picture decoders get mutated
    // input as well.
    QByteArray picture = "{\\rtf1 {\\pict\\pngblip\\picw4\\pich4 " + RtfPicture::fromImage(testImage(4, 4))->png.toHex()
        + "}{\\pict\\dibitmap0 28000000040000000400000001001800000000000000000000000000000000000000000000}"
          "{\\pict\\wbitmap0\\picw2\\pich2\\wbmbitspixel24\\wbmwidthbytes8 00112233445566770011223344556677}}";
    std::vector<QByteArray> seeds{f.readAll(), picture};
    // The nine templates the program ships: what the reader meets first when a user edits one.
    const QStringList templates = QDir(TEVRALUX_DATA_DIR).entryList({"*.rtf"}, QDir::Files, QDir::Name);
    // The shipped templates are sorted by name, so the seeds, and with them every round, come in a
    // fixed order.
    EXPECT_EQ(templates.size(), 9);
    for (const QString& name : templates) {
        QFile t(QDir(TEVRALUX_DATA_DIR).filePath(name));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly)) << name.toStdString();
        seeds.push_back(t.readAll());
    }
    // The tokens aim at the parser's bounds: huge or negative numbers, stray braces and escapes,
    // \bin lengths past the end, and table words out of order.
    const QByteArray tokens[] = {"{", "}", "\\", "\\'", "\\u-", "\\uc9", "\\bin999999999 ", "\\fs99999999999999",
                                 "\\cellx-2147483648", "\\trowd", "\\cell", "\\row", "\\intbl", "\\pict",
                                 "\\picwgoal2147483647", "\\*", "\\par", "\\f-5", "\\'ff\\'fe", "\\u65535 "};
    // A fixed seed makes every run mutate the same way, so a failing round can be repeated.
    QRandomGenerator rng(20261216);
    // The image readers complain about every broken picture; that noise is expected here.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // 40 rounds for each seed, taking the seeds in turn.
    for (int round = 0; round < 40 * int(seeds.size()); ++round) {
        QByteArray b = seeds[size_t(round) % seeds.size()];
        const int edits = 1 + int(rng.bounded(8));
        for (int e = 0; e < edits && !b.isEmpty(); ++e) {
            const int at = int(rng.bounded(b.size()));
            // Each edit either overwrites a byte, cuts the rest off, inserts a token or deletes up
            // to 15 bytes. Stopping on an empty buffer keeps `bounded` away from zero.
            switch (rng.bounded(4)) {
            case 0: b[at] = char(rng.bounded(256)); break;
            case 1: b.truncate(at); break;
            case 2: b.insert(at, tokens[rng.bounded(int(std::size(tokens)))]); break;
            case 3: b.remove(at, int(rng.bounded(16))); break;
            }
        }
        RtfDocument d;
        // Input the loader refuses is skipped: only loaded documents must round-trip.
        if (!d.loadData(b))
            continue;
        // Replaces every match, with a line break in the value, to exercise the replace path on
        // damaged trees.
        d.replace("V1_SLOPE", "1\n2", {false, false, true});
        // Whatever the mutation left, the saved form must load again and give the same text.
        const RtfDocument again = loaded(d.toRtf());
        EXPECT_EQ(again.plainText(), d.plainText()) << "round " << round;
        // Layout is the slow path, so every twentieth round paginates and the others only convert
        // to a text document.
        if (round % 20 == 0)
            RtfPages(d).pageCount();
        else
            d.toTextDocument();
    }
    qInstallMessageHandler(previous);
}

} // namespace
