// Curve files: saving a million-sample block curve from its chart, and loading it back onto the chart through
// the from-file button's path (read, check, put on the chart, drawing rules once).
#include "bench_data.h"
#include "figures.h"
#include "files/TfrmOtworz.h"
#include "link/link.h"
#include "panels/CurveFiles.h"
#include "panels/ProcessChart.h"
#include "platform/controls.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <QTemporaryDir>
#include <QTime>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSamples = 1'000'000;

class BenchTexts : public LanguageHost {
public:
    explicit BenchTexts(QString dir) : dir_(std::move(dir)) {}
    QString GetText(const QString&, const QString& key) const override { return key; }
    QString appDir() const override { return dir_; }
    QString languageName() const override { return "english"; }
    void setLanguageName(const QString&) override {}
    void translateAllWindows() override {}

private:
    QString dir_;
};

// The block-1 chart of a first-family instrument with its curve files, answering every dialog itself.
struct CurveBench {
    QTemporaryDir tmp;
    QString appDir = tmp.path() + "/";
    VirtualScheduler sched;
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    Link link;
    Session session{link};
    BenchTexts texts{appDir};
    QWidget b1Panel, b2Panel, thPanel;
    ProcessChart b1{ProcessChart::Kind::B1, &b1Panel, session, link};
    ProcessChart b2{ProcessChart::Kind::B2, &b2Panel, session, link};
    ProcessChart th{ProcessChart::Kind::Th, &thPanel, session, link};
    CheckBox off1{&b1Panel}, off2{&b2Panel}, offTh{&thPanel};
    QPushButton z1{&b1Panel}, do1{&b1Panel}, z2{&b2Panel}, do2{&b2Panel};
    TfrmOtworz otworz{texts};
    CurveFiles files{CurveFiles::Parts{b1, b2, th, &off1, &off2, &offTh, &z1, &do1, &z2, &do2, &thPanel},
                     session, link, texts,
                     CurveFiles::Calls{[](Curve) { return int(mrNo); }, [](int, const QString&) {},
                                       [this]() -> TfrmOtworz& { return otworz; }}};
    QString path = appDir + "TRK_data/week.dbd";

    CurveBench()
    {
        link.TypeRk = true;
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
        ui.answerPath(path);
        return files.SaveChartData(1);
    }
    void load()
    {
        ui.answer(mrOk, [this](const ScriptedUi::Call&, Form* f) {
            auto* d = static_cast<TfrmOtworz*>(f);
            d->FileName = path;
            d->setModalResult(mrOk);
        });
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
