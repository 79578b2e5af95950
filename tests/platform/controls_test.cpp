/*
 * Checks the widget helpers: colours stored on controls, the check box click handler, status bar
 * panels and aligned child layout. Also checks ScriptedUi, which answers dialogs in tests. UiScope
 * makes a ScriptedUi answer the calls to UiServices::current(). A VirtualScheduler installed
 * through SchedulerScope lets a scripted answer advance time, so timers fire while a box is open.
 * Answers are queued with answer() before the call they should answer. Questions without an
 * answer, or with an answer that is not a button of the box, are reported through
 * ScriptedUi::unanswered and give mrCancel.
 */
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/scheduler.h"
#include "platform/timer.h"
#include "support/scripted_ui.h"
#include <QLineEdit>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A translation step that does nothing, so a Form can be built without any texts.
struct NoTexts : FormTexts {
    void TranslateForm(QWidget&) const override {}
};

TEST(ControlsTest, ColourCarriesStateAndReadsBack)
{
    QLineEdit e;
    // A fresh line edit reads back as clWindow; after clYellow is set, the palette's Base colour
    // is yellow as well.
    EXPECT_EQ(colorOf(&e), clWindow);
    setColor(&e, clBtnFace);
    EXPECT_EQ(colorOf(&e), clBtnFace);
    setColor(&e, clYellow);
    EXPECT_EQ(colorOf(&e), clYellow);
    EXPECT_EQ(e.palette().color(QPalette::Base), QColor(Qt::yellow));
}

TEST(ControlsTest, CheckBoxHandlerRunsOnEveryChangeByCodeOrByHand)
{
    CheckBox c;
    int runs = 0;
    c.OnClick = [&] { ++runs; };
    c.setChecked(true);
    c.setChecked(true); // no change, no run
    c.click();          // by hand
    // Two runs: the first setChecked and the click, which unchecks the box again.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(c.Checked());
}

TEST(ControlsTest, StatusBarPanelsByNumberAndPosition)
{
    QWidget w;
    StatusBar bar(&w);
    bar.resize(800, 19);
    bar.setPanelCount(3);
    // Widths 30 and 150 put panel 0 at x 0..29, panel 1 at 30..179 and panel 2 from 180 on. An
    // index past the panel count gives an empty text.
    bar.setPanelWidth(0, 30);
    bar.setPanelWidth(1, 150);
    bar.setPanelText(1, "RK/ RK5/ RLK ");
    EXPECT_EQ(bar.panelText(1), "RK/ RK5/ RLK ");
    EXPECT_EQ(bar.panelText(7), QString());
    EXPECT_EQ(bar.panelAt(0), 0);
    EXPECT_EQ(bar.panelAt(29), 0);
    EXPECT_EQ(bar.panelAt(30), 1);
    EXPECT_EQ(bar.panelAt(179), 1);
    EXPECT_EQ(bar.panelAt(180), 2);
    std::vector<int> clicks;
    bar.OnMouseDown = [&](int x, int) { clicks.push_back(x); };
    // The handler is called directly here rather than through a mouse event.
    bar.OnMouseDown(42, 3);
    EXPECT_EQ(clicks, std::vector<int>{42});
}

TEST(ControlsTest, AlignedPanelsFillTheirParent)
{
    QWidget parent;
    parent.resize(800, 600);
    auto* top = new QWidget(&parent);
    top->resize(10, 41);
    setAlign(top, Align::Top);
    auto* client = new QWidget(&parent);
    setAlign(client, Align::Client);
    parent.resize(1000, 700);
    // After the parent grows, realign gives the top panel the full width at its own height of 41,
    // and the client the rest: 700 - 41 = 659.
    realign(&parent);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 1000, 41));
    EXPECT_EQ(client->geometry(), QRect(0, 41, 1000, 659));
}

// A scripted answer runs while "the box is open": timers keep running inside it.
TEST(ScriptedUiTest, AnswersInOrderAndRunsCodeWhileTheBoxIsOpen)
{
    VirtualScheduler sched;
    SchedulerScope s(sched);
    ScriptedUi ui;
    UiScope u(ui);
    Timer t("t", 100);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.setEnabled(true);
    ui.answer(mrNo, [&](const ScriptedUi::Call& c, Form*) {
        EXPECT_EQ(c.caption, "Question");
        // Advancing 250 ms on a 100 ms timer while the box is open gives two ticks.
        sched.advance(250);
    });
    EXPECT_EQ(UiServices::current().messageBox("Save?", "Question", Buttons::YesNoCancel, MsgIcon::Question), mrNo);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(ui.messages(), (QStringList{"Save?"}));
}

TEST(ScriptedUiTest, AQuestionTheScriptDoesNotAnswerIsReported)
{
    ScriptedUi ui;
    UiScope u(ui);
    QStringList reported;
    struct Collect {
        std::function<void(const QString&)> saved;
        // Collect swaps in a handler that records reports and restores the previous handler when
        // it goes out of scope.
        explicit Collect(QStringList& r) : saved(std::exchange(ScriptedUi::unanswered(), [&r](const QString& w) { r << w; })) {}
        ~Collect() { ScriptedUi::unanswered() = saved; }
    } collect(reported);
    UiServices& s = UiServices::current();

    // Boxes with only an OK button need no answer.
    s.showMessage("Done.");
    EXPECT_EQ(s.messageBox("Saved.", "Info", Buttons::Ok, MsgIcon::Information), mrOk);
    EXPECT_TRUE(reported.isEmpty());

    // A question nobody answered is reported and cancelled, never taken as OK.
    EXPECT_EQ(s.messageBox("Save?", "Question", Buttons::YesNo, MsgIcon::Question), mrCancel);
    EXPECT_EQ(s.openFileDialog({"Open", {}, {}, {}, {}}), QString());
    NoTexts texts;
    Form f("frmTest", texts);
    EXPECT_EQ(f.ShowModal(), mrCancel);
    // Three reports: the question, the file dialog and the modal form, whose report names the
    // form.
    ASSERT_EQ(reported.size(), 3);
    EXPECT_TRUE(reported[0].contains("Save?"));
    EXPECT_TRUE(reported[2].contains("frmTest"));

    // An answer that is no button of the box is reported too.
    ui.answer(mrOk);
    EXPECT_EQ(s.messageBox("Delete?", "Question", Buttons::YesNo, MsgIcon::Question), mrCancel);
    ui.answer(mrYes);
    EXPECT_EQ(s.messageBox("Overwrite?", "Question", Buttons::OkCancel, MsgIcon::Question), mrCancel);
    ui.answer(mrCancel);
    EXPECT_EQ(s.messageBox("Save?", "Question", Buttons::YesNoCancel, MsgIcon::Question), mrCancel);
    EXPECT_EQ(reported.size(), 5);
}

TEST(ScriptedUiTest, AModalFormClosedFromInsideGivesItsOwnResult)
{
    VirtualScheduler sched;
    SchedulerScope s(sched);
    ScriptedUi ui;
    UiScope u(ui);
    NoTexts texts;
    Form f("frmTest", texts);
    int shows = 0;
    struct Counting : Form {
        int* n;
        Counting(int* c, const FormTexts& t) : Form("frmCounting", t), n(c) {}
        void FormShow() override { ++*n; }
    } counting(&shows, texts);
    // The callback sets the form's own modal result, which ShowModal returns instead of the
    // scripted mrCancel.
    ui.answer(mrCancel, [](const ScriptedUi::Call&, Form* form) { form->setModalResult(mrOk); });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_FALSE(f.isVisible());
    ui.answer(mrCancel);
    // The form's show handler runs once, and the recorded call carries the form's name as its
    // text.
    EXPECT_EQ(counting.ShowModal(), mrCancel);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(ui.calls.back().text, "frmCounting");
}

} // namespace
