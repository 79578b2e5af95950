// The process report wizard in the whole program: which chart and serial number a report takes, every
// placeholder of process.rtf filled, the chart's picture at its anchor in colour and in black and white, the
// preview shown, and a report printed to PDF whose page is checked (and kept for a person to look at).
#include "support/instrument_probe.h"
#include "core/TfrmKonfiguracja.h"
#include "panels/process/ProcessReports.h"
#include "platform/formats.h"
#include "platform/rtf_pages.h"
#include "reports/TfrmKreatorRaportu.h"
#include "reports/TfrmPreview.h"
#include "reports/process_report.h"
#include "report_test_host.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include "support/link_probe.h"
#include "support/chart_probe.h"

namespace {

// The data directory the build passes in, with a trailing slash so file names can be appended to
// it directly.
const QString kData = QStringLiteral(TEVRALUX_DATA_DIR "/");
// The character that stands for an embedded picture in a report's plain text; the tests count it
// and compare its position with the text around it.
constexpr QChar kPicture(0xFFFC);

QStringList processPlaceholders()
{
    // If the file cannot be opened, readAll gives nothing and the list is empty, so the
    // placeholder check below passes without checking anything.
    QFile f(kData + "process.placeholders");
    f.open(QIODevice::ReadOnly);
    // Splitting on any run of whitespace with empty pieces dropped means line breaks or doubled
    // blanks in the list file never give an empty name.
    return QString::fromLatin1(f.readAll()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// Gray only when all three channels are exactly equal, with alpha ignored: (128,128,128) is gray,
// while cyan (0,255,255) is not.
bool isGray(QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p); }

// Pixels of the page that are not paper white.
int inkPixels(const QImage& page)
{
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink += (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
}

// Each test gets a fresh harness with the template in the app directory, a lab address and user
// set, and three charts holding 40, 30 and 20 samples, so the sample count on the report chart
// shows which chart was copied.
class WizardTest : public ::testing::Test {
protected:
    WizardTest()
    {
        h.create();
        // The wizard reads the template from the app directory; tests that need another template
        // remove this copy and write their own.
        QFile::copy(kData + "process.rtf", h.appDir + "process.rtf");
        konf().memDane->setPlainText("Lab 7\nMain street 1");
        konf().ccbUzytkownik->addItem("J. Doe");
        // Selecting the item just added makes "J. Doe" the current user, the name the report is
        // expected to show.
        konf().ccbUzytkownik->setCurrentIndex(konf().ccbUzytkownik->count() - 1);
        fillChart(*a().blockChart[0], 40);
        fillChart(*a().blockChart[1], 30);
        fillChart(*a().thermoChart, 20);
    }

    // A curve of n samples with its tolerance band and its start and end lines.
    static void fillChart(ProcessChart& c, int n)
    {
        // Sample i sits at x=i, y=20+2.5i, labelled 5i seconds as hh:mm:ss; with n=40 the last one
        // is y=117.5 at 00:03:15.
        for (int i = 0; i < n; ++i)
            probe(c).curve->Add(i, 20 + i * 2.5, QTime(0, 0).addSecs(5 * i).toString("hh:mm:ss"));
        probe(c).state.ToleranceLow = 98;
        probe(c).state.ToleranceHigh = 102;
        probe(c).state.StartMark = 2;
        // Marks 2 and n-3 keep both lines inside the curve; with 40 samples they are 2 and 37.
        probe(c).state.EndMark = n - 3;
        // AfterDraw runs here so the chart builds its band and marker lines from the state just
        // set, before the start line is checked below.
        c.AfterDraw();
        if (!c.lines().startLine->Count()) { // the thermometer draws its markers from its own marks
            // A vertical start line at x=2, from 0 to 200, is added by hand only when AfterDraw
            // left it empty.
            probe(c).startLine->Add(2, 0);
            probe(c).startLine->Add(2, 200);
        }
    }
    void family(bool rk, bool r7, bool th)
    {
        // All three false gives the "no instrument" case.
        probe(h.main().link()).TypeRk = rk;
        probe(h.main().link()).TypeR7 = r7;
        probe(h.main().link()).TypeTh = th;
    }
    // Clicks a report button; fills the wizard's fields and builds the report; `inPreview` runs while the
    // preview is on screen. `messages` are the boxes the build shows before the preview.
    void report(QAbstractButton* button, const QString& name, const QString& notes,
                std::function<void(TfrmPreview&)> inPreview, int messages = 0)
    {
        // The answer runs inside the wizard's modal call: it fills the fields and clicks the
        // report button, so the report is built while the wizard is showing.
        h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form*) {
            wizard().ediNazwa->setText(name);
            wizard().memUwagi->setPlainText(notes);
            wizard().btnRaport->click();
        });
        // Message boxes are queued after the wizard and before the preview, in the order the build
        // shows them.
        for (int i = 0; i < messages; ++i)
            h.ui.okBox();
        // With no callback, no answer is queued for the preview.
        if (inPreview)
            h.ui.answer(mrOk, [&](const ScriptedUi::Call& c, Form*) {
                EXPECT_EQ(c.text, "frmPreview");
                inPreview(preview());
            });
        button->click();
        // Every queued answer must have been used; a box or preview that never appeared leaves the
        // script non-empty.
        EXPECT_TRUE(h.ui.script.empty());
    }

    // Each accessor dereferences a pointer the harness owns, so it works only after h.create() in
    // the constructor.
    Areas& a() { return h.main().areas(); }
    ProcessReports& reports() { return *a().processReports; }
    ReportEditors& editors() { return reports().editors; }
    TfrmKonfiguracja& konf() { return *h.program->frmKonfiguracja; }
    TfrmKreatorRaportu& wizard() { return *h.program->frmKreatorRaportu; }
    TfrmPreview& preview() { return *h.program->frmPreview; }

    ProgramHarness h;
};

TEST_F(WizardTest, FillsEveryPlaceholderAndPutsEachPictureAtItsAnchor)
{
    family(true, false, false);
    probe(h.main().session()).InstrumentSerial = "RK-0042";
    // Disabled beforehand so the preview check shows that building a report enables it again.
    preview().chbBW->setEnabled(false); // as a reopened report left it
    report(control<QToolButton>(h.main(), "spb_p1_raport"), "Heat test 3", "Two lines\nof notes", [](TfrmPreview& p) {
        EXPECT_TRUE(p.chbBW->isEnabled());
        EXPECT_EQ(p.Label1->text(), "1 of 1");
    });
    // The first family's first report button makes the wizard work on block 1.
    EXPECT_EQ(wizard().Block, 1);
    // The colour and black-and-white documents are filled alike, so each is checked for leftover
    // placeholders, the filled values and its one picture.
    for (const RtfDocument* d : {&editors().raport, &editors().raportbw}) {
        for (const QString& name : processPlaceholders())
            EXPECT_FALSE(d->contains(name)) << name.toStdString();
        const QString text = d->plainText();
        for (const char* shown : {"Heat test 3", "Two lines", "of notes", "Lab 7", "Main street 1", "J. Doe", "RK-0042",
                                  "2024-03-05 12:00:00"})
            EXPECT_TRUE(text.contains(shown)) << shown;
        EXPECT_EQ(text.count(kPicture), 1);
        const qsizetype picture = text.indexOf(kPicture);
        // The picture must fall after the printing date and before the "Notes" text, which is
        // where the template's anchor is.
        EXPECT_GT(picture, text.indexOf("2024-03-05 12:00:00"));
        EXPECT_LT(picture, text.indexOf("Notes"));
    }
    EXPECT_NE(editors().raport, editors().raportbw); // the pictures differ
}

TEST_F(WizardTest, EachButtonReportsItsOwnChartAndSerialNumber)
{
    a().thermometer->th_edi_sn->setText("Q-77");
    a().thermometer->th_edi_v->setText("2.05");
    probe(h.main().session()).InstrumentSerial = "SN-1";
    probe(h.main().session()).FirmwareVersion = "1.2345";
    struct Case {
        const char* what;
        bool rk, r7, th;
        QAbstractButton* button;
        int block;
        // With no samples, no picture is taken, so no picture character appears and two "Cannot
        // read picture" messages are expected.
        int samples;        // of the chart copied; 0: none, the picture message comes twice
        // The "no instrument" case leaves both serial and version empty.
        const char* serial; // shown in the report; empty: none
        const char* version;
    };
    // Firmware "1.2345" is expected as "1.234" in the values. The thermometer's "2.05" is expected
    // unchanged, and the first family's block-2 button copies no chart.
    const Case cases[] = {
        {"first family, block 1", true, false, false, control<QToolButton>(h.main(), "spb_p1_raport"), 1, 40, "SN-1", "1.234"},
        {"second family, block 2", false, true, false, control<QToolButton>(h.main(), "spb_p2_raport"), 2, 30, "SN-1", "1.234"},
        {"thermometer", false, false, true, reports().th_spb_k_raport, 1, 20, "Q-77", "2.05"},
        {"first family, block 2", true, false, false, control<QToolButton>(h.main(), "spb_p2_raport"), 2, 0, "SN-1", "1.234"},
        {"no instrument", false, false, false, control<QToolButton>(h.main(), "spb_p1_raport"), 1, 0, "", ""},
    };
    ProcessChart& r = *a().reportChart;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        family(c.rk, c.r7, c.th);
        // Clearing the report chart first keeps the previous case's samples from passing for this
        // one's.
        probe(r).curve->Clear();
        // Cleared so that messages() counts only this case's boxes.
        h.ui.calls.clear();
        report(c.button, "p", "n", [](TfrmPreview&) {}, c.samples ? 0 : 2);
        EXPECT_EQ(wizard().Block, c.block);
        EXPECT_EQ(r.lines().curve->Count(), c.samples);
        // The message names chart.bmp in the app directory, the file the picture is read from.
        const QString picture = "Cannot read picture from file " + h.appDir + "chart.bmp";
        EXPECT_EQ(h.ui.messages().count(picture), c.samples ? 0 : 2);
        const QString text = editors().raport.plainText();
        EXPECT_EQ(text.count(kPicture), c.samples ? 1 : 0);
        // With or without a chart, neither version prints the anchor's name.
        EXPECT_FALSE(text.contains("V$_GRAPH", Qt::CaseInsensitive));
        EXPECT_FALSE(editors().raportbw.plainText().contains("V$_GRAPH", Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains("$_SER_NO"));
        // An empty serial only has the placeholder's absence checked, since there is no text to
        // look for.
        if (*c.serial) {
            EXPECT_TRUE(text.contains(c.serial));
        }
        const ProcessReportValues v = reports().Values();
        // value_or("none") turns an unset optional into "none", so an empty expected string means
        // the value must be unset, not set to empty.
        EXPECT_EQ(v.serial.value_or("none"), *c.serial ? c.serial : "none");
        EXPECT_EQ(v.version.value_or("none"), *c.version ? c.version : "none");
    }
    // The thermometer's report drew its markers, not the start line of the block report before it.
    family(false, false, true);
    // After the loop ends on the "no instrument" case, the thermometer's picture is taken again so
    // its marker lines can be compared directly.
    reports().TakeChartPictures(1);
    EXPECT_EQ(r.lines().startLine->xs(), a().thermoChart->lines().startLine->xs());
    // An empty upper tolerance line shows that the block charts' band was not carried over into
    // the thermometer's picture.
    EXPECT_TRUE(r.lines().tolHigh->isEmpty());
}

TEST_F(WizardTest, TheBlackAndWhitePictureIsTheColourOneWithBlackSeries)
{
    family(false, true, false);
    // Under the second family, block 2 is the 30-sample chart.
    const ChartPictures p = reports().TakeChartPictures(2);
    ASSERT_EQ(p.colour.size(), QSize(510, 510));
    ASSERT_EQ(p.bw.size(), p.colour.size());
    // Counted over all 510 × 510 = 260100 pixels of the two pictures.
    int coloured = 0, grayInBw = 0, darker = 0, differing = 0;
    for (int y = 0; y < 510; ++y)
        for (int x = 0; x < 510; ++x) {
            const QRgb c = p.colour.pixel(x, y), b = p.bw.pixel(x, y);
            grayInBw += isGray(b);
            coloured += !isGray(c);
            differing += c != b;
            darker += c != b && qGray(b) <= qGray(c); // a series now black where it was in colour
        }
    // Every pixel of the black-and-white picture must be gray.
    EXPECT_EQ(grayInBw, 510 * 510);
    EXPECT_GT(coloured, 100);
    EXPECT_GT(differing, 0);
    // darker counts differing pixels that are no lighter in black and white, so equality means
    // none got lighter.
    EXPECT_EQ(darker, differing); // axes, grid and background are the same
    // Checked after both pictures are made, so making the black-and-white one must leave the
    // source chart's curve cyan.
    EXPECT_EQ(a().blockChart[1]->lines().curve->Color(), QColor(Qt::cyan)); // the process chart keeps its colours
}

TEST_F(WizardTest, AMissingOrEmptyTemplateIsNamedAndNothingIsShown)
{
    family(true, false, false);
    // The first content leaves the template removed and writes nothing; the second is a template
    // with only empty paragraphs.
    for (const char* content : {"", "{\\rtf1\\ansi \\par  \\par }"}) {
        SCOPED_TRACE(content);
        QFile::remove(h.appDir + "process.rtf");
        if (*content)
            h.writeFile("process.rtf", content);
        h.ui.calls.clear();
        // A non-empty report is set first, so the check below shows that the failed build empties
        // it rather than keeping it.
        editors().raport = PagesReport(1, "old report");
        // No preview callback and one expected message box: the build stops after naming the
        // template.
        report(control<QToolButton>(h.main(), "spb_p1_raport"), "p", "n", nullptr, 1);
        // The one message is the kom12 text, a blank, and the template path in native separators.
        EXPECT_EQ(h.ui.messages(), QStringList{h.main().GetText(keys::kom12) + " "
                                               + QDir::toNativeSeparators(h.appDir + "process.rtf")});
        EXPECT_TRUE(editors().raport.isEmpty());
    }
}

TEST_F(WizardTest, ATemplateWithoutTheAnchorGetsThePictureAtTheStart)
{
    QFile::remove(h.appDir + "process.rtf");
    // A template with a placeholder but no picture anchor.
    h.writeFile("process.rtf", "{\\rtf1\\ansi First line V$_PROCESS_NAME\\par }");
    family(true, false, false);
    report(control<QToolButton>(h.main(), "spb_p1_raport"), "Run", "", [](TfrmPreview&) {});
    for (const RtfDocument* d : {&editors().raport, &editors().raportbw})
        EXPECT_EQ(d->plainText().trimmed(), QString(kPicture) + "First line Run");
}

TEST_F(WizardTest, AProcessReportPrintsToPdfWithItsChartAndItsPageIsNotBlank)
{
    // The PDF lives in a temporary directory that goes away with the test, while the PNG pages in
    // report-pages beside the binary stay.
    QTemporaryDir out;
    PrintToPdfScope pdf(out.path());
    family(true, false, false);
    probe(h.main().session()).InstrumentSerial = "RK-0042";
    const QString pages = QCoreApplication::applicationDirPath() + "/../report-pages";
    QDir().mkpath(pages);
    report(control<QToolButton>(h.main(), "spb_p1_raport"), "Sterilisation 121 °C", "Load: 12 tubes", [&](TfrmPreview& p) {
        p.grab().save(pages + "/preview.png");
        // Queued from inside the preview's answer, before BitBtn1 is clicked, so it is ready when
        // printing opens the dialog.
        h.ui.answer(mrOk); // the printer dialog
        p.BitBtn1->click();
    });
    QFile f(out.filePath("morva_cert_arch.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One page, holding at least one image object.
    EXPECT_EQ(PdfPageCount(bytes), 1);
    EXPECT_TRUE(bytes.contains("/Subtype /Image")); // the chart went in as a picture

    // No PDF rasteriser in the toolkit: the same pages through the engine's painter, as the printer had them.
    for (const auto& [doc, name] : {std::pair{&editors().raport, "process_report.png"},
                                    std::pair{&editors().raportbw, "process_report_bw.png"}}) {
        const QImage page = RtfPages(*doc).renderPage(0, 72);
        EXPECT_TRUE(page.save(pages + "/" + name));
        // More than 1/200 of the pixels must be ink; a 600 × 800 render would need over 2400.
        EXPECT_GT(inkPixels(page), page.width() * page.height() / 200) << name; // a blank page has none
    }
    const QImage colour = RtfPages(editors().raport).renderPage(0, 72);
    int coloured = 0;
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            coloured += !isGray(colour.pixel(x, y)) && qRed(colour.pixel(x, y)) < 100; // the cyan curve
    EXPECT_GT(coloured, 50);
}

// ---- the fill as plain functions

TEST(ProcessReportFill, MissingValuesRemoveTheirPlaceholdersAndOthersGoInAsTheyStand)
{
    struct Case {
        QString value;
        QString shown;
    };
    // Blank, whitespace-only and "2001-01-01" values all remove the placeholder. Leading blanks
    // are kept, and a placeholder name inside a value is not filled again.
    const Case cases[] = {{"Run 1", "Run 1"}, {"", ""}, {"   ", ""}, {"2001-01-01", ""}, {"  lead", "  lead"},
                          {"see V$_NOTES", "see V$_NOTES"}};
    for (const Case& c : cases) {
        RtfDocument d;
        // The lowercase v$_notes is filled as well, so placeholder matching ignores case.
        d.loadData("{\\rtf1\\ansi [V$_PROCESS_NAME] [v$_notes]\\par }");
        ProcessReportValues v;
        v.processName = c.value;
        v.notes = "N";
        FillProcessReport(d, v);
        EXPECT_EQ(d.plainText().trimmed(), "[" + c.shown + "] [N]") << c.value.toStdString();
    }
}

TEST(ProcessReportFill, SerialAndVersionGoInOnlyWithAnInstrument)
{
    RtfDocument d;
    d.loadData("{\\rtf1\\ansi S=$_SER_NO V=$_VERSION\\par }");
    // The unfilled copy is taken before d is filled, so both start from the same template.
    RtfDocument none = d;
    ProcessReportValues v;
    v.serial = "RK-9";
    v.version = "1.23";
    FillProcessReport(d, v);
    EXPECT_EQ(d.plainText().trimmed(), "S=RK-9 V=1.23");
    FillProcessReport(none, ProcessReportValues{});
    // With neither value set, both placeholders are removed and only the labels are left.
    EXPECT_EQ(none.plainText().trimmed(), "S= V=");
}

TEST(ProcessReportFill, PrintingDateCarriesTheTimeExceptAtMidnight)
{
    const QDate day(2024, 3, 5);
    // Exactly midnight gives the date alone, and one second later the time is shown.
    EXPECT_EQ(DateTimeText(QDateTime(day, QTime(0, 0))), "2024-03-05");
    EXPECT_EQ(DateTimeText(QDateTime(day, QTime(0, 0, 1))), "2024-03-05 00:00:01");
    EXPECT_EQ(DateTimeText(QDateTime(day, QTime(23, 59, 59))), "2024-03-05 23:59:59");
}

} // namespace
