// The whole program against an instrument that damages the same line on every read, and one that is
// plugged out and in again: the identification backs off instead of spinning, the link stays up and polled
// once per 5-second slot, and the user is told once.
#include "instrument_sim.h"
#include "panels/process/ProcessChart.h"
#include "support/family_names.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

struct DamagedLine : ::testing::TestWithParam<InstrumentKind> {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    std::vector<std::int64_t> tableReads; // when each temperature table read went out
    std::map<qint64, int> statusPerSlot;  // status requests per 5-second slot of the clock
    std::vector<std::pair<qint64, int>> samplesAtStatus; // the slot of each status request, block 1's points then

    TfrmMain& m() { return h.main(); }
    QString panel0() { return control<StatusBar>(m(), "stb_status")->panelText(0); }
    int samples() { return m().areas().blockChart[0]->lines().curve->Count(); }

    void start()
    {
        sim = &h.createWithInstrument(GetParam(), "COM1", [this](const QByteArray& bytes) {
            if (bytes == "\x02ot\r")
                tableReads.push_back(h.sched.monoNow());
            if (bytes == "\x02oh\r") {
                const qint64 slot = (h.sched.wallNow().toSecsSinceEpoch() + 2) / 5;
                ++statusPerSlot[slot];
                samplesAtStatus.push_back({slot, samples()});
            }
        });
        // A process started with the instrument's own keys: each status reply is a sample of block 1's curve.
        ASSERT_EQ(sim->model().startFromKeys(1, 3, 2), "");
    }
    // The first temperature table line is damaged on every read: detection, the identification and the first
    // reads run until the third read ended so, and the identification backs off.
    void damageUntilBackedOff()
    {
        const QByteArray line = sim->model().temperatureLines().value(0).toLatin1();
        sim->injectFault(SimFault::alter("ot", line, DamagedTableLine(line)).always());
        while (tableReads.size() < 3 && h.sched.monoNow() < 90000)
            h.sched.advance(100);
        ASSERT_EQ(tableReads.size(), 3u);
        h.sched.advance(2000);
    }
    int messagesContaining(const TextKey& key)
    {
        const QString text = GetText(h.appDir, "english", key.section, key.key);
        int n = 0;
        for (const QString& s : h.ui.messages())
            n += s.contains(text);
        return n;
    }
};

TEST_P(DamagedLine, OnEveryReadBacksOffTheIdentificationAndKeepsTheLinkUpAndPolledOncePerSlot)
{
    start();
    damageUntilBackedOff();
    const std::int64_t backedOff = h.sched.monoNow();
    const int samplesBefore = samples();
    const size_t statusBefore = samplesAtStatus.size();
    while (h.sched.monoNow() < backedOff + 600000) {
        h.sched.advance(1000);
        ASSERT_EQ(panel0(), "ON") << "at " << h.sched.monoNow() << " ms";
    }

    // Two reads failed and identified again as soon as the watchdog let them; from then on 10, 20, 40 and then
    // 60 s after each failure.
    const std::int64_t delays[] = {10000, 20000, 40000, 60000, 60000, 60000, 60000, 60000, 60000, 60000};
    ASSERT_GE(tableReads.size(), 3u + std::size(delays));
    const std::int64_t watchdog = GetParam() == InstrumentKind::SecondFamily ? 10000 : 5000;
    EXPECT_LT(tableReads[1] - tableReads[0], watchdog + 2000);
    EXPECT_LT(tableReads[2] - tableReads[1], watchdog + 2000);
    for (size_t k = 0; k < std::size(delays); ++k) {
        const std::int64_t gap = tableReads[k + 3] - tableReads[k + 2];
        EXPECT_GE(gap, delays[k]) << "back-off " << k;
        EXPECT_LE(gap, delays[k] + 4000) << "back-off " << k;
    }
    // One status request per slot, and every slot of the span has one, each a sample of the running curve.
    for (const auto& [slot, n] : statusPerSlot)
        EXPECT_EQ(n, 1) << "slot " << slot;
    ASSERT_GT(samplesAtStatus.size(), statusBefore);
    const qint64 first = samplesAtStatus[statusBefore].first, last = samplesAtStatus.back().first;
    EXPECT_EQ(qint64(samplesAtStatus.size() - statusBefore), last - first + 1);
    EXPECT_GE(samples() - samplesBefore, int(last - first));
    // The notice came once, and no read told its own box after it.
    EXPECT_EQ(messagesContaining(keys::LineEndedRead), 1) << h.ui.messages().join(" | ").toStdString();
    EXPECT_LE(messagesContaining(keys::ReadsIncomplete), 2);
}

TEST_P(DamagedLine, AnActionWhoseReadFailsSoIsRefusedOnceWithTheNoticeAndDoesNotIdentify)
{
    start();
    damageUntilBackedOff(); // the next identification is 10 s away
    control<QPushButton>(m(), "btn_v_Ustawienia")->click();
    const qsizetype from = sim->requests().size();
    h.ui.calls.clear();
    control<QPushButton>(m(), "btn_u_zap")->click(); // the send needs the settings read, which fails so
    h.sched.advance(4000);

    const QList<QByteArray> since = sim->requests().mid(from);
    EXPECT_FALSE(since.contains("i")) << since.join(' ').toStdString();
    EXPECT_TRUE(std::none_of(since.begin(), since.end(), [](const QByteArray& r) { return r.startsWith('z'); }));
    ASSERT_EQ(h.ui.messages().size(), 1) << h.ui.messages().join(" | ").toStdString();
    const QString told = h.ui.messages().first();
    EXPECT_TRUE(told.contains(GetText(h.appDir, "english", keys::SettingsNotRead.section, keys::SettingsNotRead.key)));
    EXPECT_TRUE(told.contains(GetText(h.appDir, "english", keys::LineEndedRead.section, keys::LineEndedRead.key)));
    EXPECT_EQ(panel0(), "ON");
}

TEST_P(DamagedLine, AroundAReplugOneStatusRequestGoesPerSlot)
{
    start();
    h.sched.advance(30000);
    ASSERT_EQ(panel0(), "ON");
    for (int plug = 0; plug < 3; ++plug) {
        h.port->vanish();
        h.sched.advance(7000);
        h.port->reappear();
        h.sched.advance(23000);
        ASSERT_EQ(panel0(), "ON");
    }
    for (const auto& [slot, n] : statusPerSlot)
        EXPECT_EQ(n, 1) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, DamagedLine,
                         ::testing::Values(InstrumentKind::FirstFamily, InstrumentKind::SecondFamily), FamilyWord);

} // namespace
