// The full read of each parameter panel against the simulated instrument at 2400 baud, on virtual time, as a
// ratio to its floor: the wire time of every byte sent and received (the simulator spends both: the request's
// before it answers, the answer's as it sends; the polls and the identifier read that join the queue
// included), per answer the instrument's answer delay and the receive path's assembly delay, and per queued
// read the read pump's prescribed pause (its mean, half of its 150 ms tick). Each read of the panel's
// sequence must have been made and answered, or the figure is not printed as a result.
#include "figures.h"
#include "support/program_fixture.h"

#include <benchmark/benchmark.h>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>
#include "support/link_probe.h"

namespace {

constexpr int kAnswerDelayMs = 20;  // the simulator's, fixed so that runs repeat
constexpr int kAssemblyMs = 10;     // tmrZajmijSieTekstem
constexpr int kPumpPauseMs = 75;    // half the read pump's 150 ms tick: the mean wait of a queued read

// Each panel's read sequence, as the instrument receives it.
const QList<QByteArray> kExpected[] = {
    {"ot", "oc", "on", "ou", "ok"},                   // check
    {"os", "ot", "on", "oc", "oh", "ou", "ok"},       // calibration
    {"os", "ot", "oc", "oh", "on", "ou", "ok", "om"}, // settings
    {"os", "ot", "on", "oc", "oh", "ou", "ok", "om"}, // service
};

const char* const kPanels[] = {"check", "calibration", "settings", "service"};
const char* const kFamilies[] = {"rk", "r7"};

struct Exchange {
    std::int64_t sentAt = 0;
    QByteArray request;
    int replyBytes = 0;
};

struct Breakdown {
    std::int64_t measured = 0, wire = 0, delays = 0, assembly = 0, pump = 0;
    int requests = 0;
    bool complete = false;
    std::int64_t floor() const { return wire + delays + assembly + pump; }
};

// Every read of the sequence went out in order and was answered; anything else in between is a poll or the
// identifier read, answered too.
bool Complete(const std::vector<Exchange>& log, const QList<QByteArray>& expected)
{
    qsizetype next = 0;
    for (const Exchange& e : log) {
        if (e.replyBytes == 0)
            return false;
        const QByteArray body = e.request.mid(1, e.request.size() - 2);
        if (next < expected.size() && body == expected[next])
            ++next;
        else if (body != "oh" && body != "oq")
            return false;
    }
    return next == expected.size();
}

bool idle(const Link& l)
{
    const LinkProbe in = probe(l);
    return in.memBufor_zapisu.isEmpty() && in.memBufor_odczytu.isEmpty() && in.WriteReady && in.ReadReady
           && in.LastRequestCode == QLatin1String("00") && !in.tmrZajmijSieTekstem.Enabled();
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
            log.push_back({h.sched.monoNow() - t0, b, 0});
        previous(b);
    };
    LoopbackPort* port = h.port;
    sim.setSink([&, port](const QByteArray& b) {
        if (recording && !log.empty())
            log.back().replyBytes += int(b.size());
        port->deliver(b);
    });

    QWidget* panels[] = {control<QWidget>(m, "pan_v_sprawdzenie"), control<QWidget>(m, "pan_v_kalibracja"), control<QWidget>(m, "pan_v_ustawienia"), control<QWidget>(m, "pan_v_serwis")};
    control<QWidget>(m, "pan_v_proces")->hide();
    control<QWidget>(m, "pan_v_parametry")->show();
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
        b.wire += InstrumentSim::transmitMs(e.request.size()) + InstrumentSim::transmitMs(e.replyBytes);
        b.delays += e.replyBytes > 0 ? kAnswerDelayMs : 0;
        b.assembly += e.replyBytes > 0 ? kAssemblyMs : 0;
    }
    b.requests = int(log.size());
    // The first request goes at once; every later one waited in the read queue for a pump tick.
    b.pump = b.requests > 1 ? std::int64_t(b.requests - 1) * kPumpPauseMs : 0;
    b.complete = Complete(log, kExpected[panel]) && control<StatusBar>(m, "stb_status")->panelText(0) == QLatin1String("ON");
    return b;
}

void BM_ParameterRead(benchmark::State& state)
{
    const int panel = int(state.range(0)), family = int(state.range(1));
    Breakdown b;
    for (auto _ : state)
        b = readPanel(panel, family);
    if (!b.complete) {
        state.SkipWithError("a read of the sequence was not made or not answered");
        return;
    }
    const double ratio = b.floor() > 0 ? double(b.measured) / double(b.floor()) : 0;
    state.counters["ratio"] = ratio;
    char note[400];
    const long long rest = (long long)(b.measured - b.floor());
    std::snprintf(note, sizeof note,
                  "%lld ms for %d requests, every read answered; floor %lld ms = wire %lld (both ways) + answer "
                  "delays %lld + assembly %lld + read pump pauses %lld (75 a queued read); rest %lld ms",
                  (long long)b.measured, b.requests, (long long)b.floor(), (long long)b.wire, (long long)b.delays,
                  (long long)b.assembly, (long long)b.pump, rest);
    setFigureNote("BM_ParameterRead/" + std::to_string(panel) + "/" + std::to_string(family), note);
}
// Virtual time: one read gives the figure.
const bool runs =
    addRun({"BM_ParameterRead", BM_ParameterRead, 0, 0, 1, [](auto* b) { b->ArgsProduct({{0, 1, 2, 3}, {0, 1}}); }});

const bool registered = [] {
    for (int p = 0; p < 4; ++p)
        for (int f = 0; f < 2; ++f)
            addFigure({std::string("read_") + kPanels[p] + "_" + kFamilies[f],
                       "BM_ParameterRead/" + std::to_string(p) + "/" + std::to_string(f), "x floor", 1.1, {}, {}, {},
                       0, "ratio"});
    return true;
}();

} // namespace
