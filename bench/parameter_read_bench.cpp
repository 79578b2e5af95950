// The full read of each parameter panel against the simulated instrument at 2400 baud, on virtual time, as a
// ratio to its floor: the wire time of every byte sent and received (the polls and the identifier read that
// join the queue included) and, per answer, the instrument's answer delay and the receive path's assembly
// delay. The wait for the read pump's next tick is left out of the floor: it is what the rest measures.
#include "figures.h"
#include "support/program_fixture.h"

#include <benchmark/benchmark.h>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kAnswerDelayMs = 20;  // the simulator's, fixed so that runs repeat
constexpr int kAssemblyMs = 10;     // tmrZajmijSieTekstem

const char* const kPanels[] = {"check", "calibration", "settings", "service"};
const char* const kFamilies[] = {"rk", "r7"};

struct Exchange {
    std::int64_t sentAt = 0;
    int requestBytes = 0;
    int replyBytes = 0;
};

struct Breakdown {
    std::int64_t measured = 0, wire = 0, delays = 0, assembly = 0;
    int requests = 0;
    std::int64_t floor() const { return wire + delays + assembly; }
};

bool idle(const Link& l)
{
    return l.memBufor_zapisu.isEmpty() && l.memBufor_odczytu.isEmpty() && l.WriteReady && l.ReadReady
           && l.LastRequestCode == QLatin1String("00") && !l.tmrZajmijSieTekstem.Enabled();
}

Breakdown readPanel(int panel, int family)
{
    ProgramHarness h;
    InstrumentSim& sim =
        h.createWithInstrument(family == 0 ? InstrumentKind::FirstFamily : InstrumentKind::SecondFamily);
    sim.setResponseDelayMs(kAnswerDelayMs);
    h.sched.advance(20000); // identified, its own reads done
    TfrmMain& m = h.main();
    Link& link = m.link();
    for (int i = 0; i < 20000 && !idle(link); ++i)
        h.sched.advance(1);

    std::vector<Exchange> log;
    std::int64_t t0 = 0;
    bool recording = false;
    const auto previous = h.port->onWrite;
    h.port->onWrite = [&](const QByteArray& b) {
        if (recording)
            log.push_back({h.sched.monoNow() - t0, int(b.size()), 0});
        previous(b);
    };
    LoopbackPort* port = h.port;
    sim.setSink([&, port](const QByteArray& b) {
        if (recording && !log.empty())
            log.back().replyBytes += int(b.size());
        port->deliver(b);
    });

    QWidget* panels[] = {m.pan_v_sprawdzenie, m.pan_v_kalibracja, m.pan_v_ustawienia, m.pan_v_serwis};
    m.pan_v_proces->hide();
    m.pan_v_parametry->show();
    for (int i = 0; i < 4; ++i)
        panels[i]->setVisible(i == panel);

    recording = true;
    t0 = h.sched.monoNow();
    m.btn_u_odczClick();
    h.sched.advance(1);
    for (int i = 0; i < 120000 && !idle(link); ++i)
        h.sched.advance(1);
    recording = false;

    Breakdown b;
    b.measured = h.sched.monoNow() - t0;
    for (const Exchange& e : log) {
        b.wire += InstrumentSim::transmitMs(e.requestBytes + e.replyBytes);
        b.delays += e.replyBytes > 0 ? kAnswerDelayMs : 0;
        b.assembly += e.replyBytes > 0 ? kAssemblyMs : 0;
    }
    b.requests = int(log.size());
    return b;
}

void BM_ParameterRead(benchmark::State& state)
{
    const int panel = int(state.range(0)), family = int(state.range(1));
    Breakdown b;
    for (auto _ : state)
        b = readPanel(panel, family);
    const double ratio = b.floor() > 0 ? double(b.measured) / double(b.floor()) : 0;
    state.counters["ratio"] = ratio;
    char note[400];
    const long long rest = (long long)(b.measured - b.floor());
    std::snprintf(note, sizeof note,
                  "%lld ms for %d requests; floor %lld ms = wire %lld + answer delays %lld + assembly %lld; the "
                  "rest, %lld ms (%lld a request), is each queued request waiting for the read pump's next "
                  "150 ms tick",
                  (long long)b.measured, b.requests, (long long)b.floor(), (long long)b.wire, (long long)b.delays,
                  (long long)b.assembly, rest, b.requests > 1 ? rest / (b.requests - 1) : 0LL);
    setFigureNote("BM_ParameterRead/" + std::to_string(panel) + "/" + std::to_string(family), note);
}
BENCHMARK(BM_ParameterRead)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

const bool registered = [] {
    for (int p = 0; p < 4; ++p)
        for (int f = 0; f < 2; ++f)
            addFigure({std::string("read_") + kPanels[p] + "_" + kFamilies[f],
                       "BM_ParameterRead/" + std::to_string(p) + "/" + std::to_string(f), "x floor", 1.1, {}, {}, {},
                       0, "ratio"});
    return true;
}();

} // namespace
