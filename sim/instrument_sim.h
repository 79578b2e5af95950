#pragma once
// The instrument at the far end of the serial line: the model behind a transport that collects request
// frames, paces the replies at 2400 baud on the current scheduler and can misbehave on request.
//
//   VirtualScheduler sched;  Scheduler::setCurrent(&sched);
//   LoopbackPort port;  port.open();
//   InstrumentSim sim(InstrumentKind::FirstFamily);
//   sim.attach(port);                       // the port must outlive the simulator (or call detach())
//   sim.injectFault(SimFault::silence("oh")); // the next status request goes unanswered
//   port.write("\x02oh\r");  sched.advance(1000);
#include "instrument_model.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <functional>
#include <memory>

class LoopbackPort;

// One misbehaviour, taken by the nth request (the first by default) from now on whose body starts with
// `match` (empty: any request).
struct SimFault {
    enum class Kind {
        Silence,       // no answer; the request is not carried out
        Garbage,       // `bytes` instead of the answer; the request is not carried out
        SplitAt,       // the answer stops after `at` bytes for `gapMs`, then the rest follows
        MergeWithNext, // the answer is held back and goes out together with the next one
        WrongReply,    // the answer to `bytes` (a request body; empty: the previous request) instead
        LostLink,      // no answer to this request or any later one until restoreLink()
        Answer,        // the short answer `bytes` ("nd", "er") instead; the request is not carried out
        DropAnswer,    // the request is carried out, its answer lost on the way
        Alter,         // the request is carried out; in its answer every `bytes` becomes `replacement`
        Late,          // the request is carried out, its answer comes `gapMs` later than it would
    };
    Kind kind = Kind::Silence;
    QByteArray match;
    QByteArray bytes;
    int at = 0;
    int gapMs = 100;
    int nth = 1;
    QByteArray replacement{};
    bool everyTime = false;

    // The same fault, taken by the nth matching request instead of the first.
    SimFault onNth(int n) const
    {
        SimFault f = *this;
        f.nth = n;
        return f;
    }
    // The same fault, taken by every matching request until clearFaults() (a line damaged on every read).
    SimFault always() const
    {
        SimFault f = *this;
        f.everyTime = true;
        return f;
    }

    static SimFault silence(QByteArray match = {});
    static SimFault garbage(QByteArray match = {}, QByteArray bytes = defaultGarbage());
    static SimFault splitAt(int at, int gapMs = 100, QByteArray match = {});
    static SimFault mergeWithNext(QByteArray match = {});
    static SimFault wrongReply(QByteArray otherRequest = {}, QByteArray match = {});
    static SimFault lostLink(QByteArray match = {});
    // A write the instrument refuses: "nd" (it would not do it) or "er" (it could not read it).
    static SimFault answerNd(QByteArray match = {});
    static SimFault answerEr(QByteArray match = {});
    static SimFault dropAnswer(QByteArray match = {});
    // A line the instrument should never send, inside a real answer: alter("ot", "05:120", "16:120").
    static SimFault alter(QByteArray match, QByteArray from, QByteArray to);
    // A slow adapter: the answer comes `delayMs` late, after the program may have given up on it.
    static SimFault late(int delayMs, QByteArray match = {});
    // Line noise that ends like a reply line, so that the program takes it as one.
    static QByteArray defaultGarbage();
};

// A temperature table line whose last flag is one no program knows ("00:37 u s" -> "00:37 u q").
QByteArray DamagedTableLine(const QByteArray& line);

class InstrumentSim {
public:
    static constexpr int Baud = 2400; // 10 bits a character: about 4.17 ms each
    using Sink = std::function<void(const QByteArray&)>;

    explicit InstrumentSim(InstrumentKind kind);
    ~InstrumentSim();
    InstrumentSim(const InstrumentSim&) = delete;
    InstrumentSim& operator=(const InstrumentSim&) = delete;

    InstrumentModel& model() { return model_; }
    const InstrumentModel& model() const { return model_; }

    // Wiring to the device side of a loopback port: its writes reach receive(), replies go to deliver().
    void attach(LoopbackPort& port);
    void detach();
    // Any other line end (the pseudo-terminal): where the reply bytes go.
    void setSink(Sink sink);
    // Request bytes as they arrive, in any pieces; a frame is complete at its CR.
    void receive(const QByteArray& bytes);

    // Reply pacing on Scheduler::current(): chunks of chunkSize bytes, each delivered when its last
    // character is through the line.
    void setChunkSize(int bytes);
    int chunkSize() const { return chunkSize_; }
    // Time the instrument takes before its first character: by default 20 to 50 ms, drawn for each reply
    // from a seeded generator (so runs repeat); a fixed delay for tests that count milliseconds.
    void setResponseDelayMs(int ms) { setResponseDelayMs(ms, ms); }
    void setResponseDelayMs(int minMs, int maxMs);
    // Milliseconds a number of characters take at 2400 baud, rounded.
    static std::int64_t transmitMs(std::int64_t chars);

    void injectFault(SimFault fault);
    int pendingFaults() const { return int(faults_.size()); }
    void clearFaults() { faults_.clear(); }
    void loseLink();
    void restoreLink();
    bool linkLost() const { return lost_; }

    // Request bodies (between STX and CR) in arrival order, answered or not; the latest 1000.
    const QList<QByteArray>& requests() const { return requests_; }

private:
    void handleFrame(const QByteArray& frame);
    void transmit(const QByteArray& bytes, std::int64_t extraGapMs = 0, std::int64_t notBeforeMs = 0);
    void send(const QByteArray& reply);

    InstrumentModel model_;
    LoopbackPort* port_ = nullptr;
    Sink sink_;
    QByteArray in_;
    QByteArray held_; // an answer waiting to be merged with the next one
    QList<SimFault> faults_;
    QList<QByteArray> requests_;
    QByteArray previous_;
    int chunkSize_ = 8;
    int nextResponseDelay();
    int delayMinMs_ = 20, delayMaxMs_ = 50;
    std::uint32_t delaySeed_ = 12345;
    std::int64_t lineFreeAtMs_ = 0;
    std::int64_t requestWireMs_ = 0; // the wire time of the request being answered
    bool lost_ = false;
    // Scheduled chunks check both: the simulator still exists, and no link loss came in between.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
