// Curve files: saving a million-sample block curve from its chart, and loading it back onto the chart through
// the from-file button's path (read, check, put on the chart, drawing rules once).
#include "bench_data.h"
#include "figures.h"
#include "support/chart_probe.h"
#include "support/curve_files_rig.h"

#include <QTime>
#include <benchmark/benchmark.h>

namespace {

// A million samples; the check mode's debug build takes a tenth: the file's path is the same.
int samples() { return checkMode() ? 100'000 : 1'000'000; }

// The block-1 chart of a first-family instrument with its curve files, answering every dialog itself.
struct CurveBench : CurveFilesRig {
    QString path = appDir + "TRK_data/week.dbd";
    const int n = samples();

    CurveBench()
    {
        askSave = [](Curve) { return int(mrNo); };
        family(false, true, false);
        const QTime zero(0, 0);
        ChartProbe in = probe(b1);
        for (int i = 0; i < n; ++i)
            in.curve->Add(i, benchCurveY(i), zero.addSecs((i * 5) % 86400).toString("HH:mm:ss"));
        in.setLine->Add(0, 160);
        in.setLine->Add(n, 160);
        in.state.ToleranceHigh = 162;
        in.state.ToleranceLow = 158;
        in.state.StartMark = 120;
        in.state.EndMark = n - 120;
        b1.AfterDraw();
    }
    bool save()
    {
        name(path);
        return files.SaveChartData(1);
    }
    void load()
    {
        pickFile(path);
        files.btn_p1_zClick();
    }
};

void BM_CurveSave1M(benchmark::State& state)
{
    CurveBench b;
    for (auto _ : state)
        if (!b.save())
            state.SkipWithError("the curve was not saved");
}

void BM_CurveLoad1M(benchmark::State& state)
{
    CurveBench b;
    if (!b.save()) {
        state.SkipWithError("the curve was not saved");
        return;
    }
    for (auto _ : state) {
        b.load();
        if (b.b1.lines().curve->Count() != b.n || !b.ui.messages().isEmpty())
            state.SkipWithError("the curve did not load whole");
    }
}

const bool registered = [] {
    addRun({"BM_CurveSave1M", BM_CurveSave1M, 2.0});
    addRun({"BM_CurveLoad1M", BM_CurveLoad1M, 2.0});
    addFigure({"curve_save_1m", "BM_CurveSave1M", "ms", 1000});
    addFigure({"curve_load_1m", "BM_CurveLoad1M", "ms", 1000});
    return true;
}();

} // namespace
