// A process the instrument starts by itself (its own keys), and a reconnection, met with an unsaved curve:
// through the whole program against the simulated instrument, on virtual time. Nothing is asked inside a
// reply: the old curve is written by itself into its data folder, the new one is charted from its first
// status line, and the user is told after the reply.
#include "files/TfrmOtworz.h"
#include "files/curve_file.h"
#include "instrument_sim.h"
#include "panels/process/BlockFrontPanel.h"
#include "panels/offline/CurveFiles.h"
#include "support/curve_points.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct InstrumentStart : ::testing::Test {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    TfrmMain& m() { return h.main(); }
    ProcessChart& chart() { return *m().areas().blockChart[0]; }
    CurveState& curve() { return m().session().curve(Curve::B1); }
    QString dataFolder() { return h.appDir + "TRK_data/"; }
    QStringList savedFiles() { return QDir(dataFolder()).entryList({"B1_*.dbd"}, QDir::Files, QDir::Name); }
    // Boxes and dialogs the program opened since `from`.
    std::vector<ScriptedUi::Call> callsSince(size_t from)
    {
        return {h.ui.calls.begin() + std::ptrdiff_t(from), h.ui.calls.end()};
    }

    // A first-family instrument found and identified, its idle curve unsaved after more than five minutes.
    void startWithUnsavedCurve()
    {
        sim = &h.createWithInstrument(InstrumentKind::FirstFamily);
        h.sched.advance(20000);
        ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
        h.sched.advance(6 * 60000);
        ASSERT_TRUE(curve().Unsaved);
        ASSERT_GT(chart().lines().curve->Count(), 60);
    }
    // Runs until the status reply of the next poll has been applied.
    void nextPoll() { h.sched.advance(5000); }
};

TEST_F(InstrumentStart, AStartAtTheInstrumentOnAnUnsavedCurveIsChartedFromItsFirstLineAndTheOldCurveIsSaved)
{
    startWithUnsavedCurve();
    const std::vector<CurvePoint> old = pointsOf(*chart().lines().curve);
    const size_t callsBefore = h.ui.calls.size();
    // 65 °C (row 2) for 00:30 (row 1), started with the instrument's own keys.
    ASSERT_EQ(sim->model().startFromKeys(1, 2, 1), "");
    std::vector<int> countsAfterReplies;
    for (int i = 0; i < 3; ++i) {
        nextPoll();
        countsAfterReplies.push_back(chart().lines().curve->Count());
    }
    // The new curve began at the first status line of the start: one sample per reply from there.
    EXPECT_EQ(countsAfterReplies, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m().session().blocks[0].State, 1);
    ASSERT_TRUE(chart().state().ToleranceHigh && chart().state().ToleranceLow);
    EXPECT_EQ(*chart().state().ToleranceHigh, 67);
    EXPECT_EQ(*chart().state().ToleranceLow, 63);
    // The new curve holds a started process: unsaved from its first sample.
    EXPECT_TRUE(curve().Unsaved);

    // No question: one message, after the reply, naming the file in the first family's folder.
    const QStringList files = savedFiles();
    ASSERT_EQ(files.size(), 1);
    const std::vector<ScriptedUi::Call> calls = callsSince(callsBefore);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ScriptedUi::Kind::Message);
    EXPECT_TRUE(calls[0].text.contains(dataFolder() + files[0])) << calls[0].text.toStdString();
    EXPECT_TRUE(QRegularExpression("^B1_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.dbd$").match(files[0]).hasMatch())
        << files[0].toStdString();
    // Not in the status panel the identification reads to keep a box ticked.
    EXPECT_TRUE(control<StatusBar>(m(), "stb_status")->panelText(6).isEmpty());

    // The old curve loads back through "From file" point for point (off-line, so no sample joins it), in
    // place of the new one the user lets go.
    h.ui.answer(mrNo);
    h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form* f) {
        auto* d = static_cast<TfrmOtworz*>(f);
        d->FileName = dataFolder() + files[0];
        d->setModalResult(mrOk);
    });
    control<QPushButton>(m(), "btn_p1_z")->click();
    EXPECT_EQ(pointsOf(*chart().lines().curve), old);
    EXPECT_TRUE(control<CheckBox>(m(), "chb_b1_off")->isChecked());
}

TEST_F(InstrumentStart, ASecondStartWithinTheSameSecondNeverReplacesTheFirstFile)
{
    const QDateTime when(QDate(2026, 12, 16), QTime(21, 0, 5));
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const QString n = CurveFiles::SelfSaveName(folder, "B1", when, "dbd");
        QFile f(n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        names << QFileInfo(n).fileName();
    }
    EXPECT_EQ(names, (QStringList{"B1_2026-12-16_21-00-05.dbd", "B1_2026-12-16_21-00-05_2.dbd",
                                  "B1_2026-12-16_21-00-05_3.dbd"}));
}

TEST_F(InstrumentStart, AFailedSelfSaveLosesNeitherCurve)
{
    startWithUnsavedCurve();
    const QByteArray oldBytes = curvefile::BlockCurveBytes(
        {*chart().lines().curve, *chart().lines().setLine, *chart().lines().tolHigh, *chart().lines().tolLow, *chart().lines().startLine, *chart().lines().endLine,
         chart().view().LeftAxis().Minimum(), chart().view().LeftAxis().Maximum()});
    CurveFiles& files = *m().areas().curveFiles;
    const auto realWrite = files.writeFile;
    int failures = 1;
    files.writeFile = [&](const QString& path, const QByteArray& bytes) {
        if (failures > 0) {
            --failures;
            return false;
        }
        return realWrite(path, bytes);
    };
    // After the reply: kom11 with the path, then the save dialog for the kept curve; the user names a file,
    // while samples of the new curve go on arriving.
    const QString chosen = h.appDir + "kept.dbd";
    QString told;
    h.ui.okBox([&](const ScriptedUi::Call& c, Form*) { told = c.text; });
    h.ui.script.push_back(ScriptedUi::Answer{mrOk, chosen, [&](const ScriptedUi::Call&, Form*) { nextPoll(); }});
    ASSERT_EQ(sim->model().startFromKeys(1, 2, 1), "");
    nextPoll();
    nextPoll();
    EXPECT_TRUE(told.startsWith(GetText(m(), keys::kom11))) << told.toStdString();
    EXPECT_TRUE(told.contains(dataFolder() + "B1_")) << told.toStdString();
    EXPECT_TRUE(savedFiles().isEmpty());
    QFile kept(chosen);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), oldBytes);
    // The new curve started all the same and kept its samples while the dialog was open.
    EXPECT_GE(chart().lines().curve->Count(), 2);
    EXPECT_EQ(m().session().blocks[0].State, 1);
}

TEST_F(InstrumentStart, AReconnectionWithAnUnsavedProcessCurveAsksNothingAndKeepsTheCurve)
{
    startWithUnsavedCurve();
    // A process started from the panel, running when the cable is pulled.
    BlockFrontPanel& p = *m().areas().frontPanels[0];
    h.ui.answer(mrNo); // the OK key's own question keeps its place
    p.spb_czas->click();
    p.spb_temp->click();
    p.spb_ok->click();
    h.sched.advance(3 * 60000);
    ASSERT_GE(m().session().blocks[0].State, 1);
    ASSERT_TRUE(curve().Unsaved);
    const std::vector<CurvePoint> process = pointsOf(*chart().lines().curve);
    const size_t callsBefore = h.ui.calls.size();
    sim->loseLink();
    h.sched.advance(25000);
    ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "OFF");
    sim->restoreLink();
    h.sched.advance(30000);
    ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    // Asked nothing; one message names the file the process curve went to, and it holds that curve.
    const std::vector<ScriptedUi::Call> calls = callsSince(callsBefore);
    for (const ScriptedUi::Call& c : calls)
        EXPECT_EQ(c.kind, ScriptedUi::Kind::Message) << c.text.toStdString();
    const QStringList files = savedFiles();
    ASSERT_EQ(files.size(), 1);
    QFile f(dataFolder() + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    curvefile::BlockCurveData d;
    ASSERT_TRUE(curvefile::ReadBlockCurve(f.readAll(), d));
    const std::vector<CurvePoint> saved = pointsOf(d.curve);
    ASSERT_GE(saved.size(), process.size());
    EXPECT_TRUE(std::equal(process.begin(), process.end(), saved.begin()));
    // The new curve, begun mid-process, is a process curve again.
    EXPECT_TRUE(curve().Unsaved);
    // Polled on: samples come in again.
    const int n = chart().lines().curve->Count();
    nextPoll();
    EXPECT_EQ(chart().lines().curve->Count(), n + 1);
}

TEST_F(InstrumentStart, AnUnknownSetTemperatureDrawsNoBandAndTakesTheDefaultAxes)
{
    startWithUnsavedCurve();
    ASSERT_EQ(sim->model().startFromKeys(1, 2, 1), "");
    nextPoll();
    ASSERT_TRUE(chart().state().ToleranceHigh);
    // The block is set, at the instrument, to a temperature row the program's preset list does not hold.
    sim->model().temps[7] = {80, true, false};
    ASSERT_EQ(sim->model().startFromKeys(1, 7, 1), "");
    nextPoll();
    nextPoll();
    EXPECT_EQ(m().areas().frontPanels[0]->edi_p_temp->text(), "65 °C"); // the display keeps its text
    EXPECT_FALSE(chart().state().ToleranceHigh || chart().state().ToleranceLow);
    EXPECT_TRUE(chart().lines().tolHigh->isEmpty() && chart().lines().tolLow->isEmpty() && chart().lines().setLine->isEmpty());
    EXPECT_EQ(chart().view().BottomAxis().Minimum(), 0);
    EXPECT_EQ(chart().view().BottomAxis().Maximum(), 720);
    EXPECT_EQ(chart().view().LeftAxis().Minimum(), 20);
    EXPECT_EQ(chart().view().LeftAxis().Maximum(), 165);
}

} // namespace

namespace {

// Every modal box the user opens runs a nested loop in the program; the polls go on under it once per slot.
// The scripted box moves virtual time on while it is open, as the real loop would.
TEST_F(InstrumentStart, PollsGoOnOncePerSlotUnderEveryBoxTheUserOpens)
{
    startWithUnsavedCurve();
    const auto polls = [&] {
        int n = 0;
        for (const QByteArray& r : sim->requests())
            n += r == "oh";
        return n;
    };
    int under = -1;
    const auto open30s = [&](const ScriptedUi::Call&, Form*) {
        const int before = polls();
        h.sched.advance(30000);
        under = polls() - before;
    };
    BlockFrontPanel& p = *m().areas().frontPanels[0];
    struct Case {
        const char* box;
        std::function<void()> open;
    } cases[] = {
        {"the OK key's save question",
         [&] {
             h.ui.answer(mrCancel, open30s);
             p.spb_czas->click();
             p.spb_temp->click();
             p.spb_ok->click();
         }},
        {"the to-file save dialog",
         [&] {
             h.ui.script.push_back(ScriptedUi::Answer{mrCancel, {}, open30s});
             control<QPushButton>(m(), "btn_p1_do")->click();
         }},
        {"the from-file question and the open/delete dialog",
         [&] {
             h.ui.answer(mrNo, open30s);
             h.ui.answer(mrCancel, open30s);
             control<QPushButton>(m(), "btn_p1_z")->click();
         }},
    };
    for (const Case& c : cases) {
        curve().Unsaved = true;
        under = -1;
        h.sched.advance(11000); // any choice window closed
        c.open();
        EXPECT_EQ(under, 6) << c.box;
        EXPECT_TRUE(h.ui.script.empty()) << c.box;
    }
}

} // namespace
