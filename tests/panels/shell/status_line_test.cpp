// The status bar holds no state of its own: what the window decides by (the link's state, the curve file loaded
// for a chart) is asked of the link and the Session, and each always says what the bar shows. Walked through
// the whole program against the simulated two-block instrument, every writer of those panels in turn.
#include "files/TfrmOtworz.h"
#include "instrument_sim.h"
#include "support/program_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct StatusLineWalk : ::testing::Test {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    TfrmMain& m() { return h.main(); }
    QString panel(int i) { return control<StatusBar>(m(), "stb_status")->panelText(i); }

    // The link's state in the words panel 0 uses.
    static QString shown(LinkState s)
    {
        switch (s) {
        case LinkState::Down: return "OFF";
        case LinkState::Up: return "ON";
        case LinkState::Unrecognised: return "??";
        }
        return {};
    }
    void expectAgreement(const char* step)
    {
        const Session& s = m().session();
        EXPECT_EQ(shown(m().link().state()), panel(0)) << step;
        EXPECT_EQ(s.loadedFile(Curve::B1), panel(6)) << step;
        EXPECT_EQ(s.loadedFile(Curve::Th), panel(6)) << step;
        EXPECT_EQ(s.loadedFile(Curve::B2), panel(7)) << step;
    }
    void runUntilPanel0(const QString& text)
    {
        for (int i = 0; i < 300 && panel(0) != text; ++i)
            h.sched.advance(100);
    }
    // The user picks `path` in the open dialog that `button` brings up.
    void load(const char* button, const QString& path)
    {
        h.ui.answer(mrOk, [path](const ScriptedUi::Call&, Form* f) {
            auto* d = static_cast<TfrmOtworz*>(f);
            d->FileName = path;
            d->setModalResult(mrOk);
        });
        control<QPushButton>(m(), button)->click();
    }
    // The block's curve saved through its to-file button, then loaded back through its from-file button.
    void saveAndLoad(int block, const QString& path)
    {
        h.ui.answerPath(path);
        control<QPushButton>(m(), block == 0 ? "btn_p1_do" : "btn_p2_do")->click();
        load(block == 0 ? "btn_p1_z" : "btn_p2_z", path + ".dbd");
    }
};

} // namespace

TEST_F(StatusLineWalk, TheLinkAndTheSessionSayWhatTheStatusBarShowsAfterEveryWriter)
{
    const QString folder = h.appDir + "TR7_data/";
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* panel0;
        bool file6, file7; // a file name shown in panel 6, in panel 7
    };
    const Step steps[] = {
        {"the form's start", [&] { sim = &h.createWithInstrument(InstrumentKind::SecondFamily); }, "OFF", false, false},
        {"the detection window finds the instrument", [&] { runUntilPanel0("ON"); }, "ON", false, false},
        {"a block-1 curve file loaded", [&] { saveAndLoad(0, folder + "one"); }, "ON", true, false},
        {"a block-2 curve file loaded", [&] { saveAndLoad(1, folder + "two"); }, "ON", true, true},
        {"the instrument falls silent",
         [&] {
             sim->loseLink();
             runUntilPanel0("OFF");
         },
         "OFF", true, true},
        {"it answers again",
         [&] {
             sim->restoreLink();
             runUntilPanel0("ON");
         },
         "ON", true, true},
        {"block 2's Off-Line box unticked",
         [&] { control<CheckBox>(m(), "chb_b2_off")->setChecked(false); }, "ON", true, false},
        {"a line nobody recognises",
         [&] {
             sim->injectFault(SimFault::garbage().always());
             runUntilPanel0("??");
         },
         "??", true, false},
        {"the user closes the port",
         [&] {
             sim->clearFaults();
             m().sbStatusClick();
         },
         "OFF", true, false},
        {"block 1's Off-Line box unticked",
         [&] { control<CheckBox>(m(), "chb_b1_off")->setChecked(false); }, "OFF", false, false},
        {"a thermometer curve file loaded",
         [&] {
             m().mei_thermoClick();
             const QString path = h.appDir + "TQ_data/th.dbq";
             ASSERT_TRUE(QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/../tests/fixtures/files/thermo_curve.dbq"), path));
             load("th_btn_p_z", path);
         },
         "OFF", true, false},
        {"the thermometer's Off-Line box unticked",
         [&] { control<CheckBox>(m(), "chb_th_off")->setChecked(false); }, "OFF", false, false},
    };
    for (const Step& s : steps) {
        s.act();
        ASSERT_EQ(panel(0), s.panel0) << s.what;
        ASSERT_EQ(!panel(6).isEmpty(), s.file6) << s.what;
        ASSERT_EQ(!panel(7).isEmpty(), s.file7) << s.what;
        expectAgreement(s.what);
    }
}
