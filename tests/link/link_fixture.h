#pragma once
// A link on virtual time with a loopback port, scripted message boxes and a window that records what
// the link asks of it. Messages show their keys (the fake window's Text returns the key).
#include "instrument_sim.h"
#include "link/link.h"
#include "platform/scheduler.h"
#include "platform/serial.h"
#include "support/scripted_ui.h"
#include "support/qt_print.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "support/link_probe.h"

struct AppliedLine {
    QString code, text;
    bool last = false;
    bool operator==(const AppliedLine&) const = default;
};

inline void PrintTo(const AppliedLine& a, std::ostream* os)
{
    *os << "{" << a.code.toStdString() << ", \"" << a.text.toStdString() << "\", " << a.last << "}";
}

// The window, the status sink and the batch observer at once: it records what the link tells them.
class FakeWindow : public LinkWindow, public StatusSink, public BatchObserver {
public:
    QString Text(const QString&, const QString& key) override { return key; }
    bool ApplyReply(const QString& code, const QString& text, bool last) override
    {
        applied.push_back({code, text, last});
        applying = true;
        const bool ok = onApply ? onApply(applied.back()) : true;
        applying = false;
        return ok;
    }
    // The status bar's texts: panel 0 the link's state, panels 2 to 5 the blocks' readings.
    void ShowLinkState(LinkState s) override
    {
        status[0] = s == LinkState::Up ? "ON" : s == LinkState::Down ? "OFF" : "??";
        statesShown.push_back(s);
    }
    void ShowPortState(bool) override {}
    void ClearBlockReadings() override
    {
        for (int p = 2; p <= 5; ++p)
            status[p].clear();
    }
    void ReplyRecognised() override { ++recognised; }
    void LinkCameUp() override { cameUpShowing.push_back(status[0]); }
    void TellRead(ReadNews news) override
    {
        if (news == ReadNews::TemperatureTableRequested)
            ++tableViewsCleared;
        else
            pointListsLeft.push_back(news == ReadNews::TestPointsLeftBlock1);
    }
    // The progress window: shown or not, and its count (0 until a stage starts).
    Watch Watching() override { return !progressVisible ? Watch::No : progressMax == 0 ? Watch::AwaitingCount : Watch::Counting; }
    void Started(const QString& label, int count) override
    {
        progressLabel = label;
        setProgressMax(count);
    }
    void CountOver() override { setProgressMax(0); }
    void Stepped() override { progressPos = std::min(progressPos + 1, progressMax); }
    void Ended(BatchOutcome outcome) override
    {
        progressVisible = false;
        closedWith.push_back(outcome);
        ++(outcome == BatchOutcome::Done ? progressClosed : progressFailed);
    }
    void LinkLost() override {}
    void LinkLostOffline(bool, bool, bool) override {}
    void ShowOfflineChoice() override {}
    void ShowDetectionWindow() override { ++detectionShown; }
    bool showed(LinkState s) const { return std::find(statesShown.begin(), statesShown.end(), s) != statesShown.end(); }
    void setProgressMax(int max)
    {
        progressTaken.push_back({progressLabel, max});
        progressMax = max;
        progressPos = std::min(progressPos, max);
    }

    std::vector<AppliedLine> applied;
    bool applying = false; // inside ApplyReply
    std::function<bool(const AppliedLine&)> onApply;
    QString status[8];
    std::vector<LinkState> statesShown;
    QStringList cameUpShowing; // what panel 0 showed at each LinkCameUp
    int recognised = 0;
    std::vector<bool> pointListsLeft;
    int tableViewsCleared = 0;
    bool progressVisible = false;
    int progressMax = 0, progressPos = 0, progressClosed = 0, progressFailed = 0;
    std::vector<BatchOutcome> closedWith; // the outcome of each close of the progress window
    int detectionShown = 0;
    QString progressLabel;
    std::vector<std::pair<QString, int>> progressTaken; // label and maximum at each change of the maximum
};

// The link tells the fake window everything.
inline void AttachFake(Link& link, FakeWindow& win)
{
    link.attachWindow(&win);
    link.attachStatus(&win);
    link.attachObserver(&win);
}

struct LinkTest : ::testing::Test {
    VirtualScheduler sched;
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    QTemporaryDir tmp;
    LoopbackPort port; // outlives the simulator and the link
    std::unique_ptr<InstrumentSim> sim;
    FakeWindow win;
    Link link;

    LinkTest()
    {
        AttachFake(link, win);
        link.setAppDir(tmp.path() + "/");
        QDir().mkpath(link.appDir() + "serv");
        port.settings.Port = "COM3";
        link.attachPort(&port);
    }
    ~LinkTest() override
    {
        if (sim)
            sim->detach();
    }

    // The link as it stands after an identification of a heating block (or the thermometer) was handled.
    void identified(bool thermometer = false, bool secondFamily = false)
    {
        probe(link).TypeTh = thermometer;
        probe(link).TypeRk = !thermometer && !secondFamily;
        probe(link).TypeR7 = !thermometer && secondFamily;
        probe(link).LastRequestCode = "00";
        link.MarkOnline(1, true);
        probe(link).tim_TimeOut.setInterval(secondFamily ? 10000 : 5000); // as the identification sets it
        port.open();
    }
    // The window's part of an identification: it begins the identification's read, one batch of `request`.
    void readOnIdentification(std::function<void(Link&)> request)
    {
        win.onApply = [this, request](const AppliedLine& a) {
            if (a.code == QLatin1String("0101")) {
                link.BeginBatch();
                request(link);
                link.EndBatch();
            }
            return true;
        };
    }
    // A simulated instrument on the other end of the port.
    InstrumentSim& attachSim(InstrumentKind kind)
    {
        sim = std::make_unique<InstrumentSim>(kind);
        sim->attach(port);
        return *sim;
    }
    // What went out since the last call.
    QByteArray sent()
    {
        QByteArray out;
        out.swap(port.written);
        return out;
    }
    // Bytes from the instrument, then time for the 10 ms assembly.
    void receive(const QByteArray& bytes, int ms = 20)
    {
        port.deliver(bytes);
        sched.advance(ms);
    }
    QStringList codes() const
    {
        QStringList out;
        for (const AppliedLine& a : win.applied)
            out << a.code;
        return out;
    }
    QString logFile(const QString& name) const
    {
        QFile f(link.appDir() + "serv/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

inline QByteArray frame(const QByteArray& body) { return '\x02' + body + '\r'; }

// Reads the simulator can be made to refuse, by their request text; the last is the poll itself.
struct RefusableRead {
    const char* request;
    std::function<void(Link&)> send;
};
inline const std::vector<RefusableRead>& RefusableReads()
{
    static const std::vector<RefusableRead> reads = {
        {"om", [](Link& l) { l.RequestErrorRegister(); }},
        {"ot", [](Link& l) { l.RequestTemperatureTable(); }},
        {"on", [](Link& l) { l.RequestTestPoints(); }},
        {"oq", [](Link& l) { l.RequestStandardIds(); }},
        {"oh", [](Link& l) { l.RequestStatus(); }},
    };
    return reads;
}
