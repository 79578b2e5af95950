// Runs every benchmark, then prints one line per figure and exits non-zero when a target is missed.
#include "figures.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<Figure>& registry()
{
    static std::vector<Figure> all;
    return all;
}

// Keeps the real time per iteration of each run, in nanoseconds; prints nothing.
class Collector : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, double> ns;
    std::map<std::string, double> counters; // "run name/counter name"
    std::map<std::string, std::string> errors; // runs that found their work incomplete
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // Keyed by function and arguments ("BM_CurveSave/120960"), whatever the run's options.
            const std::string& args = r.run_name.args;
            const std::string name = r.run_name.function_name + (args.empty() ? "" : "/" + args);
            if (r.error_occurred)
                errors[name] = r.error_message;
            if (r.error_occurred || r.iterations == 0)
                continue;
            // With repetitions, the median stands for the run.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const double perIter = r.real_accumulated_time / double(r.iterations) * 1e9;
            ns[name] = perIter;
            for (const auto& [counter, value] : r.counters)
                counters[name + "/" + counter] = value.value;
        }
    }
};

double inUnit(double ns, const std::string& unit)
{
    if (unit == "s")
        return ns / 1e9;
    if (unit == "ms")
        return ns / 1e6;
    if (unit == "us")
        return ns / 1e3;
    return ns;
}

std::string number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : v >= 1 ? "%.2f" : "%.3g", v);
    return buf;
}

} // namespace

bool addFigure(Figure f)
{
    registry().push_back(std::move(f));
    return true;
}

const std::vector<Figure>& figures() { return registry(); }

namespace {
std::vector<Run>& runs()
{
    static std::vector<Run> all;
    return all;
}
bool checking = false;

void registerRuns()
{
    for (const Run& r : runs()) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(r.name.c_str(), r.fn);
        if (r.args)
            r.args(b);
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (checking) {
            b->Iterations(1)->Repetitions(1);
            continue;
        }
        if (r.minTime > 0)
            b->MinTime(r.minTime);
        if (r.iterations > 0)
            b->Iterations(r.iterations);
        if (r.repetitions > 0)
            b->Repetitions(r.repetitions);
    }
}
} // namespace

bool addRun(Run r)
{
    runs().push_back(std::move(r));
    return true;
}

bool checkMode() { return checking; }

namespace {
std::map<std::string, std::string>& notes()
{
    static std::map<std::string, std::string> all;
    return all;
}
} // namespace

void setFigureNote(const std::string& benchmark, std::string note) { notes()[benchmark] = std::move(note); }

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A chosen subset (--benchmark_filter) or a listing reports only the figures that ran.
    bool subset = false, everyRun = false;
    for (int i = 1; i < argc; ++i)
        everyRun = everyRun || std::string(argv[i]) == "--every-run";
    for (int i = 1; i < argc; ++i)
        subset = subset || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0 ||
                 std::string(argv[i]).rfind("--benchmark_list_tests", 0) == 0;
    // --check: every benchmark once, as CI runs them; the work is checked, the targets are not judged.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::string(argv[i]) == "--check")
            checking = true;
        else
            args.push_back(argv[i]);
    // Repeated runs are interleaved at random, so that a comparison is not one program under load and the
    // other not; each repeated figure is the median of its runs.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool interleaveGiven = false;
    for (char* a : args)
        interleaveGiven = interleaveGiven || std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!interleaveGiven)
        args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    argc = count;
    benchmark::Initialize(&argc, argv);
    registerRuns();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    if (everyRun) // --every-run: each run's time too, figure or not
        for (const auto& [name, ns] : collector.ns)
            std::printf("run %s: %s ms\n", name.c_str(), number(ns / 1e6).c_str());
    bool allMet = true;
    for (const auto& [name, error] : collector.errors) {
        std::printf("run %s: %s\n", name.c_str(), error.c_str());
        allMet = false;
    }
    for (const Figure& f : figures()) {
        const bool byCounter = !f.counter.empty();
        const auto it = byCounter ? collector.counters.find(f.benchmark + "/" + f.counter) : collector.ns.find(f.benchmark);
        if (it == (byCounter ? collector.counters.end() : collector.ns.end())) {
            if (subset)
                continue;
            std::printf("bench %s: not run (target <= %s %s) MISSED\n", f.name.c_str(), number(f.target).c_str(),
                        f.unit.c_str());
            allMet = false;
            continue;
        }
        const double value = byCounter ? it->second : inUnit(it->second, f.unit);
        bool met = value <= f.target;
        std::string vs;
        if (!f.otherBenchmark.empty()) {
            const auto other = collector.ns.find(f.otherBenchmark);
            if (other == collector.ns.end()) {
                vs = " vs " + f.other + ": not measured (" + f.otherMissing + ")";
            } else {
                const double theirs = inUnit(other->second, f.unit);
                const double factor = theirs / value;
                met = met && factor >= f.minFactor;
                vs = " vs " + f.other + ": " + number(theirs) + " " + f.unit + ", " + number(factor) + "x";
            }
        }
        allMet = allMet && (met || checking);
        std::printf("bench %s: %s %s (target <= %s %s, ratio %.2f) %s%s\n", f.name.c_str(), number(value).c_str(),
                    f.unit.c_str(), number(f.target).c_str(), f.unit.c_str(), value / f.target,
                    checking ? "checked" : met ? "ok" : "MISSED", vs.c_str());
        if (const auto note = notes().find(f.benchmark); note != notes().end())
            std::printf("  %s: %s\n", f.name.c_str(), note->second.c_str());
    }
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
