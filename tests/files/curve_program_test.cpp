// The curve files in the whole program: the process panels' buttons, the shell's SaveChartData, the save
// question the shell asks, the program's own open/delete dialog, the status bar and the Off-Line boxes.
#include "files/TfrmOtworz.h"
#include "support/file_size_limit.h"
#include "support/program_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include "support/chart_probe.h"

namespace {

// Drives the whole program through ProgramHarness, which the constructor starts before each test.
// A test fills a process chart's curve through probe, clicks the panels' file buttons, and checks
// three things: the files on disk, the session's per-curve flags, and what the scripted UI
// recorded. Answers are queued on h.ui before the click that consumes them, in the order the
// program asks. The first test ends by checking that the script is empty, so every queued answer
// was used. block(i) is the i-th process chart of the main window's areas.
struct CurveProgramTest : ::testing::Test {
    ProgramHarness h;
    CurveProgramTest() { h.start(); }
    TfrmMain& m() { return h.main(); }
    ProcessChart& block(int i) { return *m().areas().blockChart[size_t(i)]; }
};

} // namespace

TEST_F(CurveProgramTest, SavedFromOneButtonLoadedFromTheOtherThroughTheListedFile)
{
    m().mei_r7Click();
    // The three labels come out as "00:00:00", "00:00:05" and "00:00:10": arg(i * 5, 2, 10, '0')
    // pads each number to two digits, so i = 2 gives "10".
    for (int i = 0; i < 3; ++i)
        probe(block(0)).curve->Add(i, 30 + i, QStringLiteral("00:00:%1").arg(i * 5, 2, 10, QLatin1Char('0')));
    Session& s = m().session();
    // The flag is set by hand so the save has something to clear, which the expectation after the
    // click checks.
    s.curve(Curve::B1).Unsaved = true;
    const QString folder = h.appDir + "TR7_data/";
    // The name is given without an extension, and the file checked next carries ".dbd", so the
    // save adds the dialog's suffix.
    h.ui.answerPath(folder + "morning");
    control<QPushButton>(m(), "btn_p1_do")->click();
    ASSERT_TRUE(QFileInfo::exists(folder + "morning.dbd"));
    // The save dialog opened in the TR7_data folder, the same one the file landed in.
    EXPECT_EQ(h.ui.fileDialogs.back().initialDir, folder);
    EXPECT_FALSE(s.curve(Curve::B1).Unsaved);

    // Block 2 has a curve nobody saved: its question comes first, with the block's name.
    probe(block(1)).curve->Add(0, 99, u"00:00:00");
    s.curve(Curve::B2).Unsaved = true;
    // mrNo answers block 2's save question and declines it. The mrOk callback then plays the user
    // in the open dialog: exactly one file is listed, showing its first and last labels, and it is
    // opened.
    h.ui.answer(mrNo);
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) {
        auto* d = static_cast<TfrmOtworz*>(f);
        ASSERT_EQ(d->livPliki->topLevelItemCount(), 1);
        EXPECT_EQ(d->livPliki->topLevelItem(0)->text(1), "00:00:00");
        EXPECT_EQ(d->livPliki->topLevelItem(0)->text(2), "00:00:10");
        d->livPliki->setCurrentItem(d->livPliki->topLevelItem(0));
        d->btnOtworz->click();
    });
    control<QPushButton>(m(), "btn_p2_z")->click();
    ASSERT_GE(h.ui.calls.size(), 2u);
    // The question is the second-to-last call because the open dialog is the last.
    const ScriptedUi::Call& question = h.ui.calls[h.ui.calls.size() - 2];
    EXPECT_EQ(question.text, m().GetText(keys::Block2Caption) + ": " + m().GetText(keys::kom14));
    EXPECT_EQ(question.buttons, Buttons::YesNo);
    EXPECT_FALSE(s.curve(Curve::B2).QuestionOpen);
    // Loading replaced the single unsaved point with the file's three.
    EXPECT_EQ(block(1).lines().curve->Count(), 3);
    EXPECT_EQ(block(1).lines().curve->Label(2), "00:00:10");
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(7), folder + "morning.dbd");
    // A curve loaded from a file ticks the block's Off-Line box and sets Offline in the session.
    EXPECT_TRUE(control<CheckBox>(m(), "chb_b2_off")->isChecked());
    EXPECT_TRUE(s.curve(Curve::B2).Offline);
    EXPECT_FALSE(s.curve(Curve::B2).Unsaved);
    EXPECT_TRUE(h.ui.script.empty());
}

TEST_F(CurveProgramTest, TheShellsSaveGoesToTheCurveFilesAndTheThermometerHasItsButtons)
{
    m().mei_thermoClick();
    auto* toFile = m().findChild<QPushButton*>("th_btn_p_do");
    auto* fromFile = m().findChild<QPushButton*>("th_btn_p_z");
    ASSERT_TRUE(toFile && fromFile);
    EXPECT_EQ(toFile->parentWidget(), control<QWidget>(m(), "pan_t_proces"));
    h.ui.answer(mrCancel);
    // Kind 3 is an r7 kind (see FamilyOfChartKind in dialogs_test), so even with the thermometer
    // chosen, this save's dialog starts in TR7_data. Cancelling it returns false.
    EXPECT_FALSE(m().SaveChartData(3));
    EXPECT_EQ(h.ui.fileDialogs.back().initialDir, h.appDir + "TR7_data/");
    // The thermometer's own button saves into TQ_data with the ".dbq" suffix added.
    h.ui.answerPath(h.appDir + "TQ_data/t");
    toFile->click();
    EXPECT_TRUE(QFileInfo::exists(h.appDir + "TQ_data/t.dbq"));
}

TEST_F(CurveProgramTest, ToFileOnAFullDiskSaysSoNamesTheFileKeepsTheCurveUnsavedAndLeavesNoFile)
{
    m().mei_r7Click();
    const QString folder = h.appDir + "TR7_data/";
    const QString path = folder + "day.dbd";
    const QByteArray old = "the curve saved yesterday\r\n";
    struct Case {
        const char* what;
        int points;
        rlim_t limit;
        bool existing;
    };
    // A 20-point curve is a file well below the toolkit's 16 KB buffer, a 3000-point one well above it.
    const Case cases[] = {{"small, new", 20, 256, false},
                          {"small, over a file", 20, 256, true},
                          {"large, new", 3000, 32768, false},
                          {"large, over a file", 3000, 32768, true}};
    for (const Case& c : cases) {
        probe(block(0)).curve->Clear();
        for (int i = 0; i < c.points; ++i)
            probe(block(0)).curve->Add(i, 20 + i * 0.01, u"10:00:00");
        m().session().curve(Curve::B1).Unsaved = true;
        QFile::remove(path);
        if (c.existing)
            h.writeFile("TR7_data/day.dbd", QString::fromLatin1(old));
        // Hidden files are listed too, so a temporary file left behind by a failed write would
        // show in the comparison at the end.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

        // The click runs under the file size limit c.limit. The lambda reports problems as bits: 1
        // if the curve was taken for saved, 2 if the message was not exactly kom11's text followed
        // by the path. Any other bit in the result means the run failed in some other way.
        const int code = InChildWithFileSizeLimit(c.limit, [&] {
            h.ui.answerPath(path);
            control<QPushButton>(m(), "btn_p1_do")->click();
            int failed = 0;
            if (!m().session().curve(Curve::B1).Unsaved)
                failed |= 1;
            if (h.ui.messages() != QStringList{m().GetText(keys::kom11) + "\n" + path})
                failed |= 2;
            return failed;
        });
        EXPECT_EQ(code & 1, 0) << c.what << ": the curve was taken for saved";
        EXPECT_EQ(code & 2, 0) << c.what << ": not told, or not with the file's name";
        EXPECT_EQ(code & ~3, 0) << c.what;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before) << c.what;
        if (c.existing) {
            EXPECT_EQ(h.readFile("TR7_data/day.dbd").toLatin1(), old) << c.what;
        }
        // With room on the disk the same file is written, and of the size the case is about.
        h.ui.answerPath(path);
        control<QPushButton>(m(), "btn_p1_do")->click();
        EXPECT_FALSE(m().session().curve(Curve::B1).Unsaved) << c.what;
        // The size check shows that each case really lands on the side of 16384 bytes it is about,
        // so the failures above covered both the small and the large write.
        EXPECT_EQ(QFileInfo(path).size() < 16384, c.points == 20) << c.what;
    }
}
