#pragma once
// The figures `./run --bench` prints, one line each, in the form DESIGN gives:
//   bench <name>: <value> <unit> (target <= <target> <unit>, ratio <value/target>) ok|MISSED [vs <other>: ...]
// A benchmark file registers its figures beside its benchmarks:
//   static const bool registered = addFigure({"curve_save_week", "BM_CurveSave/120960", "ms", 50});
// and its benchmarks through addRun (not BENCHMARK), so that main can run each once in the check mode.
#include <functional>
#include <string>
#include <vector>

namespace benchmark {
class State;
namespace internal {
class Benchmark;
}
} // namespace benchmark

// A benchmark and how a full run times it (at least `minTime` seconds of iterations, or exactly `iterations`,
// `repetitions` times); `args` gives its argument sets. main registers it once it knows the mode: the check
// mode (--check) runs every argument set once, and judges only that the work was complete.
struct Run {
    std::string name;
    void (*fn)(benchmark::State&);
    double minTime = 0;
    int repetitions = 0;
    int iterations = 0;
    std::function<void(benchmark::internal::Benchmark*)> args = {};
};
bool addRun(Run r);
// True in the check mode: a benchmark may then build smaller data (its figure is not judged).
bool checkMode();

struct Figure {
    std::string name;      // as printed
    std::string benchmark; // the Google Benchmark run it reads (its full name, arguments included)
    std::string unit;      // "ms" or "us": the run's real time per iteration is given in it
    double target;         // at most this
    // A comparison with another program (optional): the other's benchmark, and how many times faster we
    // must be. When the other's benchmark did not run, `otherMissing` says why.
    std::string other = {}, otherBenchmark = {}, otherMissing = {};
    double minFactor = 0;
    // When set, the value is this counter of the run (state.counters) instead of its time, e.g. a ratio of
    // virtual times; `unit` is then only printed.
    std::string counter = {};
};

bool addFigure(Figure f);
// A few words printed after a figure's line (where the time goes); the benchmark sets it while it runs.
void setFigureNote(const std::string& benchmark, std::string note);
const std::vector<Figure>& figures();
