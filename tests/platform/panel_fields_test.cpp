// Named values of the parameter panels: each control kind read and written as text, as the snapshot file and the
// reports use them.
#include "platform/panel_fields.h"
#include "platform/formats.h"
#include "support/qt_print.h"
#include "support/wiring_capture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(PanelFields, EachKindOfControlReadsAndWritesItsValueAsText)
{
    QWidget root, other;
    makeControl<QLineEdit>(&root, "edi_u_t3", 0, 0, 10, 10);
    makeControl<QPlainTextEdit>(&root, "mem_b1_sp_uwagi", 0, 0, 10, 10);
    makeControl<QDateEdit>(&root, "dtp_b1_sp", 0, 0, 10, 10)->setDisplayFormat(fmt::ShortDateFormat);
    makeControl<CheckBox>(&other, "chb_b2_us_tu1", 0, 0, 10, 10);
    makeControl<QRadioButton>(&other, "rbt_u_buzer_wl", 0, 0, 10, 10);
    const PanelFields f({&root, &other});

    struct Case { const char* name; const char* value; const char* readBack; };
    for (const Case c : {Case{"edi_u_t3", " 37 ", " 37 "}, Case{"mem_b1_sp_uwagi", "a\nb", "a\nb"},
                         Case{"dtp_b1_sp", "2026-12-16", "2026-12-16"}, Case{"chb_b2_us_tu1", "True", "True"},
                         Case{"rbt_u_buzer_wl", "True", "True"}, Case{"chb_b2_us_tu1", "False", "False"}}) {
        f.setText(c.name, c.value);
        EXPECT_EQ(f.text(c.name).toStdString(), c.readBack) << c.name;
    }
    // A text that is no date leaves the picker.
    f.setText("dtp_b1_sp", "31.02.26");
    EXPECT_EQ(f.date("dtp_b1_sp"), QDate(2026, 12, 16));
    EXPECT_EQ(f.lines("mem_b1_sp_uwagi"), (QStringList{"a", "b"}));
}

TEST(PanelFields, ANameNoControlHoldsIsAWiringFaultAndOnlyHasAsksQuietly)
{
    QWidget root;
    makeControl<QLineEdit>(&root, "edi_u_t1", 0, 0, 10, 10);
    const PanelFields f({&root});
    WiringFaultCapture capture;
    EXPECT_TRUE(f.has("edi_u_t1"));
    EXPECT_FALSE(f.has("edi_u_t2"));
    EXPECT_TRUE(capture.faults.isEmpty());
    // Each read and write of a missing control is told, and reads as empty, writes nothing.
    EXPECT_EQ(f.text("edi_nothing"), QString());
    f.setText("edi_nothing", "x");
    EXPECT_EQ(f.date("dtp_nothing"), fmt::NullDate());
    EXPECT_FALSE(f.shown("edi_u_t2"));
    EXPECT_EQ(capture.faults, (QStringList{"no control named edi_nothing", "no control named edi_nothing",
                                           "no control named dtp_nothing", "no control named edi_u_t2"}));
}

TEST(PanelFields, ColourAndOwnVisibleFlagAsTheSendsChooseByThem)
{
    QWidget root; // never shown: the own flag still counts
    auto* e = makeControl<QLineEdit>(&root, "edi_u_t1", 0, 0, 10, 10);
    const PanelFields f({&root});
    EXPECT_EQ(f.color("edi_u_t1"), clWindow);
    f.setColor("edi_u_t1", clBtnFace);
    EXPECT_EQ(f.color("edi_u_t1"), clBtnFace);
    EXPECT_TRUE(f.shown("edi_u_t1"));
    e->hide();
    EXPECT_FALSE(f.shown("edi_u_t1"));
}
