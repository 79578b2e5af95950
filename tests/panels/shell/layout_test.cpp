// The window's layout rule and the parameter-panel buttons.
#include "support/program_fixture.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include "support/link_probe.h"

namespace {

// `SetUp` starts a fresh program for every test, with no instrument attached.
struct LayoutTest : ::testing::Test {
    ProgramHarness h;
    void SetUp() override { h.start(); }
    TfrmMain& m() { return h.main(); }
};

TEST_F(LayoutTest, TheWindowNeverGetsSmallerThan800By600)
{
    // Each dimension is clamped on its own: a width of 900 is kept while a height of 500 is raised
    // to 600.
    m().resize(700, 500);
    EXPECT_EQ(m().size(), QSize(800, 600));
    m().resize(900, 500);
    EXPECT_EQ(m().size(), QSize(900, 600));
}

TEST_F(LayoutTest, BlockPanelsOfTheSecondFamilySplitTheWidthWithHalvesToEven)
{
    // The type flag is set through the probe without any link traffic, so `FormResize` is called
    // by hand to apply that type's layout.
    probe(m().link()).TypeR7 = true;
    m().resize(801, 600);
    m().FormResize();
    EXPECT_EQ(control<QWidget>(m(), "pan_b1_proces")->width(), 392); // Round(400.5) = 400, minus 8
    // The second half is 801 - 400 = 401, minus 8, which gives 393. It is placed 16 pixels from
    // the right edge, at x = 392.
    EXPECT_EQ(control<QWidget>(m(), "pan_b2_proces")->width(), 393);
    EXPECT_EQ(control<QWidget>(m(), "pan_b2_proces")->x(), 801 - 393 - 16);
    EXPECT_EQ(control<QPushButton>(m(), "btn_p2_do")->x(), 393 - 67);
    // Both block panels are 5 pixels shorter than the process panel that holds them.
    EXPECT_EQ(control<QWidget>(m(), "pan_b1_proces")->height(), control<QWidget>(m(), "pan_v_proces")->height() - 5);
}

TEST_F(LayoutTest, TheFourPanelButtonsAreSpreadEvenly)
{
    probe(m().link()).TypeRk = true;
    m().resize(1000, 700);
    m().FormResize();
    // Five equal gaps share the space the four 180-pixel buttons leave: one gap before each button
    // and one after the last. The fourth button therefore sits at 4 gaps plus 540.
    const int gap = int(std::nearbyint((control<QWidget>(m(), "pan_v_guziki")->width() - 4 * 180) / 5.0));
    EXPECT_EQ(control<QPushButton>(m(), "btn_v_Wykres")->x(), gap);
    EXPECT_EQ(control<QPushButton>(m(), "btn_v_Sprawdzenie")->x(), gap + 180 + gap);
    EXPECT_EQ(control<QPushButton>(m(), "btn_v_Ustawienia")->x(), gap + 3 * (180 + gap));
    // In the first family the single block panel takes the whole width minus 16, and its report
    // button sits 67 pixels in from its right edge.
    EXPECT_EQ(control<QWidget>(m(), "pan_b1_proces")->width(), 1000 - 16);
    EXPECT_EQ(control<QToolButton>(m(), "spb_p1_raport")->x(), 1000 - 16 - 67);
}

TEST_F(LayoutTest, DeviceChoicePanelIsCentredOnlyWhileNothingIsOnline)
{
    m().resize(1000, 800);
    // The panel is centred horizontally, and its bottom edge sits on the window's middle line, at
    // 400 minus its height.
    EXPECT_EQ(control<QWidget>(m(), "panOffline")->x(), 500 - control<QWidget>(m(), "panOffline")->width() / 2);
    EXPECT_EQ(control<QWidget>(m(), "panOffline")->y(), 400 - control<QWidget>(m(), "panOffline")->height());
    m().link().MarkOnline(1, true);
    // Once a device is online, resizing leaves the panel where it was.
    const QPoint before = control<QWidget>(m(), "panOffline")->pos();
    m().resize(1200, 900);
    EXPECT_EQ(control<QWidget>(m(), "panOffline")->pos(), before);
}

TEST_F(LayoutTest, ParameterButtonsLoadTheNewestSnapshotOfTheSerialNumber)
{
    probe(m().link()).TypeRk = true;
    // Two snapshots exist for trk0001, one for another serial number, and a `.dbd` file with the
    // wrong extension. The one dated 2021-03-01 must win.
    for (const char* f : {"_trk0001_2020-01-05.txt", "_trk0001_2021-03-01.txt", "_trk0002_2022-01-01.txt",
                          "_trk0001_2019-01-01.dbd"})
        h.writeFile(QString("TRK_data/") + f, "x");
    m().areas().service->edi_b2_us_sn->setText("trk0001");
    m().btn_v_SprawdzenieClick();
    EXPECT_EQ(m().session().SnapshotFileName, h.appDir + "TRK_data/_trk0001_2021-03-01.txt");
    // `isVisibleTo` is checked against the parent, so the result does not depend on the window
    // being shown on screen.
    EXPECT_TRUE(control<QWidget>(m(), "pan_v_sprawdzenie")->isVisibleTo(control<QWidget>(m(), "pan_v_parametry")));
    EXPECT_FALSE(control<QWidget>(m(), "pan_v_kalibracja")->isVisibleTo(control<QWidget>(m(), "pan_v_parametry")));
    EXPECT_TRUE(control<QPushButton>(m(), "btn_v_Sprawdzenie")->font().bold());
    EXPECT_FALSE(control<QPushButton>(m(), "btn_v_Wykres")->font().bold());
    // The load-report button is shown while a snapshot name is set; it is hidden again once no
    // snapshot matches.
    EXPECT_FALSE(control<QToolButton>(m(), "spb_laduj_raport")->isHidden());

    // Wildcards and separators in a serial number are plain text: nothing matches, nothing escapes.
    for (const char* sn : {"*", "trk*", "../TRK_data/_trk0001", "trk000?", "trk0001/.."}) {
        m().areas().service->edi_b2_us_sn->setText(sn);
        m().btn_v_UstawieniaClick();
        EXPECT_EQ(m().session().SnapshotFileName, QString()) << sn;
    }
    EXPECT_TRUE(control<QToolButton>(m(), "spb_laduj_raport")->isHidden());

    // No snapshot for the serial number: the panel shows with an empty name.
    m().areas().service->edi_b2_us_sn->setText("trk0009");
    m().btn_v_KalibracjaClick();
    EXPECT_EQ(m().session().SnapshotFileName, QString());
    // With no snapshot the calibration panel still opens.
    EXPECT_TRUE(control<QWidget>(m(), "pan_v_kalibracja")->isVisibleTo(control<QWidget>(m(), "pan_v_parametry")));

    m().btn_v_WykresClick();
    // The chart button brings the process view back and hides the parameter panels.
    EXPECT_TRUE(control<QWidget>(m(), "pan_v_proces")->isVisibleTo(control<QWidget>(m(), "pan_dralo")));
    EXPECT_FALSE(control<QWidget>(m(), "pan_v_parametry")->isVisibleTo(control<QWidget>(m(), "pan_dralo")));
}

TEST_F(LayoutTest, HelpIsOpenedByTheDesktopWithTheLanguagesHelpFileOrTheUserIsToldWhereItIs)
{
    h.ui.desktopOpens = true;
    control<QAction>(m(), "Tematypomocy1")->trigger();
    ASSERT_EQ(h.ui.calls.size(), 1u);
    EXPECT_EQ(h.ui.calls.front().kind, ScriptedUi::Kind::Desktop);
    // With a desktop opener the `.hlp` path in the program folder is handed over as it is, with no
    // message.
    EXPECT_EQ(h.ui.calls.front().text, h.appDir + "english.hlp");

    // No desktop opener: the message names the file the user can open by hand, never a .hlp that is not there.
    struct Case {
        const char* what;
        const char* shipped; // beside the program
        const char* named;
    };
    h.ui.desktopOpens = false;
    for (const Case& c : {Case{"the HTML help", "english.html", "english.html"},
                          Case{"no help at all", nullptr, "english.html"},
                          Case{"an old help file", "english.hlp", "english.hlp"}}) {
        // Both help files are removed first, so only the case's file exists beside the program.
        for (const char* f : {"english.html", "english.hlp"})
            QFile::remove(h.appDir + f);
        // A null `shipped` means no help file at all, and the message then names `english.html`.
        if (c.shipped)
            h.writeFile(c.shipped, "help");
        // The calls are cleared so that `messages()` sees only this trigger's box.
        h.ui.calls.clear();
        control<QAction>(m(), "Tematypomocy1")->trigger();
        // english.lng's text, which is also the text built in for a language file without the key.
        EXPECT_EQ(h.ui.messages(), QStringList{"The help file cannot be opened:\r\n"
                                               + QDir::toNativeSeparators(h.appDir + c.named)})
            << c.what;
    }
}

} // namespace
