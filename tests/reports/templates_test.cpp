// The report templates in data/ against their placeholder lists: the names the report code fills are
// exactly the names each certificate carries, and every template prints as a tidy A4 certificate.
#include "platform/rtf_document.h"
#include "platform/rtf_pages.h"
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include "reports/report_fixture.h"
#include <gtest/gtest.h>

namespace {

const char* const kTemplates[] = {"rk_test_report", "rk_user_report", "rk_prod_report", "r7_test_report", "r7_user_report",
                                  "r7_prod_report", "th_prod_report", "th_user_report", "process"};

// The wizard's replacements, then the picture anchor it searches for last.
const QStringList& processFillOrder()
{
    static const QStringList o{"V$_USER", "V$_PROCESS_NAME", "V$_NOTES", "V$_PRINTING_DATE",
                               "V$_PERSON", "$_SER_NO", "V$_GRAPH"};
    return o;
}

QStringList fillOrderOf(const QString& name)
{
    if (name == "process")
        return processFillOrder();
    if (name.startsWith("th_"))
        return thermoFillOrder();
    return blockFillOrder();
}

QByteArray rawTemplate(const QString& name)
{
    QFile f(kData + name + ".rtf");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

RtfDocument loadedTemplate(const QString& name)
{
    RtfDocument d;
    EXPECT_TRUE(d.load(kData + name + ".rtf")) << name.toStdString() << ": " << d.errorString().toStdString();
    return d;
}

bool sevenBit(const QByteArray& b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// How much of the page's height carries print: pixel rows with anything but white paper.
int inkedRows(const QImage& img)
{
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) {
        int x = 0;
        while (x < img.width() && img.pixel(x, y) == qRgb(255, 255, 255))
            ++x;
        rows += x < img.width();
    }
    return rows;
}

bool hasTable(QTextDocument& doc)
{
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (qobject_cast<QTextTable*>(f))
            return true;
    return false;
}

// What the reports put in, with the awkward cases: several lines, Polish letters, a degree sign, a blank-padded value.
QString sampleValue(const QString& placeholder)
{
    static const struct {
        const char* pattern;
        const char* value;
    } samples[] = {
        {"^V\\$_USER$|^TH_USER$", "Heat Lab Ltd.\nCalibration Department\nul. Piotrkowska 1, 90-001 \u0141\u00F3d\u017A"},
        {"^V\\d_T\\d\\d_SERV$", " 37.5 \u00B0C"},
        {"PROCESS", "Sterilisation, batch 17"},
        {"NOTES", "Standard kept at 23 \u00B0C.\nChecked after transport."},
        {"DATE|_D\\d\\d_", "2026-12-16"},
        {"^V\\d_T\\d\\d_|^V\\$_T\\d\\d_", "121.5"},
        {"TIME", "01:30"},
        {"SER_NO", "trk0042"},
        {"VERSION", "2.18"},
        {"SLOPE", "1.001234"},
        {"INTERCEPT", "-0.12345"},
        {"_T[12]$", "80.25"},
        {"NAME|PERSON", "Zofia \u017Bak"},
    };
    for (const auto& s : samples)
        if (QRegularExpression(s.pattern).match(placeholder).hasMatch())
            return QString::fromUtf8(s.value);
    return "PT100-07";
}

QImage chartPicture()
{
    QImage img(510, 510, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(40, 470, 200, 120);
    p.drawLine(200, 120, 480, 120);
    p.setPen(Qt::black);
    p.drawRect(30, 20, 460, 460);
    return img;
}

// For a person to look at: TEVRALUX_KEEP_RENDERS=<folder> keeps each page as a PNG there.
void keepRenders(const RtfPages& pages, const QString& name)
{
    const QByteArray keep = qgetenv("TEVRALUX_KEEP_RENDERS");
    if (keep.isEmpty())
        return;
    for (int i = 0; i < pages.pageCount(); ++i)
        pages.renderPage(i, 80).save(QString::fromLocal8Bit(keep) + "/" + name + "-" + QString::number(i + 1) + ".png");
}

// Prints to a PDF and checks what a person would see: one or two A4 pages, not blank.
void expectTidyPages(const RtfDocument& doc, const QString& name)
{
    const RtfPages pages(doc);
    EXPECT_GE(pages.pageCount(), 1) << name.toStdString();
    EXPECT_LE(pages.pageCount(), 2) << name.toStdString();
    // A second page may hold little more than the signatures, but no page is blank.
    for (int i = 0; i < pages.pageCount(); ++i)
        EXPECT_GT(inkedRows(pages.renderPage(i, 40)), i == 0 ? 50 : 20) << name.toStdString() << " page " << i + 1;
    keepRenders(pages, name);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath(name + ".pdf"));
    ASSERT_TRUE(pages.print(printer)) << name.toStdString();
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    QFile pdf(dir.filePath(name + ".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), pages.pageCount()) << name.toStdString();
}

class ReportTemplateTest : public ::testing::TestWithParam<const char*> {
protected:
    QString name() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(ReportTemplateTest, IsPlainSevenBitRtfInCentralEuropeanCodePage)
{
    const QByteArray raw = rawTemplate(name());
    EXPECT_TRUE(raw.startsWith("{\\rtf1\\ansi\\ansicpg1250")) << raw.left(40).toStdString();
    EXPECT_TRUE(sevenBit(raw));
    for (const char* part : {"{\\fonttbl", "\\fcharset238", "Times New Roman;", "Arial;", "{\\colortbl", "\\paperw11906"})
        EXPECT_TRUE(raw.contains(part)) << part;
    EXPECT_EQ(loadedTemplate(name()).codePage(), 1250);
}

TEST_P(ReportTemplateTest, HoldsEveryListedPlaceholderOnceAndNoOther)
{
    const QStringList listed = placeholderList(name());
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(QStringList(listed).removeDuplicates(), 0);

    // The list is in the order the report fills, so a reader can follow the filler down the file.
    const QStringList order = fillOrderOf(name());
    qsizetype last = -1;
    for (const QString& p : listed) {
        const qsizetype at = order.indexOf(p);
        EXPECT_GT(at, last) << p.toStdString() << " is not a name this report fills, or out of order";
        last = std::max(last, at);
    }

    const RtfDocument doc = loadedTemplate(name());
    const QStringList found = placeholdersIn(doc.plainText());
    for (const QString& p : listed)
        EXPECT_EQ(found.count(p), 1) << p.toStdString();
    for (const QString& f : found)
        EXPECT_TRUE(listed.contains(f)) << f.toStdString() << " is in the template but not in its list";

    // The filler searches without case and inside words: a name it fills that this certificate does
    // not carry must not turn up anywhere in the text.
    for (const QString& p : order)
        EXPECT_EQ(doc.contains(p), listed.contains(p)) << p.toStdString();
}

TEST_P(ReportTemplateTest, SurvivesLoadSaveLoad)
{
    const RtfDocument doc = loadedTemplate(name());
    const QByteArray saved = doc.toRtf();
    EXPECT_TRUE(sevenBit(saved));
    RtfDocument again;
    ASSERT_TRUE(again.loadData(saved)) << again.errorString().toStdString();
    EXPECT_TRUE(again == doc);
    EXPECT_EQ(again.plainText(), doc.plainText());
}

TEST_P(ReportTemplateTest, PrintsAsATableOnOneOrTwoA4Pages)
{
    const RtfDocument doc = loadedTemplate(name());
    EXPECT_TRUE(hasTable(*doc.toTextDocument()));
    expectTidyPages(doc, name());
}

TEST_P(ReportTemplateTest, FilledWithEveryValueLeavesNoPlaceholder)
{
    RtfDocument doc = loadedTemplate(name());
    for (const QString& p : placeholderList(name())) {
        if (p == "V$_GRAPH")
            EXPECT_TRUE(doc.replaceWithPicture(p, *RtfPicture::fromImage(chartPicture())));
        else
            EXPECT_EQ(doc.replace(p, sampleValue(p)), 1) << p.toStdString();
    }
    const QString text = doc.plainText();
    EXPECT_EQ(placeholdersIn(text), QStringList());
    EXPECT_TRUE(text.contains("trk0042")) << "every certificate names the instrument";

    const QByteArray saved = doc.toRtf();
    EXPECT_TRUE(sevenBit(saved));
    RtfDocument again;
    ASSERT_TRUE(again.loadData(saved));
    EXPECT_EQ(again.plainText(), text);
    expectTidyPages(doc, name() + "-filled");
}

// A laboratory's certificate: every table closed on the right, and in each row one font and one size, so that
// labels and values stand on one baseline.
TEST_P(ReportTemplateTest, TablesAreClosedOnTheRightAndEachRowHasOneFont)
{
    const QString raw = QString::fromLatin1(rawTemplate(name())).remove('\r');
    static const QRegularExpression rowRe(QStringLiteral("\\\\trowd(.*?)\\\\row\\b"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellDefRe(QStringLiteral("((?:\\\\cl\\w+|\\\\brdr\\w+|\\s)*)\\\\cellx\\d+"));
    static const QRegularExpression fontRe(QStringLiteral("\\\\f(\\d+)(?![a-z])")), sizeRe(QStringLiteral("\\\\fs(\\d+)"));
    int rows = 0;
    for (const QRegularExpressionMatch& row : rowRe.globalMatch(raw)) {
        ++rows;
        const QString body = row.captured(1);
        QString lastCell;
        for (const QRegularExpressionMatch& def : cellDefRe.globalMatch(body))
            lastCell = def.captured(1);
        EXPECT_TRUE(lastCell.contains("\\clbrdrr")) << "row " << rows << ": " << body.left(120).toStdString();
        QSet<QString> fonts, sizes;
        const QString cells = body.mid(body.indexOf("\\pard"));
        for (const QRegularExpressionMatch& f : fontRe.globalMatch(cells))
            fonts << f.captured(1);
        for (const QRegularExpressionMatch& f : sizeRe.globalMatch(cells))
            sizes << f.captured(1);
        EXPECT_EQ(fonts.size(), 1) << "row " << rows << ": " << cells.left(160).toStdString();
        EXPECT_LE(sizes.size(), 1) << "row " << rows << ": " << cells.left(160).toStdString();
    }
    EXPECT_GT(rows, 0);
    // The contact lines speak for themselves, and the measured values' cells carry their own unit.
    const QStringList lines = loadedTemplate(name()).plainText().split(QRegularExpression("[\\n\\t]"));
    EXPECT_FALSE(lines.contains("User"));
    for (const QString& l : lines)
        EXPECT_FALSE(l.startsWith("Measured value") && l.contains(u'\u00B0')) << l.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Data, ReportTemplateTest, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// What belongs on which certificate: one block has no block-2 column, a check no calibration fields,
// a calibration no check fields, and the factory data only on the production certificate.
TEST(ReportTemplateContentTest, EachCertificateCarriesWhatBelongsOnIt)
{
    const QString nn = "(0[1-9]|1[0-6])";
    const struct {
        const char* name;
        QStringList required; // patterns, each with the number of names it must match
        QList<int> counts;
        const char* forbidden;
    } cases[] = {
        {"rk_test_report", {"^V\\$_T" + nn + "_SET$", "^V1_[TD]" + nn + "_TEST$", "^V1_STD_\\w+_TEST$"}, {16, 32, 4},
         "^V2_|^V\\d_[TD]\\d\\d_USER$|_CAL$|SLOPE|INTERCEPT|CAL[LP]_DATE|_SERV$|STDP|_SER$|TIME|^V\\d_T\\d\\d_SET"},
        {"r7_test_report", {"^V\\$_T" + nn + "_SET$", "^V[12]_[TD]" + nn + "_TEST$", "^V[12]_STD_\\w+_TEST$"}, {16, 64, 8},
         "^V\\d_[TD]\\d\\d_USER$|_CAL$|SLOPE|INTERCEPT|CAL[LP]_DATE|_SERV$|STDP|_SER$|TIME|^V\\d_T\\d\\d_SET"},
        {"rk_user_report", {"^V1_T" + nn + "_(SET|USER)$", "^V1_D" + nn + "_USER$", "^V1_STD_\\w+_CAL$"}, {32, 16, 4},
         "^V2_|_TEST$|SLOPE|INTERCEPT|CAL[LP]_DATE|_SERV$|STDP|_SER$|TIME|^V\\$_T\\d"},
        {"r7_user_report", {"^V[12]_T" + nn + "_(SET|USER)$", "^V[12]_D" + nn + "_USER$", "^V[12]_STD_\\w+_CAL$"},
         {64, 32, 8}, "_TEST$|SLOPE|INTERCEPT|CAL[LP]_DATE|_SERV$|STDP|_SER$|TIME|^V\\$_T\\d"},
        {"rk_prod_report",
         {"^V\\$_T(IME)?" + nn + "_SET$", "^V1_T" + nn + "_SERV$", "^V1_(SLOPE|INTERCEPT|CALL_DATE|CALP_DATE|STD_ID_SER|STDP_ID)$"},
         {32, 16, 6}, "^V2_|_TEST$|_CAL$|^V1_T\\d\\d_SET$"},
        {"r7_prod_report",
         {"^V\\$_T(IME)?" + nn + "_SET$", "^V[12]_T" + nn + "_SERV$", "^V[12]_(SLOPE|INTERCEPT|CALL_DATE|CALP_DATE|STD_ID_SER|STDP_ID)$"},
         {32, 32, 12}, "_TEST$|_CAL$|^V[12]_T\\d\\d_SET$"},
    };
    for (const auto& c : cases) {
        const QStringList listed = placeholderList(c.name);
        for (qsizetype i = 0; i < c.required.size(); ++i)
            EXPECT_EQ(listed.filter(QRegularExpression(c.required[i])).size(), c.counts[i])
                << c.name << ": " << c.required[i].toStdString();
        EXPECT_EQ(listed.filter(QRegularExpression(c.forbidden)), QStringList()) << c.name;
        for (const char* identity : {"$_SER_NO", "$_VERSION", "V$_PROD_DATE", "V$_PRINTING_DATE", "V$_NAME", "V$_USER"})
            EXPECT_TRUE(listed.contains(identity)) << c.name << ": " << identity;
    }
    // Both thermometer certificates carry the whole thermometer record; the process report its anchor.
    EXPECT_EQ(placeholderList("th_prod_report"), thermoFillOrder());
    EXPECT_EQ(placeholderList("th_user_report"), thermoFillOrder());
    EXPECT_EQ(placeholderList("process"), processFillOrder());
}

} // namespace
