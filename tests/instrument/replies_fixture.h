#pragma once
// The instrument's model alone, no window: the reply handlers over an Instrument and a Link on the loopback
// port, every line through the model's own reply frame, and a stand-in for the shell's forwarding of the link's
// read news. Every announced event is recorded.
#include "support/instrument_probe.h"
#include "instrument/replies.h"
#include "link/reply_codes.h"
#include "link/link_fixture.h"

#include <QStringList>
#include <functional>
#include <map>
#include <vector>

QString Said(const InstrumentEvent& e);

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
        if (replies.Apply(code, text, last))
            return true;
        refused.push_back({code, text, last});
        return false;
    }
    // What the model told the user so far, as Said() names it.
    QStringList told() const
    {
        QStringList out;
        for (const InstrumentEvent& e : events)
            if (e.kind == InstrumentEvent::UnknownReplyCode || e.kind == InstrumentEvent::PointOutsideProgramme ||
                e.kind == InstrumentEvent::PointOutsideBlock || e.kind == InstrumentEvent::CalibrationOutsideBlock)
                out << Said(e);
        return out;
    }
    // The same, with the block the parser last took from a "Blok" line (0 outside any).
    bool feedIn(int block, const QString& code, const QString& text, bool last = false)
    {
        probe(link).CurrentBlock = block;
        return feed(code, text, last);
    }
    // A read of these letters completes when every reply came to its last line with all its lines applied.
    bool readWhole(const QString& letters, const std::function<void()>& read)
    {
        probe(model).reads.readStarts(letters);
        read();
        probe(model).reads.readEnds();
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
        {InstrumentEvent::UnknownReplyCode, "unknown code"},
        {InstrumentEvent::PointOutsideProgramme, "outside the programme"},
        {InstrumentEvent::PointOutsideBlock, "outside a block"},
        {InstrumentEvent::CalibrationOutsideBlock, "calibration outside a block"},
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
