// The certificates of the parameter panels and of the thermometer: which template, where it is saved and
// with what page setup, what is printed under which title, and what the user is told when it goes wrong.
#include "platform/rtf_pages.h"
#include "platform/scheduler.h"
#include "support/scripted_ui.h"
#include "reports/ParameterReports.h"
#include "reports/report_fixture.h"
#include "support/file_size_limit.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns "section/key" for every lookup, so an expected message names the keys it was built from,
// such as "komunikaty/kom33".
struct KeyTexts : TextSource {
    QString GetText(const QString& section, const QString& key) const override { return section + "/" + key; }
};

// A file that cannot be opened reads as empty bytes, so a missing file compares equal to an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// An ASSERT in a void helper returns only from this helper; the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every saved certificate must begin with this: the rtf1 group, then the page setup text, then
// ansi. The templates begin with "{\rtf1\ansi", so this proves the page setup was inserted on
// save.
const QByteArray kHead = QByteArray("{\\rtf1\\") + kPageSetupText + "ansi";

class ParameterReportsTest : public ::testing::Test {
protected:
    // Fills the instrument and thermometer controls, then writes eight small templates into the
    // app folder. Each holds its marker, the $_SER_NO placeholder and the word V1_SLOPE.
    ParameterReportsTest()
    {
        FillBlockInstrument(block, points);
        FillThermometer(thermo);
        // Small templates that say which one they are (in words no placeholder search finds).
        for (const char* name : {"rk_test_report", "r7_test_report", "rk_user_report", "r7_user_report",
                                 "rk_prod_report", "r7_prod_report", "th_prod_report", "th_user_report"})
            writeAll(appDir() + name + ".rtf",
                     QByteArray("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 ") + marker(name) +
                         " $_SER_NO V1_SLOPE\\par}");
        reports = make(appDir());
    }

    // recordJobs false: jobs go where the program sends them (PrintTarget::fromEnvironment()).
    std::unique_ptr<ParameterReports> make(const QString& templates, bool recordJobs = true)
    {
        // Every outside dependency is a lambda that reads a fixture field at call time. A test can
        // therefore change panel, rk, serial or dataFolder after construction, and the next click
        // sees the new value.
        ParameterReports::Calls c;
        c.appDir = [templates] { return templates; };
        c.dataFolder = [this] { return dataFolder; };
        c.visiblePanel = [this] { return panel; };
        c.typeRk = [this] { return rk; };
        c.thermoProductionReport = [this] { return thermoProduction; };
        // The serial comes from the fixture rather than the controls, so tests can try serials
        // that cannot name a file.
        c.blockValues = [this] {
            BlockReportValues v = BlockValuesOf(block, points);
            v.serial = serial;
            return v;
        };
        c.thermoValues = [this] { return ThermoReportValues{thermo.fields(), "Zofia", "Lab", {}}; };
        // Records each dialog kind asked for and answers with openAnswer; an empty answer stands
        // for a cancelled dialog.
        c.openReportDialog = [this](int kind) {
            openKinds.push_back(kind);
            return openAnswer;
        };
        c.setPreviewBlackWhiteEnabled = [this](bool on) { blackWhiteEnabled = on; };
        c.showPreview = [this](const RtfDocument& d) { previewed.push_back(d.plainText()); };
        if (recordJobs)
            c.print = [this](const RtfPages& pages, const QString& title) {
                jobs.push_back({title, pages.pageCount()});
                return printWorks;
            };
        return std::make_unique<ParameterReports>(texts, std::move(c));
    }

    // Used both to write the templates and to check which template's text ended up in the report:
    // rk_user_report becomes rk-user-report.
    static QByteArray marker(const char* name) { return QByteArray(name).replace('_', '-'); }
    QString appDir() const { return app.path() + "/"; }
    // The name a report would be saved under: data folder, prefix, serial, "_", the day of the
    // virtual wall clock, ".rtf".
    QString saved(const char* prefix) const { return dataFolder + prefix + serial + "_2026-12-16.rtf"; }

    // A fixed wall clock, so the built file names carry a known day.
    VirtualScheduler sched{QDateTime(QDate(2026, 12, 16), QTime(9, 30))};
    SchedulerScope schedScope{sched};
    // Records every box and file dialog and gives the answers scripted with answer() and
    // answerPath().
    ScriptedUi ui;
    UiScope uiScope{ui};
    KeyTexts texts;
    QTemporaryDir app, data;
    QString dataFolder = data.path() + "/";
    NamedControls block, thermo;
    PointArrays points;
    QString serial = "rk0042";
    ReportPanel panel = ReportPanel::Calibration;
    bool rk = true, thermoProduction = false, printWorks = true;
    struct Job {
        QString title;
        int pages;
        bool operator==(const Job&) const = default;
    };
    std::vector<Job> jobs;
    std::vector<int> openKinds;
    QString openAnswer;
    std::optional<bool> blackWhiteEnabled;
    QStringList previewed;
    std::unique_ptr<ParameterReports> reports;
};

TEST_F(ParameterReportsTest, TemplateSaveNameAndTitleFollowTheVisiblePanelAndFamily)
{
    // The template follows panel and family (rk or r7). Only Check and Calibration save, as test_
    // or cal_. Service prints without saving. The print title is t_, c_ or s_ followed by the
    // serial.
    const struct {
        ReportPanel panel;
        bool rk;
        const char* templ;
        const char* savedAs; // nullptr: not saved
        const char* title;
    } cases[] = {
        {ReportPanel::Check, true, "rk_test_report", "test_", "t_rk0042"},
        {ReportPanel::Check, false, "r7_test_report", "test_", "t_rk0042"},
        {ReportPanel::Calibration, true, "rk_user_report", "cal_", "c_rk0042"},
        {ReportPanel::Calibration, false, "r7_user_report", "cal_", "c_rk0042"},
        {ReportPanel::Service, true, "rk_prod_report", nullptr, "s_rk0042"},
        {ReportPanel::Service, false, "r7_prod_report", nullptr, "s_rk0042"},
    };
    for (const auto& c : cases) {
        panel = c.panel;
        rk = c.rk;
        jobs.clear();
        // Empties the data folder, so each case sees only the file it saved.
        for (const QString& f : QDir(dataFolder).entryList(QDir::Files))
            QFile::remove(dataFolder + f);
        ASSERT_TRUE(reports->spb_raport_oldClick()) << c.templ;
        // $_SER_NO becomes the serial and V1_SLOPE becomes 1.001 from the filled block values.
        EXPECT_EQ(reports->raport().plainText(), marker(c.templ) + " rk0042 1.001\n");
        EXPECT_EQ(jobs, (std::vector<Job>{{c.title, 1}})) << c.templ;
        const QStringList files = QDir(dataFolder).entryList(QDir::Files);
        if (!c.savedAs) {
            EXPECT_EQ(files, QStringList()) << c.templ;
            continue;
        }
        ASSERT_EQ(files, QStringList{QString(c.savedAs) + "rk0042_2026-12-16.rtf"}) << c.templ;
        const QByteArray bytes = readAll(dataFolder + files[0]);
        // Exactly one paperw: the page setup is present once, not doubled on top of the template's
        // own.
        EXPECT_TRUE(bytes.startsWith(kHead)) << bytes.left(90).toStdString();
        EXPECT_EQ(bytes.count("paperw"), 1);
        RtfDocument back;
        ASSERT_TRUE(back.loadData(bytes));
        EXPECT_EQ(back.plainText(), reports->raport().plainText());
        // Reloading the saved file gives the same text and the report page setup.
        EXPECT_EQ(back.pageSetup(), ReportPageSetup());
    }
    // On this path no box or file dialog appears at all.
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(ParameterReportsTest, NoReportPanelMeansNoReport)
{
    // With no report panel the click returns false, and nothing is built, printed or saved.
    panel = ReportPanel::None;
    EXPECT_FALSE(reports->spb_raport_oldClick());
    EXPECT_TRUE(jobs.empty());
    EXPECT_TRUE(reports->raport().isEmpty());
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList());
}

TEST_F(ParameterReportsTest, SecondReportOfTheDayAsksBeforeOverwritingAndPrintsWhatever)
{
    // Only Yes replaces the day's first file with a new certificate; No and Cancel keep it. All
    // three answers still print once.
    for (const int answer : {mrYes, mrNo, mrCancel}) {
        writeAll(saved("cal_"), "first");
        jobs.clear();
        ui.calls.clear();
        ui.answer(answer);
        ASSERT_TRUE(reports->spb_raport_oldClick());
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].kind, ScriptedUi::Kind::MessageBox);
        // Each message is its key, CRLF, then the path it concerns.
        EXPECT_EQ(ui.calls[0].text, "komunikaty/kom33\r\n" + saved("cal_"));
        EXPECT_EQ(ui.calls[0].caption, "komunikaty/kom02");
        EXPECT_EQ(ui.calls[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(readAll(saved("cal_")).startsWith(kHead), answer == mrYes) << answer;
        EXPECT_EQ(jobs.size(), 1u) << answer;
    }
}

TEST_F(ParameterReportsTest, AMissingOrEmptyTemplateIsNamedAndNothingIsSavedOrPrinted)
{
    writeAll(saved("cal_"), "the old certificate");
    // Missing, no RTF, and RTF without any visible text.
    for (const QByteArray& content :
         {QByteArray(), QByteArray("not rich text"), QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\par  \\par}")}) {
        QFile::remove(appDir() + "rk_user_report.rtf");
        // The empty case leaves the template removed, so it stands for a missing file.
        if (!content.isEmpty())
            writeAll(appDir() + "rk_user_report.rtf", content);
        ui.calls.clear();
        EXPECT_FALSE(reports->spb_raport_oldClick());
        // One message naming the template's path. Nothing is saved or printed, and the old
        // certificate is untouched.
        EXPECT_EQ(ui.messages(), QStringList{"komunikaty/kom_raport_plik\r\n" + appDir() + "rk_user_report.rtf"});
    }
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(readAll(saved("cal_")), "the old certificate");
}

TEST_F(ParameterReportsTest, ASerialThatCannotNameAFileAsksForANameInstead)
{
    // A file the unsafe name would reach is never looked at: no overwrite question about it.
    ASSERT_TRUE(QDir(dataFolder).mkdir("cal_a"));
    // The file that the serial "a/b" would reach through a subfolder, planted to show it is never
    // asked about.
    writeAll(dataFolder + "cal_a/b_2026-12-16.rtf", "not ours");
    // Each of these serials is one that IsSafeNamePart rejects.
    for (const char* bad : {"a/b", "..", "x*y", "q?", "tab\tbed", "c:d", "back\\slash"}) {
        serial = bad;
        const QString chosen = dataFolder + "chosen.rtf";
        QFile::remove(chosen);
        ui.fileDialogs.clear();
        ui.calls.clear();
        // The answer has no extension; only chosen.rtf appears afterwards, so ".rtf" is added to
        // it.
        ui.answerPath(dataFolder + "chosen"); // typed without an extension
        ASSERT_TRUE(reports->spb_raport_oldClick()) << bad;
        ASSERT_EQ(ui.calls.size(), 2u) << bad;
        EXPECT_EQ(ui.calls[0].kind, ScriptedUi::Kind::Message) << bad; // told first, then asked for a name
        // The failure names the built path even though no file was written there.
        EXPECT_EQ(ui.calls[0].text, "komunikaty/kom11\r\n" + saved("cal_")) << bad;
        ASSERT_EQ(ui.fileDialogs.size(), 1u) << bad;
        // The Save As offers the built name, with a filter in "description|pattern" form.
        EXPECT_EQ(ui.fileDialogs[0].fileName, saved("cal_"));
        EXPECT_EQ(ui.fileDialogs[0].filter, "Rich Text Format (*.rtf)|*.rtf");
        EXPECT_TRUE(readAll(chosen).startsWith(kHead)) << bad;
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{"chosen.rtf"}) << bad;
        // The print title keeps the serial exactly as given.
        EXPECT_EQ(jobs.back().title, "c_" + QString(bad));
    }
    EXPECT_EQ(readAll(dataFolder + "cal_a/b_2026-12-16.rtf"), "not ours");
    // Cancelled: no file, still printed.
    QFile::remove(dataFolder + "chosen.rtf");
    jobs.clear();
    // An empty path stands for a cancelled Save As.
    ui.answerPath(QString());
    ASSERT_TRUE(reports->spb_raport_oldClick());
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList());
    EXPECT_EQ(jobs.size(), 1u);
}

TEST_F(ParameterReportsTest, AFailedSaveIsReportedWithItsPathAndTheOldFileStays)
{
    // The data folder cannot take the file, and neither can the folder chosen instead.
    dataFolder = data.path() + "/missing/";
    const QString chosen = data.path() + "/also-missing/mine.rtf";
    ui.answerPath(chosen);
    ASSERT_TRUE(reports->spb_raport_oldClick());
    EXPECT_EQ(ui.messages(), QStringList({"komunikaty/kom11\r\n" + saved("cal_"), "komunikaty/kom11\r\n" + chosen}));
    EXPECT_EQ(jobs.size(), 1u);

    // Overwriting a "file" that cannot be written: told, and left as it was.
    dataFolder = data.path() + "/";
    // A folder at the built name makes the name exist, so the overwrite question comes, but the
    // write fails. The failure follows as the second message.
    ASSERT_TRUE(QDir().mkpath(saved("cal_")));
    ui.calls.clear();
    ui.answer(mrYes);
    ASSERT_TRUE(reports->spb_raport_oldClick());
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[1], "komunikaty/kom11\r\n" + saved("cal_"));
    EXPECT_TRUE(QFileInfo(saved("cal_")).isDir());
}

TEST_F(ParameterReportsTest, OnAFullDiskTheCertificateIsToldWithItsFileAndAnOldOneStaysWhole)
{
    struct Case {
        const char* what;
        int padding; // lines of text beyond the template's own: a certificate beyond the toolkit's 16 KB buffer
        rlim_t limit;
        bool existing;
    };
    // The limits are 64 bytes for the small certificate and 16384 for the large one. 1000 padding
    // lines take the large one beyond 16 KB.
    const Case cases[] = {{"small, new", 0, 64, false},
                          {"small, over the day's first", 0, 64, true},
                          {"large, new", 1000, 16384, false},
                          {"large, over the day's first", 1000, 16384, true}};
    const QByteArray old = "{\\rtf1 the morning's certificate}";
    const QString path = saved("cal_");
    for (const Case& c : cases) {
        // The calibration template is rewritten for each case with its padding lines.
        writeAll(appDir() + "rk_user_report.rtf",
                 "{\\rtf1\\ansi " + marker("rk_user_report") + " $_SER_NO V1_SLOPE\\par" +
                     QByteArray("a line of the certificate's text\\par ").repeated(c.padding) + "}");
        QFile::remove(path);
        if (c.existing)
            writeAll(path, old);
        const QStringList before = QDir(dataFolder).entryList(QDir::Files | QDir::Hidden);
        const size_t jobsBefore = jobs.size();
        ui.calls.clear();
        // Runs under the file-size limit in a child process that works on its own copy of the
        // fixture. The lambda returns bit 1 when the report is not printed and bit 2 when the
        // messages differ. The parent checks each bit and that nothing beyond them came back.
        const int code = InChildWithFileSizeLimit(c.limit, [&] {
            QStringList expected;
            // Over an existing file, Yes is answered to the overwrite question. For a new file,
            // the failure comes before the Save As, whose answer is the same path, so that second
            // save fails and is told as well.
            if (c.existing) {
                ui.answer(mrYes); // overwrite
                expected << "komunikaty/kom33\r\n" + path;
            } else {
                expected << "komunikaty/kom11\r\n" + path; // before the save dialog, which offers the built name
                ui.answerPath(path);
            }
            expected << "komunikaty/kom11\r\n" + path;
            int failed = 0;
            if (!reports->spb_raport_oldClick() || jobs.size() != jobsBefore + 1)
                failed |= 1;
            if (ui.messages() != expected)
                failed |= 2;
            return failed;
        });
        EXPECT_EQ(code & 1, 0) << c.what << ": the certificate was not printed all the same";
        EXPECT_EQ(code & 2, 0) << c.what << ": not told, or not with the file's name";
        EXPECT_EQ(code & ~3, 0) << c.what;
        // No temporary or cut file is left in the folder.
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), before) << c.what;
        if (c.existing) {
            EXPECT_EQ(readAll(path), old) << c.what;
        }
        // With room on the disk it is saved, and of the size the case is about.
        if (c.existing)
            ui.answer(mrYes);
        // Outside the limit the same click saves. The file's size shows which case it was.
        ASSERT_TRUE(reports->spb_raport_oldClick()) << c.what;
        EXPECT_EQ(QFileInfo(path).size() < 16384, c.padding == 0) << c.what;
    }
}

TEST_F(ParameterReportsTest, OnAFullDiskTheFailureIsToldBeforeTheSaveAsAndItsCancelSaysNoMore)
{
    const QString path = saved("cal_");
    // An empty failedText uses the kom11 key; a given text takes its place in the message.
    for (const QString& failedText : {QString(), QStringLiteral("written to the instrument")}) {
        const QString told = (failedText.isEmpty() ? "komunikaty/kom11" : failedText) + "\r\n" + path;
        ui.calls.clear();
        const int code = InChildWithFileSizeLimit(64, [&] {
            QStringList seenAtSaveAs;
            // The callback runs when the scripted Cancel is given, so seenAtSaveAs holds the
            // messages shown before the Save As.
            ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { seenAtSaveAs = ui.messages(); });
            int failed = 0;
            if (!reports->spb_raport_oldClick(failedText) || jobs.empty())
                failed |= 1;
            if (seenAtSaveAs != QStringList{told})
                failed |= 2;
            // After the cancel there is no further message, exactly one file dialog, and it
            // offered the built path.
            if (ui.messages() != QStringList{told} || ui.fileDialogs.size() != 1 || ui.fileDialogs[0].fileName != path)
                failed |= 4;
            return failed;
        });
        EXPECT_EQ(code & 1, 0) << qPrintable(failedText) << ": not printed all the same";
        EXPECT_EQ(code & 2, 0) << qPrintable(failedText) << ": the Save As came without the failure and its file";
        EXPECT_EQ(code & 4, 0) << qPrintable(failedText) << ": told more, or not offered the built name";
        EXPECT_EQ(code & ~7, 0) << qPrintable(failedText);
        EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(failedText);
    }
}

TEST_F(ParameterReportsTest, ALinkUnderTheBuiltNameIsNotWrittenThroughButALinkedDataFolderIs)
{
    QTemporaryDir outside;
    // target is an existing file outside the data folder; nowhere does not exist and must stay so.
    const QString target = outside.path() + "/elsewhere.rtf", nowhere = outside.path() + "/none.rtf";
    writeAll(target, "not the program's");
    const QString path = saved("cal_");
    struct Case {
        const char* what;
        QString pointsTo;
        QString saveAs; // the user's answer to the Save As that follows
    };
    for (const Case& c : {Case{"to a file outside, Save As cancelled", target, {}},
                          Case{"to nothing, another name chosen", nowhere, dataFolder + "mine.rtf"},
                          Case{"the link chosen again", target, path}}) {
        QFile::remove(path);
        QFile::remove(dataFolder + "mine.rtf");
        // A symlink at the built name, pointing to target or to nothing.
        ASSERT_TRUE(QFile::link(c.pointsTo, path));
        ui.calls.clear();
        ui.answerPath(c.saveAs);
        ASSERT_TRUE(reports->spb_raport_oldClick()) << c.what;
        QStringList told{"komunikaty/kom11\r\n" + path}; // no overwrite question about the link's target
        // Choosing the link's own path in the Save As is refused again with a second message.
        if (c.saveAs == path)
            told << told[0];
        EXPECT_EQ(ui.messages(), told) << c.what;
        // The link itself stays, its target keeps its bytes, and a dangling link's target is never
        // created.
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << c.what;
        EXPECT_EQ(readAll(target), "not the program's") << c.what;
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << c.what;
        EXPECT_EQ(readAll(dataFolder + "mine.rtf").startsWith(kHead), c.saveAs == dataFolder + "mine.rtf") << c.what;
    }
    // The data folder itself may be a link: saved where it points, without a word.
    QFile::remove(path);
    // A data folder reached through a symlink is written through without any message, and the file
    // lands in the real folder.
    ASSERT_TRUE(QFile::link(data.path(), outside.path() + "/data"));
    dataFolder = outside.path() + "/data/";
    ui.calls.clear();
    ASSERT_TRUE(reports->spb_raport_oldClick());
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(readAll(data.path() + "/cal_" + serial + "_2026-12-16.rtf").startsWith(kHead));
}

TEST_F(ParameterReportsTest, AFailedPrintSaysKom15AndTheSavedFileStays)
{
    // The certificate is saved before printing, so a failed print leaves the file and says only
    // kom15.
    printWorks = false;
    ASSERT_TRUE(reports->spb_raport_oldClick());
    EXPECT_EQ(ui.messages(), QStringList{"komunikaty/kom15"});
    EXPECT_TRUE(QFile::exists(saved("cal_")));
}

TEST_F(ParameterReportsTest, WithoutAPrinterOrThePdfSettingTheUserIsToldKom15)
{
    // On a machine with a printer, the real path would print rather than fail.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    // Without the PDF setting and without a printer, the unrecorded reports' own printing fails
    // and kom15 is told.
    qunsetenv("TEVRALUX_PRINT_TO_PDF");
    auto unrecorded = make(appDir(), false);
    panel = ReportPanel::Service;
    ASSERT_TRUE(unrecorded->spb_raport_oldClick());
    EXPECT_EQ(ui.messages(), QStringList{"komunikaty/kom15"});
}

TEST_F(ParameterReportsTest, DamagedSpacingStaysOnThePageAndTooManyPagesAreReportedNotPrinted)
{
    panel = ReportPanel::Service;
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0 ";
    // Each word at most a page: three short paragraphs stay a few pages, none runs away or overflows.
    writeAll(appDir() + "rk_prod_report.rtf",
             head + "\\sb60000000 A\\par \\pard\\sa2147483647 B\\par \\pard\\li99999999\\fi-99999999 C\\par}");
    ASSERT_TRUE(reports->spb_raport_oldClick());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_GE(jobs[0].pages, 1);
    EXPECT_LE(jobs[0].pages, 4);
    EXPECT_TRUE(ui.calls.empty());
    // A hundred and twenty paragraphs of most of a page each: no certificate is that long.
    QByteArray many = head;
    // 120 paragraphs, each with a large space before it. The page count is too high, so nothing is
    // printed and kom15 is told.
    for (int i = 0; i < 120; ++i)
        many += "\\pard\\sb14000 Row\\par ";
    writeAll(appDir() + "rk_prod_report.rtf", many + "}");
    jobs.clear();
    ASSERT_TRUE(reports->spb_raport_oldClick());
    EXPECT_TRUE(jobs.empty()) << jobs.front().pages << " pages printed";
    EXPECT_EQ(ui.messages(), QStringList{"komunikaty/kom15"});
}

TEST_F(ParameterReportsTest, TheShippedProductionCertificatesPrintOnOnePage)
{
    panel = ReportPanel::Service;
    // The shipped templates from kData, for both families, give one page titled s_rk0042.
    const auto shipped = make(kData);
    for (const bool firstFamily : {true, false}) {
        rk = firstFamily;
        jobs.clear();
        ASSERT_TRUE(shipped->spb_raport_oldClick());
        EXPECT_EQ(jobs, (std::vector<Job>{{"s_rk0042", 1}})) << (firstFamily ? "rk" : "r7");
    }
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(ParameterReportsTest, ThermometerReportByTheProductionFlagTitledWithItsSerial)
{
    // The production flag picks the template, and the title is the thermometer's serial alone.
    // V1_SLOPE stays as written because the thermometer values do not fill it. Nothing is saved.
    for (const bool production : {false, true}) {
        thermoProduction = production;
        jobs.clear();
        ASSERT_TRUE(reports->th_spb_raportClick());
        EXPECT_EQ(reports->raport().plainText(),
                  marker(production ? "th_prod_report" : "th_user_report") + " th0007 V1_SLOPE\n");
        EXPECT_EQ(jobs, (std::vector<Job>{{"th0007", 1}}));
    }
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList());
}

TEST_F(ParameterReportsTest, ReopeningASavedReportShowsItInColourOnly)
{
    ASSERT_TRUE(reports->spb_raport_oldClick()); // a calibration report to reopen
    const QString text = reports->raport().plainText();
    const struct {
        ReportPanel panel;
        int kind;
        bool bw;
    } cases[] = {{ReportPanel::Calibration, 4, false}, {ReportPanel::Check, 3, false}, {ReportPanel::Service, 0, true}};
    for (const auto& c : cases) {
        panel = c.panel;
        openKinds.clear();
        previewed.clear();
        openAnswer = saved("cal_");
        reports->spb_laduj_raportClick();
        EXPECT_EQ(openKinds, std::vector<int>{c.kind});
        EXPECT_EQ(blackWhiteEnabled, c.bw);
        EXPECT_EQ(previewed, QStringList{text});
    }
    // Cancelled: only the box's state changes.
    panel = ReportPanel::Check;
    previewed.clear();
    openAnswer.clear();
    blackWhiteEnabled.reset();
    reports->spb_laduj_raportClick();
    EXPECT_EQ(blackWhiteEnabled, false);
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_EQ(reports->raport().plainText(), text);
    // A file that is no report is named, not previewed.
    writeAll(dataFolder + "cal_bad.rtf", "garbage");
    openAnswer = dataFolder + "cal_bad.rtf";
    reports->spb_laduj_raportClick();
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"komunikaty/kom_raport_plik\r\n" + openAnswer});
}

TEST(ReportFileNameTest, SerialsThatCanNameAFile)
{
    // Folder, prefix, serial, "_", the date as yyyy-MM-dd, ".rtf".
    EXPECT_EQ(ReportFileName("/d/", "cal_", "rk0042", QDate(2026, 3, 5)), "/d/cal_rk0042_2026-03-05.rtf");
    // Accepted: spaces, a single dot, the empty serial and non-ASCII letters. Rejected: both
    // slashes, "..", wildcards, colons, angle brackets, pipes, quotes and control characters, DEL
    // included.
    for (const char* good : {"rk0042", "RK 42", "a.b", "", "\u0141\u00F3d\u017A"})
        EXPECT_TRUE(IsSafeNamePart(QString::fromUtf8(good))) << good;
    for (const char* bad : {"a/b", "a\\b", "..", "a..b", "x*", "x?", "c:d", "<a>", "a|b", "q\"", "tab\t", "\x7f"})
        EXPECT_FALSE(IsSafeNamePart(bad)) << bad;
}

// The printing itself, as the program does it: a whole certificate from the templates in data/, printed to a
// PDF through the setting, and its page as a picture.
TEST_F(ParameterReportsTest, ACertificatePrintsToPdfThroughTheSetting)
{
    QTemporaryDir pdfs;
    // The real printing over the shipped templates. The environment variable names a folder, and
    // the PDF is named after the print title.
    auto real = make(kData, false);
    panel = ReportPanel::Check;
    rk = false;
    qputenv("TEVRALUX_PRINT_TO_PDF", pdfs.path().toLocal8Bit());
    const bool built = real->spb_raport_oldClick();
    // Unset straight after the click, so later tests do not print to PDF.
    qunsetenv("TEVRALUX_PRINT_TO_PDF");
    ASSERT_TRUE(built);
    EXPECT_TRUE(ui.calls.empty());
    const RtfPages pages(real->raport());
    ASSERT_GE(pages.pageCount(), 1);
    const QByteArray pdf = readAll(pdfs.filePath("t_rk0042.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // One page object in the PDF for each laid-out page.
    EXPECT_EQ(pdf.count("/Type /Page\n"), pages.pageCount());
    // No PDF reader in the base toolkit: the same pages through the same painter, as an image.
    const QImage page = pages.renderPage(0, 40);
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += page.pixel(x, y) != qRgb(255, 255, 255);
    // At least 2% of the rendered page's pixels must be non-white.
    EXPECT_GT(inked, page.width() * page.height() / 50);
    // An optional folder where the render is kept for a look by eye.
    if (const QByteArray keep = qgetenv("TEVRALUX_KEEP_RENDERS"); !keep.isEmpty())
        pages.renderPage(0, 80).save(QString::fromLocal8Bit(keep) + "/t_rk0042.png");
}

TEST(PrintTargetTest, APdfThatCannotBeWrittenOrNoPrinterFails)
{
    RtfDocument doc;
    ASSERT_TRUE(doc.loadData("{\\rtf1\\ansi hello\\par}"));
    const RtfPages pages(doc);
    QTemporaryDir dir;
    // A PDF target in a folder that does not exist fails.
    EXPECT_FALSE(PrintReportPages(pages, "t", PrintTarget{dir.filePath("no/such/folder")}));
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    // An empty target means the default printer, which this machine lacks.
    EXPECT_FALSE(PrintReportPages(pages, "t", PrintTarget{}));
}

} // namespace
