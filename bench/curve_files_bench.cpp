// Curve files: saving a million-sample block curve from its chart, and loading it back onto the chart through
// the from-file button's path (read, check, put on the chart, drawing rules once).
#include "bench_data.h"
#include "figures.h"
#include "support/curve_files_rig.h"

#include <QTime>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSamples = 1'000'000;

// The block-1 chart of a first-family instrument with its curve files, answering every dialog itself.
struct CurveBench : CurveFilesRig {
    QString path = appDir + "TRK_data/week.dbd";

    CurveBench()
    {
        askSave = [](Curve) { return int(mrNo); };
        family(false, true, false);
        const QTime zero(0, 0);
        for (int i = 0; i < kSamples; ++i)
            b1.curve->Add(i, benchCurveY(i), zero.addSecs((i * 5) % 86400).toString("HH:mm:ss"));
        b1.setLine->Add(0, 160);
        b1.setLine->Add(kSamples, 160);
        b1.ToleranceHigh = 162;
        b1.ToleranceLow = 158;
        b1.StartMark = 120;
        b1.EndMark = kSamples - 120;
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
BENCHMARK(BM_CurveSave1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CurveLoad1M(benchmark::State& state)
{
    CurveBench b;
    if (!b.save()) {
        state.SkipWithError("the curve was not saved");
        return;
    }
    for (auto _ : state) {
        b.load();
        if (b.b1.curve->Count() != kSamples || !b.ui.messages().isEmpty())
            state.SkipWithError("the curve did not load whole");
    }
}
BENCHMARK(BM_CurveLoad1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

const bool registered = [] {
    addFigure({"curve_save_1m", "BM_CurveSave1M", "ms", 1000});
    addFigure({"curve_load_1m", "BM_CurveLoad1M", "ms", 1000});
    return true;
}();

} // namespace
