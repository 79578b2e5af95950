#pragma once
// The instrument's model alone, no window: the reply handlers over an Instrument and a Link on the loopback
// port, with a stand-in for the shell's frame (a handler that throws refuses its line; codes of other areas
// pass) and for its forwarding of the link's read news. Every announced event is recorded.
#include "support/instrument_probe.h"
#include "instrument/replies.h"
#include "link/reply_codes.h"
#include "link/link_fixture.h"

#include <QStringList>
#include <functional>
#include <map>
#include <vector>

struct ShellStandIn : FakeWindow {
    InstrumentReplies* replies = nullptr;
    void TellRead(ReadNews news) override
    {
        FakeWindow::TellRead(news);
        if (replies)
            replies->TellRead(news);
    }
};

struct RepliesTest : LinkTest {
    Instrument model;
    ReplyDispatcher dispatcher;
    InstrumentReplies replies{dispatcher, model, link};
    ShellStandIn shell;
    std::vector<InstrumentEvent> events;
    std::vector<AppliedLine> refused;

    RepliesTest()
    {
        shell.replies = &replies;
        shell.onApply = [this](const AppliedLine& a) { return feed(a.code, a.text, a.last); };
        link.attachWindow(&shell);
        model.subscribe([this](const InstrumentEvent& e) { events.push_back(e); });
    }
    ~RepliesTest() override { link.attachWindow(&win); }

    // One line as the parser gives it; false when its handler refused it.
    bool feed(const QString& code, const QString& text, bool last = false)
    {
        const ReplyDispatcher::Handler* h = dispatcher.find(code);
        if (!h)
            return true; // another area's code
        try {
            (*h)(text, last);
        } catch (...) {
            refused.push_back({code, text, last});
            return false;
        }
        return true;
    }
    // The same, with the block the parser last took from a "Blok" line (0 outside any).
    bool feedIn(int block, const QString& code, const QString& text, bool last = false)
    {
        probe(link).CurrentBlock = block;
        return feed(code, text, last);
    }
    // A read of these letters completes when every reply ended with all its lines applied.
    bool readWhole(const QString& letters, const std::function<void()>& read)
    {
        probe(model).reads.readStarts(letters);
        read();
        for (QChar c : letters)
            probe(model).reads.replyEnded(c);
        return model.reads().valid(letters);
    }
};

// An event as the tests write it: its kind, then the block and the entry where it names them, and "test"
// for a check-point list ("line 1/5 test": block 1, entry 5 of the check points).
inline QString Said(const InstrumentEvent& e)
{
    static const std::map<InstrumentEvent::Kind, QString> names = {
        {InstrumentEvent::CoefficientA, "A"},
        {InstrumentEvent::CoefficientB, "B"},
        {InstrumentEvent::CalibrationDate, "calibrated"},
        {InstrumentEvent::PointCalibrationDate, "points calibrated"},
        {InstrumentEvent::CalibrationPoint, "measured"},
        {InstrumentEvent::PointListDate, "date"},
        {InstrumentEvent::PointLine, "line"},
        {InstrumentEvent::PointListEnded, "end"},
        {InstrumentEvent::PointListLeftBlock1, "left"},
        {InstrumentEvent::TemperatureTableReadStarts, "table"},
        {InstrumentEvent::ThermoReading, "reading"},
        {InstrumentEvent::ThermoSerial, "serial"},
        {InstrumentEvent::ThermoCalibrationDate, "thermo calibrated"},
        {InstrumentEvent::ThermoCoefficients, "AB"},
    };
    const auto it = names.find(e.kind);
    QString s = it == names.end() ? QString("kind %1").arg(int(e.kind)) : it->second;
    if (e.block)
        s += QString(" %1").arg(e.block);
    if (e.row)
        s += QString("/%1").arg(e.row);
    if (e.testPoints)
        s += " test";
    return s;
}

inline QStringList Said(const std::vector<InstrumentEvent>& events)
{
    QStringList out;
    for (const InstrumentEvent& e : events)
        out << Said(e);
    return out;
}
