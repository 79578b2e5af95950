/*
 * Simulates an instrument on a serial line: request bytes come in through receive(), are cut into
 * frames at each CR, and handleFrame() either lets the model answer or hands the request to the
 * first injected fault that is due. Every reply goes out through send() or transmit(). These put
 * any answer held back by a merge fault in front and schedule the bytes in chunks on the current
 * scheduler, paced at 2400 baud. lineFreeAtMs_ keeps replies from overlapping on the line. The
 * shared generation counter lets loseLink() and destruction cancel chunks already scheduled.
 * attach() or setSink() must give the bytes somewhere to go, because chunks that come due without
 * a sink are dropped.
 */
#include "instrument_sim.h"

#include "platform/scheduler.h"
#include "platform/serial.h"

#include <algorithm>
#include <utility>

SimFault SimFault::silence(QByteArray match) { return {Kind::Silence, std::move(match), {}, 0, 0}; }

SimFault SimFault::garbage(QByteArray match, QByteArray bytes)
{
    return {Kind::Garbage, std::move(match), std::move(bytes), 0, 0};
}

SimFault SimFault::splitAt(int at, int gapMs, QByteArray match) { return {Kind::SplitAt, std::move(match), {}, at, gapMs}; }

SimFault SimFault::mergeWithNext(QByteArray match) { return {Kind::MergeWithNext, std::move(match), {}, 0, 0}; }

SimFault SimFault::wrongReply(QByteArray otherRequest, QByteArray match)
{
    return {Kind::WrongReply, std::move(match), std::move(otherRequest), 0, 0};
}

SimFault SimFault::lostLink(QByteArray match) { return {Kind::LostLink, std::move(match), {}, 0, 0}; }

SimFault SimFault::answerNd(QByteArray match) { return {Kind::Answer, std::move(match), "nd", 0, 0}; }

SimFault SimFault::answerEr(QByteArray match) { return {Kind::Answer, std::move(match), "er", 0, 0}; }

SimFault SimFault::dropAnswer(QByteArray match) { return {Kind::DropAnswer, std::move(match), {}, 0, 0}; }

SimFault SimFault::alter(QByteArray match, QByteArray from, QByteArray to)
{
    SimFault f{Kind::Alter, std::move(match), std::move(from), 0, 0};
    f.replacement = std::move(to);
    return f;
}

SimFault SimFault::late(int delayMs, QByteArray match) { return {Kind::Late, std::move(match), {}, 0, delayMs}; }

// Only the last byte is replaced, so the line keeps its length; an empty line comes back empty.
QByteArray DamagedTableLine(const QByteArray& line)
{
    QByteArray out = line;
    if (!out.isEmpty())
        out[out.size() - 1] = 'q';
    return out;
}

QByteArray SimFault::defaultGarbage()
{
    static const char noise[] = {'\x13', '\xB1', '~', '?', '\x7F', '%', 'x', '\xE4', InstrumentModel::CR,
                                 InstrumentModel::LF, InstrumentModel::ETX};
    return QByteArray(noise, sizeof noise);
}

InstrumentSim::InstrumentSim(InstrumentKind kind) : model_(kind) {}

InstrumentSim::~InstrumentSim() { detach(); }

// Detaching first leaves only one port's onWrite pointing at this simulator. The sink keeps a
// reference to the port, so the port must stay alive until detach() or destruction.
void InstrumentSim::attach(LoopbackPort& port)
{
    detach();
    port_ = &port;
    port.onWrite = [this](const QByteArray& bytes) { receive(bytes); };
    sink_ = [&port](const QByteArray& bytes) { port.deliver(bytes); };
}

// Clearing the sink means chunks still scheduled for the old port are dropped when they come due
// instead of reaching it.
void InstrumentSim::detach()
{
    if (!port_)
        return;
    port_->onWrite = nullptr;
    port_ = nullptr;
    sink_ = nullptr;
}

void InstrumentSim::setSink(Sink sink) { sink_ = std::move(sink); }

void InstrumentSim::setChunkSize(int bytes) { chunkSize_ = std::max(1, bytes); }

// Ten bits a character, rounded to the nearest millisecond: 5 characters give (50000 + 1200) /
// 2400 = 21 ms, one character gives 4 ms.
std::int64_t InstrumentSim::transmitMs(std::int64_t chars) { return (chars * 10 * 1000 + Baud / 2) / Baud; }

void InstrumentSim::setResponseDelayMs(int minMs, int maxMs)
{
    delayMinMs_ = std::max(0, minMs);
    delayMaxMs_ = std::max(delayMinMs_, maxMs);
}

// Each call moves the seed on, so every reply gets its own delay, and the delays repeat from run
// to run; with the default 20 to 50 ms there are 31 possible values, both ends included.
int InstrumentSim::nextResponseDelay()
{
    if (delayMaxMs_ == delayMinMs_)
        return delayMinMs_;
    delaySeed_ = delaySeed_ * 1664525u + 1013904223u; // a small LCG: the same delays on every run
    return delayMinMs_ + int((delaySeed_ >> 8) % std::uint32_t(delayMaxMs_ - delayMinMs_ + 1));
}

void InstrumentSim::injectFault(SimFault fault) { faults_.append(std::move(fault)); }

void InstrumentSim::loseLink()
{
    lost_ = true;
    ++*generation_; // what is still on its way is lost with the link
    // The half-received request and any held merge answer go too, and the line counts as idle, so
    // the first reply after restoreLink() is not queued behind cancelled ones.
    in_.clear();
    held_.clear();
    lineFreeAtMs_ = 0;
}

void InstrumentSim::restoreLink() { lost_ = false; }

void InstrumentSim::receive(const QByteArray& bytes)
{
    if (lost_)
        return;
    in_ += bytes;
    // The loop stops once a LostLink fault has cut the link, so later frames in the same input go
    // unanswered; loseLink() has then emptied the buffer as well.
    for (int cr = in_.indexOf(InstrumentModel::CR); cr >= 0 && !lost_; cr = in_.indexOf(InstrumentModel::CR)) {
        const QByteArray frame = in_.left(cr);
        in_.remove(0, cr + 1);
        // The request came at 2400 baud too: the instrument has it only once its CR is through the line.
        requestWireMs_ = transmitMs(frame.size() + 1);
        // requestWireMs_ holds a value only while this frame is handled, so transmit() adds the
        // request's wire time to this frame's reply alone.
        handleFrame(frame);
        requestWireMs_ = 0;
    }
    // A frame never grows this long: noise without a CR is dropped.
    if (lost_ || in_.size() > 1024)
        in_.clear();
}

void InstrumentSim::handleFrame(const QByteArray& frame)
{
    // Bytes before the last STX are dropped, so a frame preceded by noise or an aborted frame
    // start still yields the last body.
    const int stx = frame.lastIndexOf(InstrumentModel::STX);
    if (stx < 0)
        return; // no frame start: line noise
    const QByteArray body = frame.mid(stx + 1);
    requests_.append(body);
    if (requests_.size() > 1000) // a served session runs for days
        requests_.removeFirst();
    // previous_ takes this body, and previous keeps the one before it for WrongReply.
    const QByteArray previous = std::exchange(previous_, body);
    const std::int64_t now = Scheduler::current().monoNow();

    // Every fault counts the requests it matches; the first one whose count is up takes this request.
    qsizetype taken = -1;
    // Every matching fault with nth above 1 counts down, even when an earlier fault takes the
    // request: with A (match "oh", nth 2) and B (any, nth 1), a request "oh" is taken by B, and A
    // becomes due at the next "oh".
    for (qsizetype i = 0; i < faults_.size(); ++i) {
        SimFault& f = faults_[i];
        if (!body.startsWith(f.match))
            continue;
        if (f.nth > 1)
            --f.nth;
        else if (taken < 0)
            taken = i;
    }
    if (taken < 0) {
        send(model_.answer(body, now));
        return;
    }
    // A fault made with always() stays in the list and goes on taking matches; any other fault is
    // removed once it is used.
    const SimFault f = faults_[taken].everyTime ? faults_[taken] : faults_.takeAt(taken);
    switch (f.kind) {
    // Silence leaves held_ in place, so a merged answer still goes out with the next reply that is
    // sent.
    case SimFault::Kind::Silence:
        return;
    case SimFault::Kind::Garbage:
        send(f.bytes);
        return;
    case SimFault::Kind::SplitAt: {
        // The held answer comes first, and `at` counts from the start of the joined reply. The
        // second part starts gapMs after the first ends, because the first transmit() moves
        // lineFreeAtMs_ to its end.
        const QByteArray reply = std::exchange(held_, {}) + model_.answer(body, now);
        transmit(reply.left(f.at));
        transmit(reply.mid(f.at), f.gapMs);
        return;
    }
    case SimFault::Kind::MergeWithNext:
        held_ += model_.answer(body, now);
        return;
    case SimFault::Kind::WrongReply: {
        // A fixed request body is used when there is neither a given body nor a previous request.
        QByteArray other = f.bytes.isEmpty() ? previous : f.bytes;
        send(model_.answer(other.isEmpty() ? QByteArray("i") : other, now));
        return;
    }
    case SimFault::Kind::LostLink:
        loseLink();
        return;
    case SimFault::Kind::Answer:
        // The model's clock still advances, although the request is not handed to it.
        model_.advanceTo(now);
        if (model_.kind() == InstrumentKind::Thermometer)
            send(InstrumentModel::thermoLine(f.bytes));
        else
            send(InstrumentModel::blockReply({QString::fromLatin1(f.bytes)}));
        return;
    case SimFault::Kind::DropAnswer:
        // The request is run only for its effect on the model; the reply is discarded, and held_
        // stays held.
        model_.answer(body, now);
        return;
    case SimFault::Kind::Alter:
        send(model_.answer(body, now).replace(f.bytes, f.replacement));
        return;
    case SimFault::Kind::Late:
        // The line is busy with it until then: what is asked meanwhile is answered after it.
        transmit(std::exchange(held_, {}) + model_.answer(body, now), 0, now + f.gapMs);
        return;
    }
}

void InstrumentSim::send(const QByteArray& reply) { transmit(std::exchange(held_, {}) + reply); }

void InstrumentSim::transmit(const QByteArray& bytes, std::int64_t extraGapMs, std::int64_t notBeforeMs)
{
    if (bytes.isEmpty())
        return;
    Scheduler& sched = Scheduler::current();
    // The reply starts at the latest of three times: the request's wire time plus the drawn delay
    // after now, extraGapMs after the previous reply ends, and notBeforeMs.
    const std::int64_t start = std::max(
        {sched.monoNow() + requestWireMs_ + nextResponseDelay(), lineFreeAtMs_ + extraGapMs, notBeforeMs});
    std::weak_ptr<int> gen = generation_;
    const int expected = *generation_;
    // Each chunk is due when its last character is through: a 20-byte reply sent in chunks of 8
    // arrives at start+33, start+67 and start+83 ms.
    for (qsizetype pos = 0; pos < bytes.size(); pos += chunkSize_) {
        const QByteArray chunk = bytes.mid(pos, chunkSize_);
        sched.scheduleAt(start + transmitMs(pos + chunk.size()), [this, gen, expected, chunk] {
            const auto g = gen.lock();
            // The lock fails once the simulator is destroyed, and the value differs after
            // loseLink(), so chunks from before either event are dropped.
            if (g && *g == expected && sink_)
                sink_(chunk);
        });
    }
    // Later replies queue behind this one even before its chunks have been delivered.
    lineFreeAtMs_ = start + transmitMs(bytes.size());
}
