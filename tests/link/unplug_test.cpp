// An unplugged cable at any millisecond of any kind of batch: the link is "OFF" within one watchdog
// interval, the batch does not end Done, nothing of it (or after it) goes on, and the link comes back by
// itself through an identification once the cable is back.
#include "link_fixture.h"

#include "platform/qt_serial.h"
#include "sim/sim_support.h"
#include "sim_console.h"

#include <QRandomGenerator>
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// A link, a loopback port and a simulated instrument on virtual time, built afresh for each moment.
struct Rig {
    VirtualScheduler sched;
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    QTemporaryDir tmp;
    LoopbackPort port;
    std::unique_ptr<InstrumentSim> sim;
    FakeWindow win;
    Link link;
    std::vector<BatchOutcome> ended;
    bool followed = false; // what an owner runs after a Done batch

    explicit Rig(InstrumentKind kind)
    {
        AttachFake(link, win);
        link.setAppDir(tmp.path() + "/");
        port.settings.Port = "COM3";
        link.attachPort(&port);
        const bool th = kind == InstrumentKind::Thermometer;
        probe(link).TypeTh = th;
        probe(link).TypeRk = kind == InstrumentKind::FirstFamily;
        probe(link).TypeR7 = kind == InstrumentKind::SecondFamily;
        probe(link).LastRequestCode = "00";
        link.MarkOnline(1, true);
        probe(link).tim_TimeOut.setInterval(kind == InstrumentKind::SecondFamily ? 10000 : 5000);
        port.open();
        sim = std::make_unique<InstrumentSim>(kind);
        sim->attach(port);
    }
    ~Rig() { sim->detach(); }

    void begin(const std::function<void(Link&)>& issue)
    {
        ASSERT_TRUE(link.BeginBatch([this](BatchOutcome o) {
            ended.push_back(o);
            followed = o == BatchOutcome::Done;
        }));
        win.progressVisible = true;
        issue(link);
        link.EndBatch();
    }
    void unplug()
    {
        sim->loseLink(); // the instrument hears nothing and what it was sending is gone with the cable
        port.vanish();
    }
    void plug()
    {
        sim->restoreLink();
        port.reappear();
    }
};

struct BatchKind {
    const char* name;
    InstrumentKind instrument;
    std::function<void(Link&)> issue;
};

const std::vector<BatchKind>& BatchKinds()
{
    static const std::vector<BatchKind> kinds = {
        {"read sequence", InstrumentKind::FirstFamily,
         [](Link& l) {
             l.RequestServiceData();
             l.RequestTemperatureTable();
             l.RequestTimeTable();
             l.RequestTestPoints();
             l.RequestCalibrationData();
         }},
        {"settings send", InstrumentKind::FirstFamily,
         [](Link& l) {
             for (int row = 0; row < 6; ++row)
                 l.WriteUserTemperature(row, QString("0%1").arg(370 + row));
         }},
        {"service send", InstrumentKind::SecondFamily,
         [](Link& l) {
             for (int row = 0; row < 3; ++row)
                 l.WriteServiceTemperature(row, true, false, QString("0%1").arg(500 + row));
             l.WriteCoefficientA(2, "1.0000");
             l.WriteServiceDate(QDate(2024, 3, 5));
         }},
        {"certify", InstrumentKind::FirstFamily,
         [](Link& l) {
             l.WriteStandardId(1, 3, "WZ0001");
             for (int i = 0; i < 3; ++i)
                 l.WriteTestPointDate(1, i, QDate(2024, 3, 5));
             l.RequestTestPoints(); // the read-back
         }},
        {"thermometer write", InstrumentKind::Thermometer,
         [](Link& l) {
             l.SendNumberCommand(3);
             l.RequestThermoD();
             l.RequestThermoHash();
         }},
    };
    return kinds;
}

// How long the batch runs undisturbed, from its start to its end.
std::int64_t BatchDuration(const BatchKind& k)
{
    Rig r(k.instrument);
    const std::int64_t start = r.sched.monoNow();
    r.begin(k.issue);
    while (r.ended.empty() && r.sched.monoNow() - start < 60000)
        r.sched.advance(1);
    EXPECT_EQ(r.ended, std::vector<BatchOutcome>{BatchOutcome::Done}) << k.name;
    return r.sched.monoNow() - start;
}

// Unplugs `atMs` after the batch starts (or, with `waitForCompleteReply`, at the first moment after that
// when a complete reply waits in the receive buffer) and checks everything after it. Returns false when
// a check failed.
bool UnplugAt(const BatchKind& k, std::int64_t atMs, bool waitForCompleteReply = false)
{
    Rig r(k.instrument);
    r.begin(k.issue);
    r.sched.advance(atMs);
    if (waitForCompleteReply)
        for (const QByteArray& received = probe(r.link).ReceiveBuffer;
             !received.contains('\x03') && !received.contains('\r') && r.ended.empty();)
            r.sched.advance(1);
    if (!r.ended.empty())
        return true; // the batch is over before the moment (only when waiting for a reply)
    const qsizetype heard = r.sim->requests().size();
    const int interval = probe(r.link).tim_TimeOut.Interval();
    r.unplug();
    bool ok = true;
    const auto check = [&](bool cond, const char* what) {
        if (!cond) {
            ADD_FAILURE() << k.name << " at " << atMs << " ms: " << what;
            ok = false;
        }
    };
    check(r.win.status[0] == "OFF", "the link is \"OFF\" at once, well within one watchdog interval");
    check(BatchFailed(r.link.Outcome()) || !r.ended.empty(), "the batch is cut at once");
    r.sched.advance(3 * interval); // a long outage
    check(r.ended.size() == 1 && r.ended[0] != BatchOutcome::Done, "the batch ends once, not Done");
    check(r.link.Outcome() == BatchOutcome::CutShort, "the outcome is CutShort");
    check(!r.followed, "nothing follows the batch");
    check(r.ui.messages().isEmpty(), "no box: the batch's owner tells the user");
    check(r.win.status[0] == "OFF", "still down while unplugged");

    r.plug();
    r.sched.advance(interval + 2000);
    check(r.link.Mode() == LinkMode::Linked, "the port is taken again");
    const QList<QByteArray> after = r.sim->requests().mid(heard);
    check(!after.isEmpty() && after.first() == "i", "the link comes back through an identification");
    for (const QByteArray& req : after)
        check(req == "i", "nothing of the batch goes after the unplug");
    check(!r.win.applied.empty() && r.win.applied.back().code == reply::Identification, "the identification is answered");
    return ok;
}

TEST(Unplug, AtRandomMomentsInsideEachKindOfBatchAndInsideAReply)
{
    QRandomGenerator random(20261216); // seeded: a failure repeats
    for (const BatchKind& k : BatchKinds()) {
        const std::int64_t duration = BatchDuration(k);
        ASSERT_GT(duration, 50) << k.name;
        for (int n = 0; n < 12; ++n)
            UnplugAt(k, random.bounded(int(duration)));
        // The moment a complete reply waits for its 10 ms assembly: it must not bring the link back up.
        for (int n = 0; n < 4; ++n)
            UnplugAt(k, random.bounded(int(duration)), true);
    }
}

TEST(Unplug, SweptAcrossASixRowWriteBatchInThreeMillisecondSteps)
{
    const BatchKind& settingsSend = BatchKinds()[1];
    const std::int64_t duration = BatchDuration(settingsSend);
    int failed = 0, moments = 0;
    for (std::int64_t at = 0; at < duration; at += 3, ++moments)
        failed += !UnplugAt(settingsSend, at);
    EXPECT_EQ(failed, 0) << "of " << moments << " moments";
    EXPECT_GT(moments, 100);
}

// Runs the Qt loop (the terminal's I/O) and virtual time until done, for at most `virtualMs`.
template <typename Done>
bool PumpFor(VirtualScheduler& sched, std::int64_t virtualMs, Done done)
{
    for (std::int64_t t = 0; t < virtualMs && !done(); t += 10) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
        sched.advance(10);
    }
    return done();
}

TEST(Unplug, TheRealPortsHangUpInsideAReadSequenceReachesPortLostAndThePlugBringsTheLinkBack)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instrument";
    ServedPty pty(InstrumentKind::FirstFamily, path);
    ASSERT_TRUE(pty.opened) << pty.server.errorText().toStdString();
    ScriptedUi ui;
    UiScope uiScope{ui};
    QtSerialPort port;
    port.settings.Port = path;
    FakeWindow win;
    Link link;
    AttachFake(link, win);
    link.setAppDir(dir.path() + "/");
    link.attachPort(&port);
    probe(link).TypeRk = true;
    probe(link).LastRequestCode = "00";
    link.MarkOnline(1, true);
    probe(link).tim_TimeOut.setInterval(5000);
    ASSERT_TRUE(port.open()) << port.errorText().toStdString();

    std::vector<BatchOutcome> ended;
    ASSERT_TRUE(link.BeginBatch([&](BatchOutcome o) { ended.push_back(o); }));
    BatchKinds()[0].issue(link);
    link.EndBatch();
    ASSERT_TRUE(PumpFor(pty.sched, 5000, [&] { return pty.sim.requests().size() >= 2; }));
    const qsizetype heard = pty.sim.requests().size();

    SimConsole console(pty.sim, pty.server);
    QString report;
    console.execute("hangup", report);
    ASSERT_TRUE(PumpFor(pty.sched, 3000, [&] { return link.Mode() == LinkMode::Lost; }))
        << "the terminal's hang-up reaches PortLost";
    EXPECT_EQ(win.status[0], "OFF");
    EXPECT_EQ(ended, std::vector<BatchOutcome>{BatchOutcome::CutShort});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(" | ").toStdString();

    console.execute("plug", report);
    ASSERT_TRUE(PumpFor(pty.sched, 15000, [&] {
        return !win.applied.empty() && win.applied.back().code == reply::Identification;
    })) << "the link comes back through an identification";
    EXPECT_EQ(link.Mode(), LinkMode::Linked);
    for (const QByteArray& req : pty.sim.requests().mid(heard))
        EXPECT_EQ(req, "i") << "nothing of the cut batch goes on the new line";
}

} // namespace
