// The program against a full disk, on the simulated two-block instrument: a curve the program writes by itself
// when the instrument starts a process is never told as saved when the disk refused it, leaves no file, and is
// kept until the user has room for it.
#include "files/curve_file.h"
#include "instrument_sim.h"
#include "panels/process/ProcessChart.h"
#include "support/file_size_limit.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FullDisk, AnInstrumentSideStartKeepsBothOldCurvesAndTellsNoSave)
{
    ProgramHarness h;
    InstrumentSim& sim = h.createWithInstrument(InstrumentKind::SecondFamily);
    h.sched.advance(20000);
    TfrmMain& m = h.main();
    ASSERT_EQ(control<StatusBar>(m, "stb_status")->panelText(0), "ON");
    h.sched.advance(6 * 60000); // both idle curves unsaved
    QList<QByteArray> curves;
    for (const Curve c : {Curve::B1, Curve::B2}) {
        ASSERT_TRUE(m.session().curve(c).Unsaved);
        const ProcessChart& ch = *m.areas().blockChart[c == Curve::B1 ? 0 : 1];
        ASSERT_GT(ch.lines().curve->Count(), 60);
        // Well below the toolkit's 16 KB buffer, where a refused write once passed for a saved file.
        curves << curvefile::BlockCurveBytes({*ch.lines().curve, *ch.lines().setLine, *ch.lines().tolHigh, *ch.lines().tolLow, *ch.lines().startLine,
                                              *ch.lines().endLine, ch.view().LeftAxis().Minimum(),
                                              ch.view().LeftAxis().Maximum()});
        ASSERT_LT(curves.back().size(), 16384);
    }
    const QString data = h.appDir + "TR7_data/";
    const QStringList before = QDir(data).entryList(QDir::Files | QDir::Hidden);
    const QStringList kept = {h.appDir + "kept1.dbd", h.appDir + "kept2.dbd"};

    const int code = InChildWithFileSizeLimit(512, [&] {
        // Each curve kept aside is offered in the save dialog after the reply; the user makes room first.
        for (const QString& path : kept)
            h.ui.script.push_back(ScriptedUi::Answer{mrOk, path, [](const ScriptedUi::Call&, Form*) {
                                                         LiftFileSizeLimit();
                                                     }});
        if (!sim.model().startFromKeys(1, 2, 1).isEmpty() || !sim.model().startFromKeys(2, 2, 1).isEmpty())
            return 64;
        for (int i = 0; i < 4; ++i)
            h.sched.advance(5000);
        int failed = 0;
        const QStringList told = h.ui.messages();
        const QString refused = m.GetText(keys::kom11) + "\n" + data;
        for (const char* stem : {"B1_", "B2_"})
            if (!std::any_of(told.begin(), told.end(),
                             [&](const QString& t) { return t.startsWith(refused + stem) && t.endsWith(".dbd"); }))
                failed |= 1;
        for (const QString& t : told)
            if (t.startsWith(m.GetText(keys::CurveSavedBySelf)))
                failed |= 2;
        if (!h.ui.script.empty())
            failed |= 4;
        return failed;
    });
    EXPECT_EQ(code & 1, 0) << "a refused curve was not told with its file's name";
    EXPECT_EQ(code & 2, 0) << "a refused curve was told as saved";
    EXPECT_EQ(code & 4, 0) << "a kept curve was not offered";
    EXPECT_EQ(code & ~7, 0);
    // Nothing new, empty or cut in the data folder; each old curve whole in the file the user named.
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), before);
    QList<QByteArray> written = {bytesOf(kept[0]), bytesOf(kept[1])};
    std::sort(written.begin(), written.end());
    std::sort(curves.begin(), curves.end());
    EXPECT_EQ(written, curves);
}

} // namespace
