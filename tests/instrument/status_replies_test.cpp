// The block status replies applied to the model alone, no window: each line through the link's receive path and
// parser into the dispatcher, the values in each block's BlockStatus and the events announced, in order.
#include "instrument/replies.h"
#include "instrument_model.h"
#include "link/link_fixture.h"
#include "link/reply_codes.h"

#include <gtest/gtest.h>

namespace {

struct StatusReplies : LinkTest {
    Instrument model;
    ReplyDispatcher dispatcher;
    InstrumentReplies replies{dispatcher, model, link};
    // Each status event as "<kind> <block>: <the block's value as the model holds it when announced>".
    QStringList events;
    // The codes of the lines that failed (the window's frame makes a refusal note of each).
    QStringList failed;

    StatusReplies()
    {
        model.subscribe([this](const InstrumentEvent& e) { record(e); });
        // The main window's frame around the dispatcher: an exception is a line not applied.
        win.onApply = [this](const AppliedLine& a) {
            try {
                if (const ReplyDispatcher::Handler* h = dispatcher.find(a.code))
                    (*h)(a.text, a.last);
            } catch (...) {
                failed << a.code;
                return false;
            }
            return true;
        };
    }

    void record(const InstrumentEvent& e)
    {
        const BlockStatus* s = e.block == 1 || e.block == 2 ? &model.blockStatus()[size_t(e.block - 1)] : nullptr;
        const auto at = [&](const char* kind, const QString& value) {
            events << QString("%1 %2: %3").arg(kind).arg(e.block).arg(s ? value : QStringLiteral("-"));
        };
        switch (e.kind) {
        case InstrumentEvent::BlockState: at("State", s ? QString::number(s->state) : ""); break;
        case InstrumentEvent::BlockError: at("Error", s ? s->error : ""); break;
        case InstrumentEvent::BlockSetTempCode: at("Temp", s ? s->setTempCode : ""); break;
        case InstrumentEvent::BlockSetTimeCode: at("Time", s ? s->setTimeCode : ""); break;
        case InstrumentEvent::BlockActualTemp:
            at("t", s ? s->actualTemp + (s->actualTempValue ? "" : " (no number)") : "");
            break;
        case InstrumentEvent::BlockClock: at("c", s ? s->clock : ""); break;
        default: break; // the buzzer and mains lines are the settings' own
        }
    }

    // One status reply, as the instrument sends it.
    void status(const QStringList& lines)
    {
        probe(link).LastRequestCode = "07";
        receive(InstrumentModel::blockReply(lines));
    }
    static QStringList block(int n, const QString& state, const QString& error, const QString& temp,
                             const QString& time, const QString& t, const QString& clock)
    {
        return {QString("Blok %1").arg(n), "Tryb: 0", "Stan: " + state, "Blad: " + error, "Temp: " + temp,
                "Czas: " + time, "t = " + t, "c = " + clock};
    }
};

TEST_F(StatusReplies, AFirstFamilyReplyFillsBlock1AndAnnouncesEachLineWithItsValue)
{
    identified(false, false);
    status(block(1, "2", "0", "3", "4", "37.2", "01.15") + QStringList{"Buzzer: 1", "AC: 230V"});

    EXPECT_EQ(failed, QStringList());
    EXPECT_EQ(events, (QStringList{"State 1: 2", "Error 1: 0", "Temp 1: 3", "Time 1: 4", "t 1: 37.2", "c 1: 01.15"}));
    const BlockStatus& b1 = model.blockStatus()[0];
    EXPECT_EQ(b1.state, 2);
    EXPECT_EQ(b1.error, "0");
    EXPECT_EQ(b1.setTempCode, "3");
    EXPECT_EQ(b1.setTimeCode, "4");
    EXPECT_EQ(b1.actualTemp, "37.2");
    EXPECT_EQ(b1.actualTempValue, 37.2);
    EXPECT_EQ(b1.clock, "01.15");
    // Block 2 heard nothing.
    const BlockStatus& b2 = model.blockStatus()[1];
    EXPECT_EQ(b2.state, 0);
    EXPECT_EQ(b2.setTempCode, "");
    EXPECT_EQ(b2.actualTemp, "");
}

TEST_F(StatusReplies, ASecondFamilyReplyFillsEachBlockFromItsOwnLines)
{
    identified(false, true);
    status(block(1, "1", "0", "2", "1", "55.0", "00.00") + block(2, "3", "7", "5", "0", "--", "00.00"));

    EXPECT_EQ(failed, QStringList());
    EXPECT_EQ(events, (QStringList{"State 1: 1", "Error 1: 0", "Temp 1: 2", "Time 1: 1", "t 1: 55.0", "c 1: 00.00",
                                   "State 2: 3", "Error 2: 7", "Temp 2: 5", "Time 2: 0", "t 2: -- (no number)",
                                   "c 2: 00.00"}));
    EXPECT_EQ(model.blockStatus()[0].state, 1);
    EXPECT_EQ(model.blockStatus()[0].actualTempValue, 55.0);
    EXPECT_EQ(model.blockStatus()[1].state, 3);
    EXPECT_EQ(model.blockStatus()[1].error, "7");
    EXPECT_EQ(model.blockStatus()[1].setTempCode, "5");
    EXPECT_EQ(model.blockStatus()[1].setTimeCode, "0");
    EXPECT_EQ(model.blockStatus()[1].actualTemp, "--");
    EXPECT_EQ(model.blockStatus()[1].actualTempValue, std::nullopt);
}

TEST_F(StatusReplies, ABlockNumberBeyondTwoSendsStateAndErrorToBlock2AndTheRestNowhere)
{
    identified(false, true);
    status(block(1, "0", "0", "1", "1", "20.0", "00.00"));
    events.clear();
    status(block(3, "2", "5", "9", "9", "80.0", "01.00"));

    EXPECT_EQ(failed, QStringList());
    // "t = " is still announced, with no block: block 1 refreshes its idle display on every one.
    EXPECT_EQ(events, (QStringList{"State 2: 2", "Error 2: 5", "t 0: -"}));
    EXPECT_EQ(model.blockStatus()[0].setTempCode, "1");
    EXPECT_EQ(model.blockStatus()[0].actualTemp, "20.0");
    EXPECT_EQ(model.blockStatus()[1].setTempCode, "");
    EXPECT_EQ(model.blockStatus()[1].clock, "");
}

TEST_F(StatusReplies, AStateThatIsNoStateFailsItsLineAnnouncesNothingAndTheReplyGoesOn)
{
    identified(false, true);
    status(block(1, "1", "0", "1", "1", "40.0", "00.30") + block(2, "2", "0", "1", "1", "50.0", "01.00"));
    for (const char* bad : {"x", "-1", "256", "2.5", "1 2", "$"}) {
        SCOPED_TRACE(bad);
        events.clear();
        failed.clear();
        status(block(1, "3", "0", "1", "1", "41.0", "00.30") + block(2, bad, "4", "1", "1", "51.0", "01.00"));

        EXPECT_EQ(failed, QStringList{reply::State});
        EXPECT_EQ(events, (QStringList{"State 1: 3", "Error 1: 0", "Temp 1: 1", "Time 1: 1", "t 1: 41.0",
                                       "c 1: 00.30", "Error 2: 4", "Temp 2: 1", "Time 2: 1", "t 2: 51.0",
                                       "c 2: 01.00"}));
        EXPECT_EQ(model.blockStatus()[1].state, 2); // as the last good line gave it
    }
}

} // namespace
