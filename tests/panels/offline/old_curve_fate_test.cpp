// What becomes of the live block curve when something takes its place, through the whole program against the
// simulated instrument: a reconnection, a start at the instrument, the close and "From file", each met with a
// process curve of a minute, an idle curve of a minute and an idle curve of six. A process curve and an old
// idle one are kept (written by themselves where nothing may be asked, asked about elsewhere); a young idle
// curve goes unasked. What was written loads back with every sample and mark.
#include "files/TfrmOtworz.h"
#include "files/curve_file.h"
#include "instrument_sim.h"
#include "support/curve_points.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

enum class Action { UnplugReplug, InstrumentStart, Close, FromFile };
enum class Old { Process1Min, Idle1Min, Idle6Min };
enum class Fate { Dropped, SavedBySelf, Asked };

const char* nameOf(Action a)
{
    switch (a) {
    case Action::UnplugReplug: return "unplug, then replug";
    case Action::InstrumentStart: return "a start at the instrument";
    case Action::Close: return "the close";
    case Action::FromFile: return "From file";
    }
    return "";
}

const char* nameOf(Old o)
{
    switch (o) {
    case Old::Process1Min: return "process curve of 1 minute";
    case Old::Idle1Min: return "idle curve of 1 minute";
    case Old::Idle6Min: return "idle curve of 6 minutes";
    }
    return "";
}

using Marks = std::array<std::optional<double>, 4>; // start, end, tolerance high, tolerance low

struct Case {
    Action action;
    Old old;
    Fate fate;
};

// One program run: the old curve made, the action taken, what became of the curve checked.
void runCase(const Case& c)
{
    ProgramHarness h;
    InstrumentSim& sim = h.createWithInstrument(InstrumentKind::FirstFamily);
    TfrmMain& m = h.main();
    const ProcessChart& chart = *m.areas().blockChart[0];
    const auto status = [&] { return control<StatusBar>(m, "stb_status")->panelText(0); };
    h.sched.advance(20000);
    ASSERT_EQ(status(), "ON");
    // 37 °C (row 1) for 00:30 (row 1): heating, with its start mark from the first running clock line.
    if (c.old == Old::Process1Min) {
        ASSERT_EQ(sim.model().startFromKeys(1, 1, 1), "");
    }
    h.sched.advance(c.old == Old::Idle6Min ? 6 * 60000 : 60000);
    if (c.old == Old::Process1Min) {
        ASSERT_TRUE(chart.state().StartMark && chart.state().ToleranceHigh);
    }

    const std::vector<CurvePoint> points = pointsOf(*chart.lines().curve);
    const Marks marks{chart.state().StartMark, chart.state().EndMark, chart.state().ToleranceHigh, chart.state().ToleranceLow};
    ASSERT_GE(points.size(), 12u);
    const QString folder = h.appDir + "TRK_data/";
    const QString chosen = h.appDir + "asked.dbd"; // the file the user names where asked
    const size_t callsBefore = h.ui.calls.size();
    if (c.fate == Fate::Asked) {
        h.ui.answer(mrYes);
        h.ui.answerPath(chosen);
    }
    switch (c.action) {
    case Action::UnplugReplug:
        sim.loseLink();
        h.sched.advance(25000);
        ASSERT_EQ(status(), "OFF");
        sim.restoreLink();
        h.sched.advance(30000);
        ASSERT_EQ(status(), "ON");
        break;
    case Action::InstrumentStart:
        ASSERT_EQ(sim.model().startFromKeys(1, 2, 2), "");
        h.sched.advance(10000);
        ASSERT_LE(chart.lines().curve->Count(), 2); // the new curve
        break;
    case Action::Close:
        m.close();
        EXPECT_FALSE(m.isVisible()); // nothing refused the close
        break;
    case Action::FromFile:
        h.ui.answer(mrCancel); // the open/delete dialog: no file chosen
        control<QPushButton>(m, "btn_p1_z")->click();
        break;
    }

    std::vector<ScriptedUi::Call> questions, messages;
    for (size_t i = callsBefore; i < h.ui.calls.size(); ++i) {
        const ScriptedUi::Call& call = h.ui.calls[i];
        if (call.kind == ScriptedUi::Kind::MessageBox)
            questions.push_back(call);
        else if (call.kind == ScriptedUi::Kind::Message)
            messages.push_back(call);
    }
    const QStringList selfSaved = QDir(folder).entryList({"B1_*.dbd"}, QDir::Files);
    EXPECT_EQ(questions.size(), c.fate == Fate::Asked ? 1u : 0u);
    if (!questions.empty()) {
        EXPECT_EQ(questions[0].text, m.GetText(keys::kom14));
    }
    EXPECT_EQ(selfSaved.size(), c.fate == Fate::SavedBySelf ? 1u : 0u);
    EXPECT_EQ(messages.size(), c.fate == Fate::SavedBySelf ? 1u : 0u);
    if (c.fate == Fate::Dropped)
        return;
    const QString written = c.fate == Fate::Asked ? chosen : folder + selfSaved.value(0);
    if (!messages.empty()) {
        EXPECT_TRUE(messages[0].text.contains(written)) << messages[0].text.toStdString();
    }
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << written.toStdString();
    curvefile::BlockCurveData d;
    ASSERT_TRUE(curvefile::ReadBlockCurve(f.readAll(), d));
    EXPECT_TRUE(pointsOf(d.curve) == points) << pointsOf(d.curve).size() << " points of " << points.size();
    EXPECT_EQ((Marks{d.startMark, d.endMark, d.toleranceHigh, d.toleranceLow}), marks);
}

TEST(OldCurveFate, KeptWhenItHoldsAProcessOrIsOlderThanFiveMinutesDroppedUnaskedOtherwise)
{
    const Case cases[] = {
        {Action::UnplugReplug, Old::Process1Min, Fate::SavedBySelf},
        {Action::UnplugReplug, Old::Idle1Min, Fate::Dropped},
        {Action::UnplugReplug, Old::Idle6Min, Fate::SavedBySelf},
        {Action::InstrumentStart, Old::Process1Min, Fate::SavedBySelf},
        {Action::InstrumentStart, Old::Idle1Min, Fate::Dropped},
        {Action::InstrumentStart, Old::Idle6Min, Fate::SavedBySelf},
        {Action::Close, Old::Process1Min, Fate::Asked},
        {Action::Close, Old::Idle1Min, Fate::Dropped},
        {Action::Close, Old::Idle6Min, Fate::Asked},
        {Action::FromFile, Old::Process1Min, Fate::Asked},
        {Action::FromFile, Old::Idle1Min, Fate::Dropped},
        {Action::FromFile, Old::Idle6Min, Fate::Asked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.action)) + " with a " + nameOf(c.old));
        runCase(c);
    }
}

} // namespace
