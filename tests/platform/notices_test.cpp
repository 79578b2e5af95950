// The notice queue's rules: where a notice may open its box at once and where it waits, one box per text at a
// time, and the notices whose box is followed by more in the same turn.
#include "platform/form.h"
#include "platform/notices.h"
#include "platform/scheduler.h"
#include "platform/timer.h"
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

namespace {

// Form texts whose translation leaves every widget as it is.
struct NoTexts : FormTexts {
    void TranslateForm(QWidget&) const override {}
};

// Members are built in the order declared and torn down in reverse, so the scheduler and UI scopes
// are in place before the form is made and outlive it. The recording hook is installed last.
struct Notices : ::testing::Test {
    VirtualScheduler sched;
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    NoTexts texts;
    // Constructed after `texts` because it takes it by reference; the form must not outlive it.
    Form form{"frmOwn", texts};
    // Boxes the script reports (a box inside a box among them), instead of failing the test at once.
    QStringList reported;
    // std::exchange installs the recording hook and keeps the previous one; the destructor puts it
    // back, so later tests get the handler they expect.
    std::function<void(const QString&)> saved = std::exchange(ScriptedUi::unanswered(), [this](const QString& w) {
        reported << w;
    });
    ~Notices() override { ScriptedUi::unanswered() = saved; }
};

TEST_F(Notices, AMessageOpensAtOnceOnlyFromTheUsersOwnActionAndOtherwiseAfterWhatHoldsItBack)
{
    // Each row raises the same notice from a different context and states whether its box must
    // already be among the messages when `raise` returns.
    struct Row {
        const char* raisedFrom;
        std::function<void(Notices&, const std::function<void()>& raise)> run;
        bool atOnce;
    } rows[] = {
        {"a user's action", [](Notices&, const auto& raise) { raise(); }, true},
        {"a form's own button", [](Notices& t, const auto& raise) {
             // The callback runs while the form is shown, so the notice comes from the form's own
             // action.
             t.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { raise(); });
             t.form.ShowModal();
         }, true},
        {"a timer", [](Notices& t, const auto& raise) {
             // The scheduler fires `raise` at time 10, outside any user action.
             t.sched.schedule(10, raise);
             t.sched.advance(10);
         }, false},
        {"the link's handling", [](Notices& t, const auto& raise) {
             // The Hold lasts to the end of the lambda. Only the loop's letNoticesShow can bring
             // the notice up after that.
             const UiServices::Hold hold;
             raise();
             t.sched.advance(1000); // the turn comes and goes: the handling still runs
         }, false},
        {"under a box the user keeps open", [](Notices& t, const auto& raise) {
             // The callback runs while the "Open" box is up; advancing a minute stands for the
             // user leaving it open.
             t.ui.okBox([&](const ScriptedUi::Call&, Form*) { raise(); t.sched.advance(60000); });
             t.ui.showMessage("Open");
         }, false},
        {"a timer under a form", [](Notices& t, const auto& raise) {
             t.sched.schedule(10, raise);
             // The form stays open for 60000, so the timer at 10 fires under it.
             t.ui.answer(mrCancel, ScriptedUi::openFor(60000));
             t.form.ShowModal();
         }, false},
    };
    for (const Row& row : rows) {
        // Cleared so that messages() sees only this row's boxes.
        ui.calls.clear();
        bool atOnce = false;
        row.run(*this, [&] {
            ui.showMessage("Notice");
            atOnce = ui.messages().contains("Notice");
        });
        EXPECT_EQ(atOnce, row.atOnce) << row.raisedFrom;
        // Lets waiting notices open. The count of exactly one shows the notice was neither lost
        // nor opened twice, whether or not it showed at once.
        ui.letNoticesShow();
        EXPECT_EQ(ui.messages().count("Notice"), 1) << row.raisedFrom;
        EXPECT_TRUE(reported.isEmpty()) << row.raisedFrom << ": " << reported.join("; ").toStdString();
        reported.clear();
    }
}

TEST_F(Notices, ATextOnScreenOrWaitingIsNotQueuedAgainUntilItsBoxIsClosed)
{
    // The test drives the queue directly through post, waiting and onScreen.
    NoticeQueue& q = ui.notices();
    q.post("A");
    // The second "A" is dropped because the same text is already waiting.
    q.post("A");
    q.post("B");
    EXPECT_EQ(q.waiting(), (QStringList{"A", "B"}));
    // Runs while the first box, "A", is open.
    ui.okBox([&](const ScriptedUi::Call&, Form*) {
        EXPECT_EQ(q.onScreen(), "A");
        q.post("A"); // on screen
        q.post("B"); // waiting
        q.post("C");
        sched.advance(5000); // the next turn waits for this box
        EXPECT_EQ(q.waiting(), (QStringList{"B", "C"}));
    });
    // Runs the turn that opens "A"; the checks in the callback above happen inside it.
    sched.advance(0);
    ui.letNoticesShow(); // the box moved time on: the next turn is due after the first call's end
    EXPECT_EQ(ui.messages(), (QStringList{"A", "B", "C"}));
    // Closed, the same text comes again for a new event.
    q.post("A");
    sched.advance(0);
    EXPECT_EQ(ui.messages(), (QStringList{"A", "B", "C", "A"}));
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
}

// The callback passed to notify runs only after that notice's box is closed, and before the next
// notice's box opens.
TEST_F(Notices, WhatFollowsANoticeRunsOnceItsBoxIsClosedBeforeTheNextNotice)
{
    int answered = 0;
    const auto ask = [&] {
        if (ui.messageBox("Search again?", "Question", Buttons::YesNo, MsgIcon::Question) == mrYes)
            ++answered;
    };
    // The same text twice makes one box, and both follow-ups hang on it.
    ui.notify("Nothing found", ask);
    ui.notify("Nothing found", ask); // the same text: its question follows the one box
    ui.notify("Later");
    // The follow-ups must not run while the box is still open.
    ui.okBox([&](const ScriptedUi::Call&, Form*) { EXPECT_EQ(answered, 0); });
    // Two answers queued, one for each "Search again?" question.
    ui.answer(mrYes).answer(mrYes);
    sched.advance(0);
    EXPECT_EQ(ui.messages(), (QStringList{"Nothing found", "Search again?", "Search again?", "Later"}));
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
}

TEST_F(Notices, TheScriptReportsABoxOpenedInsideAnotherBoxOrInsideTheHandling)
{
    // Each row opens a box from some context and states whether the script should report it as
    // opened inside something.
    struct Row {
        const char* where;
        std::function<void(Notices&)> run;
        bool reported;
    } rows[] = {
        {"a question over a message", [](Notices& t) {
             t.ui.okBox([&](const ScriptedUi::Call&, Form*) {
                 t.ui.answer(mrNo);
                 t.ui.messageBox("Save?", "Question", Buttons::YesNo, MsgIcon::Question);
             });
             t.ui.showMessage("Open");
         }, true},
        {"a file dialog from a timer under a form", [](Notices& t) {
             t.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) {
                 // The dialog opens from a timer that fires while the form is shown, not from the
                 // form's own action.
                 t.sched.schedule(10, [&] { t.ui.openFileDialog({}); });
                 t.ui.answerPath({});
                 t.sched.advance(10);
             });
             t.form.ShowModal();
         }, true},
        {"a question inside the handling", [](Notices& t) {
             const UiServices::Hold hold;
             t.ui.answer(mrNo);
             t.ui.messageBox("Save?", "Question", Buttons::YesNo, MsgIcon::Question);
         }, true},
        {"a form's own question", [](Notices& t) {
             // A question opened from the form's own action is the user's doing and is not
             // reported.
             t.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) {
                 t.ui.answer(mrNo);
                 t.ui.messageBox("Delete?", "Question", Buttons::YesNo, MsgIcon::Question);
             });
             t.form.ShowModal();
         }, false},
    };
    for (const Row& row : rows) {
        reported.clear();
        row.run(*this);
        // Counts only reports that mention "inside". A reported row must give exactly one, and a
        // row that is not reported must give none.
        EXPECT_EQ(reported.filter("inside").size(), row.reported ? 1 : 0) << row.where;
        // The boxes must all be closed after each row, even a reported one, so the next row starts
        // clean.
        EXPECT_EQ(ui.boxesOpen(), 0) << row.where;
    }
}

} // namespace
