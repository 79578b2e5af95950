// One box at a time, through the whole program against the simulated two-block instrument: a dialog the user
// leaves open for minutes while the instrument falls silent, is started on its own keys and comes back, or while
// the cable is pulled and plugged again. Whatever the link tells meanwhile waits for the dialog and then comes
// one box at a time (the script fails the test at a box inside a box), and the curves go on under the dialog.
#include "instrument_sim.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include <QTime>
#include <map>

namespace {

struct OneBox : ::testing::Test {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    TfrmMain& m() { return h.main(); }
    QString status() { return control<StatusBar>(m(), "stb_status")->panelText(0); }
    QString text(const TextKey& k) { return m().GetText(k); }

    // Per block: the samples of each poll slot (as the chart files them), and the wall-clock slots in which the
    // link was "ON" with the instrument answering on the line from start to end.
    std::array<std::map<QString, int>, 2> samples;
    std::map<QString, bool> live;
    bool answering() { return status() == "ON" && !sim->linkLost() && h.port->isOpen(); }
    QString slotNow() const
    {
        const QTime t = h.sched.wallNow().time();
        return QTime(t.hour(), t.minute(), t.second() - t.second() % 5).toString("HH:mm:ss");
    }
    ProcessChart& chart(int block) { return *m().areas().blockChart[size_t(block)]; }
    int count(int block) { return chart(block).lines().curve->Count(); }

    // Runs `ms` of virtual time a second at a time, filing each new sample under its poll slot.
    void run(std::int64_t ms)
    {
        for (std::int64_t t = 0; t < ms; t += 1000) {
            const QString slot = slotNow();
            const bool before = answering();
            const std::array<int, 2> had{count(0), count(1)};
            h.sched.advance(1000);
            auto [it, fresh] = live.try_emplace(slot, true);
            it->second = it->second && before && answering();
            for (int b = 0; b < 2; ++b) {
                const int n = count(b) >= had[size_t(b)] ? count(b) - had[size_t(b)] : count(b); // a new curve
                if (n > 0)
                    samples[size_t(b)][chart(b).state().SampledSlot] += n;
            }
        }
    }
    // The live slots, whole ones only, whose poll slot did not get exactly one sample, and any slot with more.
    QStringList slotsNotOne(int block, int* linked = nullptr)
    {
        QStringList out;
        int n = 0;
        for (auto it = std::next(live.begin()); it != live.end() && std::next(it) != live.end(); ++it)
            if (it->second) {
                ++n;
                if (const int got = samples[size_t(block)][it->first]; got != 1)
                    out << it->first + ": " + QString::number(got);
            }
        for (const auto& [slot, got] : samples[size_t(block)])
            if (got > 1 && !out.contains(slot + ": " + QString::number(got)))
                out << slot + ": " + QString::number(got);
        if (linked)
            *linked = n;
        return out;
    }
    // No text came twice: one box for one event.
    static QStringList repeated(const QStringList& texts)
    {
        QStringList out;
        for (const QString& t : texts)
            if (texts.count(t) > 1 && !out.contains(t))
                out << t;
        return out;
    }

    void startLinked()
    {
        sim = &h.createWithInstrument(InstrumentKind::SecondFamily);
        h.sched.advance(20000);
        ASSERT_EQ(status(), "ON");
        h.sched.advance(6 * 60000); // the idle curves are unsaved now
    }
    // The user opens the save dialog of block 1's curve and keeps it open while `meanwhile` runs.
    void saveDialogOpenWhile(const std::function<void()>& meanwhile)
    {
        h.ui.script.push_back(ScriptedUi::Answer{mrCancel, {}, [&](const ScriptedUi::Call&, Form*) { meanwhile(); }});
        control<QPushButton>(m(), "btn_p1_do")->click();
    }
};

TEST_F(OneBox, ADialogOpenForMinutesWhileTheInstrumentFallsSilentAndIsStartedOnItsKeysHoldsEveryNotice)
{
    startLinked();
    const size_t before = h.ui.calls.size();
    int notices = -1;
    saveDialogOpenWhile([&] {
        run(30000);
        sim->loseLink();
        run(40000); // longer than the watchdog's interval: the link goes down
        EXPECT_EQ(status(), "OFF");
        // Block 2 started on the instrument's keys over its unsaved curve, then the instrument answers again.
        ASSERT_EQ(sim->model().startFromKeys(2, 2, 1), "");
        sim->restoreLink();
        run(3 * 60000);
        EXPECT_EQ(status(), "ON");
        notices = int(h.ui.calls.size() - before) - 1;
    });
    EXPECT_EQ(notices, 0) << "a box opened under the dialog";
    run(30000);
    const std::vector<ScriptedUi::Call> calls(h.ui.calls.begin() + std::ptrdiff_t(before), h.ui.calls.end());
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, ScriptedUi::Kind::SaveFile);
    // After the dialog: the curve block 2's start saved by itself, told once.
    QStringList after;
    for (size_t i = 1; i < calls.size(); ++i)
        after << calls[i].text;
    EXPECT_EQ(after.filter(text(keys::CurveSavedBySelf)).size(), 1) << after.join(" | ").toStdString();
    EXPECT_TRUE(repeated(after).isEmpty()) << repeated(after).join(" | ").toStdString();
    for (int b = 0; b < 2; ++b) {
        int linked = 0;
        const QStringList wrong = slotsNotOne(b, &linked);
        EXPECT_TRUE(wrong.isEmpty()) << "block " << b + 1 << ": " << wrong.join(", ").toStdString();
        EXPECT_GT(linked, 40) << "block " << b + 1;
    }
}

TEST_F(OneBox, CablePullsWhileAFileDialogIsOpenTellTheCutReadsOnceAfterIt)
{
    startLinked();
    // A read of the settings panel is under way when the cable goes.
    m().areas().actions->Read();
    const size_t before = h.ui.calls.size();
    saveDialogOpenWhile([&] {
        for (int pull = 0; pull < 3; ++pull) {
            run(1000);
            h.port->vanish();
            run(20000);
            EXPECT_EQ(status(), "OFF");
            h.port->reappear();
            run(40000);
            EXPECT_EQ(status(), "ON") << "pull " << pull + 1; // and the identification's read is under way
        }
        EXPECT_EQ(h.ui.calls.size(), before + 1) << "a box opened under the dialog";
    });
    run(30000);
    QStringList after;
    for (size_t i = before + 1; i < h.ui.calls.size(); ++i)
        after << h.ui.calls[i].text;
    // The cut reads, told once for all the pulls under the dialog.
    EXPECT_EQ(after.filter(text(keys::ReadsIncomplete)).size(), 1) << after.join(" | ").toStdString();
    EXPECT_TRUE(repeated(after).isEmpty()) << repeated(after).join(" | ").toStdString();
    for (int b = 0; b < 2; ++b)
        EXPECT_TRUE(slotsNotOne(b).isEmpty()) << "block " << b + 1 << ": " << slotsNotOne(b).join(", ").toStdString();
}

} // namespace
