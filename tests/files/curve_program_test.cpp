// The curve files in the whole program: the process panels' buttons, the shell's SaveChartData, the save
// question the shell asks, the program's own open/delete dialog, the status bar and the Off-Line boxes.
#include "files/TfrmOtworz.h"
#include "support/program_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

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
    for (int i = 0; i < 3; ++i)
        block(0).curve->Add(i, 30 + i, QStringLiteral("00:00:%1").arg(i * 5, 2, 10, QLatin1Char('0')));
    Session& s = m().session();
    s.curve(Curve::B1).Unsaved = true;
    const QString folder = h.appDir + "TR7_data/";
    h.ui.answerPath(folder + "morning");
    control<QPushButton>(m(), "btn_p1_do")->click();
    ASSERT_TRUE(QFileInfo::exists(folder + "morning.dbd"));
    EXPECT_EQ(h.ui.fileDialogs.back().initialDir, folder);
    EXPECT_FALSE(s.curve(Curve::B1).Unsaved);

    // Block 2 has a curve nobody saved: its question comes first, with the block's name.
    block(1).curve->Add(0, 99, u"00:00:00");
    s.curve(Curve::B2).Unsaved = true;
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
    const ScriptedUi::Call& question = h.ui.calls[h.ui.calls.size() - 2];
    EXPECT_EQ(question.text, m().GetText(keys::Block2Caption) + ": " + m().GetText(keys::kom14));
    EXPECT_EQ(question.buttons, Buttons::YesNo);
    EXPECT_FALSE(s.curve(Curve::B2).QuestionOpen);
    EXPECT_EQ(block(1).curve->Count(), 3);
    EXPECT_EQ(block(1).curve->Label(2), "00:00:10");
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(7), folder + "morning.dbd");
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
    EXPECT_FALSE(m().SaveChartData(3));
    EXPECT_EQ(h.ui.fileDialogs.back().initialDir, h.appDir + "TR7_data/");
    h.ui.answerPath(h.appDir + "TQ_data/t");
    toFile->click();
    EXPECT_TRUE(QFileInfo::exists(h.appDir + "TQ_data/t.dbq"));
}
