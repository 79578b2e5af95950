#pragma once
// The whole program on virtual time with simulated instruments behind named loopback ports: the one
// program port reaches the instrument plugged in under its current name, as a real port reaches the
// device on that line.
#include "instrument_sim.h"
#include "support/program_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include <memory>

struct FieldBench {
    ProgramHarness h; // before the simulators: they deliver into its port
    std::map<QString, std::unique_ptr<InstrumentSim>> sims;
    std::vector<QDateTime> pollTimes; // when each poll went out, by the wall clock

    // A simulated instrument on the line of `portName`.
    InstrumentSim& plug(const QString& portName, InstrumentKind kind)
    {
        auto sim = std::make_unique<InstrumentSim>(kind);
        InstrumentSim& s = *sim;
        s.setSink([this, portName](const QByteArray& bytes) {
            if (h.port && h.port->name() == portName)
                h.port->deliver(bytes);
        });
        sims[portName] = std::move(sim);
        return s;
    }
    // Starts the program on `portName` (with `autoPort`, detection looks for the instrument first); waits
    // `settleMs` (the identification and the read-back) and checks the link is up.
    void start(const QString& portName, int settleMs = 20000, bool autoPort = false)
    {
        h.writeFile("morva.ini", QString("[conf]\nauto_port=") + (autoPort ? "True" : "False") + "\n[port]\nPort=" +
                                     portName + "\n");
        h.create();
        h.port->ports = {"COM1", "COM2"};
        h.port->onWrite = [this](const QByteArray& bytes) {
            const auto it = sims.find(h.port->name());
            if (it == sims.end())
                return;
            if (bytes == "\x02oh\r" || bytes == "\x02r\r")
                pollTimes.push_back(h.sched.wallNow());
            it->second->receive(bytes);
        };
        h.main().show();
        h.sched.advance(200);
        if (settleMs > 0) {
            h.sched.advance(settleMs);
            EXPECT_EQ(state(), "ON");
        }
    }

    TfrmMain& main() { return h.main(); }
    Link& link() { return h.main().link(); }
    QString state() { return control<StatusBar>(h.main(), "stb_status")->panelText(0); }
    bool offlineBoxesTicked()
    {
        TfrmMain& m = h.main();
        if (link().typeTh())
            return control<CheckBox>(m, "chb_th_off")->isChecked();
        return control<CheckBox>(m, "chb_b1_off")->isChecked() && (!link().typeR7() || control<CheckBox>(m, "chb_b2_off")->isChecked());
    }
    // Poll requests that reached the instrument on `portName` so far.
    int polls(const QString& portName)
    {
        const InstrumentSim& s = *sims.at(portName);
        const QByteArray poll = s.model().kind() == InstrumentKind::Thermometer ? "r" : "oh";
        int n = 0;
        for (const QByteArray& r : s.requests())
            n += r == poll;
        return n;
    }
    // Advances in 10 ms steps until `done` holds; false when `maxMs` ran out first.
    bool runUntil(const std::function<bool()>& done, std::int64_t maxMs)
    {
        const std::int64_t end = h.sched.monoNow() + maxMs;
        while (!done()) {
            if (h.sched.monoNow() >= end)
                return false;
            h.sched.advance(10);
        }
        return true;
    }
};
