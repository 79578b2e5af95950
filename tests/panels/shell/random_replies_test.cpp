// Random input through the whole program: the instrument's replies to every kind of request, mutated on the
// wire, reach the real receive path, parser, dispatcher and areas. Nothing may crash (the sanitizers watch), hang,
// or leave the link wedged: once the line is clean again, a normal poll is answered and applied.
#include "panels/process/BlockFrontPanel.h"
#include "panels/thermometer/ThermometerPanel.h"
#include "instrument_sim.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The user while the fuzz runs: closes every box with its most cautious button, and counts them.
class CautiousUser : public UiServices {
public:
    int boxes = 0;
    void setBusyCursor(bool busy) override { busy_ = busy; }
    bool busyCursor() const override { return busy_; }
    bool openWithDesktop(const QString&) override { return false; }
    QSize screenSize() const override { return {1024, 768}; }

protected:
    void messageImpl(const QString&) override { ++boxes; }
    int messageBoxImpl(const QString&, const QString&, Buttons b, MsgIcon) override
    {
        ++boxes;
        return b == Buttons::Ok ? mrOk : b == Buttons::YesNo ? mrNo : mrCancel;
    }
    int showModalImpl(Form&) override
    {
        ++boxes;
        return mrCancel;
    }
    QString openFileImpl(const FileDialogRequest&) override { return {}; }
    QString saveFileImpl(const FileDialogRequest&) override { return {}; }
    bool portSetupImpl(SerialSettings&, const QStringList&) override { return false; }
    bool printImpl(QPrinter&, int, int) override { return false; }

private:
    bool busy_ = false;
};

// A request of every kind the parser has a reply group for: identification, service data, status, both tables,
// the point lists, calibration data, error register, standard identifiers, writes ("ok", "er", "nd") and the
// thermometer's readings.
void askSomething(Link& link, int which)
{
    switch (which % 16) {
    case 0: link.RequestIdentification(); break;
    case 1: link.RequestServiceData(); break;
    case 2: link.RequestStatus(); break;
    case 3: link.RequestTemperatureTable(); break;
    case 4: link.RequestTimeTable(); break;
    case 5: link.RequestTestPoints(); break;
    case 6: link.RequestUserCalibrationPoints(); break;
    case 7: link.RequestCalibrationData(); break;
    case 8: link.RequestErrorRegister(); break;
    case 9: link.RequestStandardIds(); break;
    case 10: link.WriteBuzzer(which % 2 == 0); break;
    case 11: link.WriteUserTemperature(1, "37"); break;
    case 12: link.RequestReading(); break;
    case 13: link.RequestThermoD(); break;
    case 14: link.RequestThermoHash(); break;
    case 15: link.RequestThermoT(); break;
    }
}

class RandomRepliesThroughTheProgram : public ::testing::TestWithParam<InstrumentKind> {};

TEST_P(RandomRepliesThroughTheProgram, NeverCrashHangOrWedgeTheLink)
{
    const InstrumentKind kind = GetParam();
    ProgramHarness h;
    InstrumentSim& sim = h.createWithInstrument(kind, "COM2");
    h.sched.advance(20000);
    TfrmMain& m = h.main();
    ASSERT_EQ(control<StatusBar>(m, "stb_status")->panelText(0), "ON");
    Link& link = m.link();

    std::mt19937 rng(1700 + int(kind));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Every piece of every reply may come mutated: a byte changed, bytes dropped, a byte put in, a piece twice.
    sim.setSink([&](const QByteArray& chunk) {
        QByteArray bytes = chunk;
        if (pick(3) == 0) {
            const int at = pick(int(bytes.size()));
            switch (pick(4)) {
            case 0: bytes[at] = char(pick(4) == 0 ? "\x02\x03\r\n:=?"[pick(8)] : pick(256)); break;
            case 1: bytes.remove(at, 1 + pick(4)); break;
            case 2: bytes.insert(at, char(pick(256))); break;
            case 3: bytes += bytes.left(at); break;
            }
        }
        h.port->deliver(bytes);
    });
    CautiousUser user;
    {
        UiScope scope(user);
        for (int k = 0; k < 400; ++k) {
            askSomething(link, pick(16));
            h.sched.advance(1 + pick(1500));
        }
    }

    // The line is clean again; the program finds its way back by itself and polls as before.
    sim.setSink([&](const QByteArray& chunk) { h.port->deliver(chunk); });
    h.sched.advance(60000);
    EXPECT_EQ(control<StatusBar>(m, "stb_status")->panelText(0), "ON");
    EXPECT_TRUE(link.online());
    if (kind == InstrumentKind::Thermometer) {
        sim.model().thermo.driftPerSecond = 0;
        sim.model().thermo.temperature = 41.25;
        h.sched.advance(15000);
        // In the decimals the thermometer is set to (a fuzzed write may have changed them).
        EXPECT_TRUE(m.areas().thermometer->th_mem_temp->toPlainText().startsWith("41"))
            << m.areas().thermometer->th_mem_temp->toPlainText().toStdString();
    } else {
        sim.model().blocks[0].actual = 57.5; // an idle block cools from there towards the room
        h.sched.advance(15000);
        EXPECT_NEAR(m.areas().frontPanels[0]->ActualTemp(), sim.model().blocks[0].actual, 1.0);
        EXPECT_GT(m.areas().frontPanels[0]->ActualTemp(), 50.0);
    }
    std::printf("random replies (%s): %d boxes under the fuzz\n", sim.model().identificationWord().constData(),
                user.boxes);
    h.ui.calls.clear();
}

INSTANTIATE_TEST_SUITE_P(EachInstrument, RandomRepliesThroughTheProgram,
                         ::testing::Values(InstrumentKind::FirstFamily, InstrumentKind::SecondFamily,
                                           InstrumentKind::Thermometer));

} // namespace
