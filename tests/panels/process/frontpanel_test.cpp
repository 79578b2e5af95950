// The block front panels: the keys, their windows and blinks on virtual time, the status and table replies
// through the link's receive path, and the whole program against the simulated instrument. The chart is a
// fake that records what the panel asks of it.
#include "support/instrument_probe.h"
#include "instrument_model.h"
#include "instrument_sim.h"
#include "instrument/replies.h"
#include "link/link_fixture.h"
#include "panels/process/BlockFrontPanel.h"
#include "panels/process/front_panel_rules.h"
#include "support/status_line_record.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include "support/link_probe.h"

using namespace frontpanel;

namespace {

// ---- the rules as plain functions

TEST(FrontPanelRules, ATemperatureKeyPressIsClassifiedByTheWholeNumberShown)
{
    const QStringList presets{"5", "37", "100"};
    struct Case {
        bool idle;
        QString temp, time;
        int selected;
        TempDisplayClass expected;
    } cases[] = {
        {true, Blank, Blank, 1, TempDisplayClass::Blank},
        {true, "37 °C", "01:30", 1, TempDisplayClass::Cycle},
        // One and three digits: "5 °" and "100" are no longer mistaken for other items.
        {true, "5 °C", "01:30", 0, TempDisplayClass::Cycle},
        {true, "100 °C", "01:30", 2, TempDisplayClass::Cycle},
        {true, "37 °C", "01:30", 2, TempDisplayClass::Recall},  // the display is not the chosen item
        {true, "37 °C", End, 1, TempDisplayClass::Recall},      // the time display asks for a recall
        {true, "Er 7", "01:30", 1, TempDisplayClass::Recall},
        {true, "60 °C", "01:30", -1, TempDisplayClass::Nothing}, // nothing chosen
        {false, "37 °C", "01:30", 1, TempDisplayClass::Running},
        {false, Blank, Blank, 1, TempDisplayClass::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyTempDisplay(c.idle, c.temp, c.time, presets, c.selected), c.expected)
            << c.temp.toStdString() << " / " << c.time.toStdString();
}

TEST(FrontPanelRules, DisplayTexts)
{
    EXPECT_EQ(ActualTempDisplay(50.0), Blank);
    EXPECT_EQ(ActualTempDisplay(50.4), "50 °C");
    EXPECT_EQ(ActualTempDisplay(30.2, true), "30 °C");
    EXPECT_EQ(ActualTempDisplay(-1.0, true), "-1 °C");
    EXPECT_EQ(ClockDisplay(" 01.30"), "01:30");
    EXPECT_EQ(ClockDisplay("99.60"), "cont");
}

// ---- the panels on a link, with a fake chart

struct FakeCurve : BlockCurve {
    struct Sample {
        bool running, ended, endedInState3;
        double t;
    };
    int starts = 0, asks = 0;
    bool keepOldCurve = false; // the user keeps the old curve at the save question
    std::vector<Sample> samples;
    // What the chart was asked, in order ("ask", "start"), each with what the port had sent by then.
    std::vector<std::pair<std::string, QByteArray>> events;
    std::function<QByteArray()> wire; // the bytes sent so far
    bool StartBlockChart() override
    {
        ++starts;
        events.push_back({"start", wire ? wire() : QByteArray()});
        return true;
    }
    bool AskBeforeNewCurve() override
    {
        ++asks;
        events.push_back({"ask", wire ? wire() : QByteArray()});
        return !keepOldCurve;
    }
    void ClockLineSample(bool r, bool e, bool e3, double t) override { samples.push_back({r, e, e3, t}); }
};

struct KeyTexts : TextSource {
    QString GetText(const QString&, const QString& key) const override { return key; }
};

// One block's lines of a status reply.
struct Block {
    int state = 0, error = 0, temp = 1, time = 1;
    QString t = "22.0", clock = "00.00";
};

struct FrontPanels : ::testing::Test {
    VirtualScheduler sched;
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    LoopbackPort port;
    FakeWindow win;
    Link link;
    Session session{link};
    KeyTexts texts;
    ReplyDispatcher dispatcher;
    InstrumentReplies modelReplies{dispatcher, session, link};
    QWidget form;
    QWidget *process1 = nullptr, *process2 = nullptr;
    CheckBox *off1 = nullptr, *off2 = nullptr;
    std::array<FakeCurve, 2> curves;
    std::array<std::unique_ptr<BlockFrontPanel>, 2> p;
    std::unique_ptr<LiveBlink> blink;
    StatusLineRecord statusLine{session};

    FrontPanels()
    {
        AttachFake(link, win);
        link.attachPort(&port);
        port.open();
        probe(link).TypeR7 = true;
        link.MarkOnline(1, true);
        link.MarkOnline(2, true);
        probe(link).LastRequestCode = "00";
        win.onApply = [this](const AppliedLine& a) {
            const ReplyDispatcher::Handler* h = dispatcher.find(a.code);
            try {
                if (h)
                    (*h)(a.text, a.last);
            } catch (...) {
                return false;
            }
            return true;
        };
        process1 = makeControl<QWidget>(&form, "pan_b1_proces", 0, 0, 392, 480);
        process2 = makeControl<QWidget>(&form, "pan_b2_proces", 400, 0, 392, 480);
        off1 = makeControl<CheckBox>(process1, "chb_b1_off", 8, 8, 100, 17);
        off2 = makeControl<CheckBox>(process2, "chb_b2_off", 8, 8, 100, 17);
        off1->setChecked(true);
        off2->setChecked(true);
        p[0] = std::make_unique<BlockFrontPanel>(0, BlockFrontPanel::Widgets{process1, nullptr, off1}, session, link,
                                                 curves[0], texts, statusLine);
        p[1] = std::make_unique<BlockFrontPanel>(1, BlockFrontPanel::Widgets{process2, nullptr, off2}, session, link,
                                                 curves[1], texts, statusLine);
        // The Off-Line switches' part the panel relies on: the off-line flag follows the box.
        for (size_t b : {0u, 1u}) {
            CheckBox* box = b == 0 ? off1 : off2;
            box->OnClick = [this, b, box] {
                session.curve(b == 0 ? Curve::B1 : Curve::B2).Offline = box->isChecked();
                p[b]->chb_offClick();
            };
        }
        blink = std::make_unique<LiveBlink>(std::vector{p[0].get(), p[1].get()});
        session.blocks[0].LastTemp = session.blocks[1].LastTemp = "37";
        session.blocks[0].LastTime = session.blocks[1].LastTime = "01:30";
        off1->setChecked(false); // on-line
        off2->setChecked(false);
        curves = {};
    }

    BlockFrontPanel& b1() { return *p[0]; }
    // A reply of the instrument to a request of the given code, through the receive path and the parser.
    void reply(const char* code, const QStringList& lines)
    {
        probe(link).LastRequestCode = code;
        port.deliver(InstrumentModel::blockReply(lines));
        sched.advance(20);
    }
    // Presets 5, 37, 100 (codes 0, 1, 2; sent out of order) and 00:10, 01:30, cont (codes 0, 1, 4).
    void tables(const QStringList& moreTemps = {})
    {
        session.ClearPresets();
        reply("04", QStringList{"0: 5 s", "2: 100 m", "1: 37 s", "3: 0 m"} + moreTemps);
        reply("06", {"0: 00.10 s", "4: 99.60 m", "1: 01.30 m"});
    }
    // One status reply of both blocks.
    void status(const Block& one, const Block& two = {})
    {
        QStringList lines;
        int n = 1;
        for (const Block& b : {one, two})
            lines << QString("Blok %1").arg(n++) << "Tryb: 0" << QString("Stan: %1").arg(b.state)
                  << QString("Blad: %1").arg(b.error) << QString("Temp: %1").arg(b.temp)
                  << QString("Czas: %1").arg(b.time) << "t = " + b.t << "c = " + b.clock;
        reply("07", lines);
    }
    // What went out on the port since the last call; the write is taken as acknowledged.
    QByteArray sent()
    {
        const QByteArray w = port.written;
        port.written.clear();
        probe(link).WriteReady = true;
        return w;
    }
    QString temp(int b = 0) { return p[size_t(b)]->edi_p_temp->text(); }
    QString time(int b = 0) { return p[size_t(b)]->edi_p_czas->text(); }
    QString chosenTemp(int b = 0) { return p[size_t(b)]->temperatures().selectedText(); }
    QString chosenTime(int b = 0) { return p[size_t(b)]->times().selectedText(); }
    static void mouse(QWidget* w, QEvent::Type type)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(FrontPanels, PresetListsSortTemperaturesByNumberAndTimesAsText)
{
    tables({"5: 65 n s"});
    EXPECT_EQ(b1().temperatures().items, (QStringList{"5", "37", "100"}));
    EXPECT_EQ(b1().temperatures().codes, (QStringList{"0", "1", "2"}));
    EXPECT_EQ(b1().times().items, (QStringList{"00:10", "01:30", "cont"}));
    EXPECT_EQ(b1().times().codes, (QStringList{"0", "1", "4"}));
    // The last started values are selected again, in both blocks; the displays stay blank.
    EXPECT_EQ(chosenTemp(1), "37");
    EXPECT_EQ(chosenTime(1), "01:30");
    EXPECT_EQ(temp(), Blank);
    // Reading again does not double the lists.
    tables();
    EXPECT_EQ(b1().temperatures().items.size(), 3);
}

// The keys on an idle, blank block: one row per step, with the time that passes before the next step.
TEST_F(FrontPanels, KeysRecallCycleAndTheirWindowsReturnToTheLastStart)
{
    tables();
    enum Act { TempKey, TimeKey, OkKey, Wait };
    struct Step {
        Act act;
        int ms;
        QString temp, time, chosenTemp, chosenTime;
    } steps[] = {
        {TempKey, 0, "37 °C", "01:30", "37", "01:30"},  // recall: the last started values
        {TempKey, 0, "100 °C", "01:30", "100", "01:30"}, // cycle
        {TempKey, 0, "5 °C", "01:30", "5", "01:30"},     // after the last the first
        {TempKey, 0, "37 °C", "01:30", "37", "01:30"},   // and one digit moves on too
        {TimeKey, 0, "37 °C", "cont", "37", "cont"},
        {TimeKey, 0, "37 °C", "00:10", "37", "00:10"},
        // The time window ends: blank displays, the time list back on the last start.
        {Wait, 5000, Blank, Blank, "37", "01:30"},
        {TempKey, 0, "37 °C", "01:30", "37", "01:30"},
        {TempKey, 0, "100 °C", "01:30", "100", "01:30"},
        // The temperature window ends on a value: shown, and the time window runs.
        // The choice stays chosen while it is shown; both lists return when the time window ends.
        {Wait, 4999, "100 °C", "01:30", "100", "01:30"},
        {Wait, 1, "100 °C", "01:30", "100", "01:30"},
        {Wait, 5000, Blank, Blank, "37", "01:30"},
        // OK on a blank panel only recalls; nothing is sent.
        {OkKey, 0, "37 °C", "01:30", "37", "01:30"},
    };
    int i = 0;
    for (const Step& s : steps) {
        switch (s.act) {
        case TempKey: b1().spb_temp->click(); break;
        case TimeKey: b1().spb_czas->click(); break;
        case OkKey: b1().spb_ok->click(); break;
        case Wait: sched.advance(s.ms); break;
        }
        EXPECT_EQ(temp(), s.temp) << "step " << i;
        EXPECT_EQ(time(), s.time) << "step " << i;
        EXPECT_EQ(chosenTemp(), s.chosenTemp) << "step " << i;
        EXPECT_EQ(chosenTime(), s.chosenTime) << "step " << i;
        ++i;
    }
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(curves[0].starts, 0);
}

// Every sequence of up to five steps from the keys, the waits and a temperature-table line, then OK: a start
// carries the codes of the texts on the two displays, and with no choice on them OK sends nothing.
TEST(FrontPanelChoice, OkStartsWhatTheDisplaysShowAfterAnySequenceOfKeysWaitsAndTableLines)
{
    struct Rig : FrontPanels {
        void TestBody() override {}
    };
    enum Step { TempKey, TimeKey, Wait2, Wait6, TableLine, Steps };
    const char* names[] = {"temp", "time", "wait 2 s", "wait 6 s", "table line"};
    const QStringList newPresets{"45", "65", "80", "95", "120"}; // rows 5 to 9, one per table-line step
    int sequences = 0, starts = 0;
    std::vector<int> seq;
    std::function<void()> run = [&] {
        if (!seq.empty()) {
            Rig r;
            r.tables();
            QMap<QString, int> tempCode{{"5", 0}, {"37", 1}, {"100", 2}};
            const QMap<QString, int> timeCode{{"00:10", 0}, {"01:30", 1}, {"cont", 4}};
            std::string path;
            for (size_t i = 0; i < seq.size(); ++i) {
                path += std::string(names[seq[i]]) + ", ";
                switch (seq[i]) {
                case TempKey: r.b1().spb_temp->click(); break;
                case TimeKey: r.b1().spb_czas->click(); break;
                case Wait2: r.sched.advance(2000); break;
                case Wait6: r.sched.advance(6000); break;
                case TableLine:
                    r.reply("04", {QString("%1: %2 s").arg(5 + i).arg(newPresets[int(i)])});
                    tempCode[newPresets[int(i)]] = int(5 + i);
                    break;
                }
            }
            QString t = r.temp();
            const bool tempChoice = t.endsWith(Unit) && tempCode.contains(t.chopped(Unit.size()));
            const bool choice = tempChoice && timeCode.contains(r.time());
            QByteArray expected;
            if (choice)
                expected = "\x02zh1" + QByteArray::number(tempCode[t.chopped(Unit.size())], 16)
                           + QByteArray::number(timeCode[r.time()], 16) + "1\r";
            r.b1().spb_ok->click();
            EXPECT_EQ(r.sent(), expected) << path << "OK on " << t.toStdString() << " / " << r.time().toStdString();
            ++sequences;
            starts += choice;
        }
        if (seq.size() == 5)
            return;
        for (int s = 0; s < Steps; ++s) {
            seq.push_back(s);
            run();
            seq.pop_back();
        }
    };
    run();
    EXPECT_EQ(sequences, 5 + 25 + 125 + 625 + 3125);
    EXPECT_GT(starts, 0);
}

TEST_F(FrontPanels, OkStartsWithTheChosenCodesAndOnlyThenEmptiesTheCurve)
{
    tables();
    b1().spb_temp->click();
    b1().spb_temp->click(); // 100
    sent();
    curves[0].wire = [this] { return port.written; };
    b1().spb_ok->click();
    EXPECT_EQ(sent(), QByteArray("\x02zh1211\r"));
    EXPECT_EQ(session.blocks[0].State, 1);
    EXPECT_EQ(session.blocks[0].LastTemp, "100");
    EXPECT_EQ(session.blocks[0].LastTime, "01:30");
    // First the question, with nothing sent yet; then the start request with the chosen codes; only then is
    // the curve emptied and started again.
    ASSERT_EQ(curves[0].events.size(), 2u);
    EXPECT_EQ(curves[0].events[0].first, "ask");
    EXPECT_EQ(curves[0].events[0].second, QByteArray());
    EXPECT_EQ(curves[0].events[1].first, "start");
    EXPECT_EQ(curves[0].events[1].second, QByteArray("\x02zh1211\r"));
    EXPECT_FALSE(b1().timTemp.Enabled() || b1().timCzas.Enabled());
}

TEST_F(FrontPanels, AStartThatCannotGoOutEmptiesNothing)
{
    struct Case {
        const char* what;
        std::function<void(FrontPanels&)> arrange;
        QString message;
        int asks;
    } cases[] = {
        {"the old curve kept at the save question", [](FrontPanels& f) { f.curves[0].keepOldCurve = true; }, "", 1},
        {"a code beyond one hex digit",
         [](FrontPanels& f) {
             // A table line cannot bring such a code (rows past 15 are refused); the guard stays all the same.
             f.b1().AddTemperaturePreset("60", "20");
             f.session.blocks[0].LastTemp = "60";
             f.b1().ReselectLastTemperature();
         },
         "kodPresetu", 0},
        // Last: a write that fails takes the link down.
        {"the request not sent", [](FrontPanels& f) { f.port.failWrite = true; }, "", 1},
    };
    for (const Case& c : cases) {
        FrontPanels& f = *this;
        tables();
        session.blocks[0].LastTemp = "37";
        curves[0] = {};
        port.failWrite = false;
        c.arrange(f);
        b1().spb_temp->click(); // recall
        b1().spb_ok->click();
        if (!port.failWrite) {
            EXPECT_TRUE(sent().isEmpty()) << c.what;
        }
        port.written.clear();
        EXPECT_EQ(session.blocks[0].State, 0) << c.what;
        EXPECT_EQ(curves[0].starts, 0) << c.what;
        EXPECT_EQ(curves[0].asks, c.asks) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(ui.messages().contains(c.message)) << c.what;
        }
        sched.advance(10000); // the windows close
    }
}

TEST_F(FrontPanels, TooHotShowsHighForTheTemperatureWindowAndSendsNothing)
{
    tables();
    session.blocks[0].State = 3;
    status({3, 0, 1, 1, "60.0"});
    b1().spb_temp->click(); // 37 while the block is at 60 °C
    b1().spb_ok->click();
    EXPECT_EQ(temp(), TooHot);
    EXPECT_EQ(b1().DisplayText(), TooHot);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(session.blocks[0].State, 3);
    EXPECT_EQ(curves[0].starts + curves[0].asks, 0);
    sched.advance(5000);
    EXPECT_EQ(temp(), "60 °C");
    EXPECT_EQ(time(), Blank);
}

TEST_F(FrontPanels, StopNeedsTwoPressesWithinFiveSecondsAndSendsTheReportedCodes)
{
    tables();
    status({2, 0, 2, 4, "120.0", "99.60"});
    EXPECT_EQ(temp(), "100 °C");
    EXPECT_EQ(time(), "cont");
    // One press: "stop" blinks, then the set time comes back.
    b1().spb_ok->click();
    EXPECT_EQ(time(), Stop);
    sched.advance(500);
    EXPECT_EQ(b1().timeFont(), clWhite);
    sched.advance(500);
    EXPECT_EQ(b1().timeFont(), clBlack);
    sched.advance(4000);
    EXPECT_EQ(time(), "cont");
    EXPECT_TRUE(sent().isEmpty());
    // The lists are read again (and lose their selection) between the two presses: the stop still carries
    // the codes the instrument reported.
    b1().spb_ok->click();
    sched.advance(3000);
    session.ClearPresets();
    b1().spb_ok->click();
    EXPECT_EQ(sent(), QByteArray("\x02zh1240\r"));
    EXPECT_EQ(temp(), "120 °C");
    EXPECT_EQ(time(), Blank);
    b1().spb_ok->click(); // a first press again: nothing sent
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(session.blocks[0].State, 2); // the instrument's next status sets it
}

TEST_F(FrontPanels, ARunningProcessCanBeStoppedWhateverTheDisplaysShow)
{
    tables();
    status({1, 0, 9, 9, "40.0", "00.00"}); // codes the lists do not hold: blank displays
    EXPECT_EQ(temp(), Blank);
    b1().spb_ok->click();
    b1().spb_ok->click();
    EXPECT_EQ(sent(), QByteArray("\x02zh1990\r"));
}

TEST_F(FrontPanels, AnyKeyOnErrorFourClearsTheChoiceAndTheState)
{
    for (int key = 0; key < 3; ++key) {
        tables();
        status({0, 4, 1, 1, "80.0"});
        session.blocks[0].State = 2;
        ASSERT_EQ(temp(), Error4);
        ASSERT_EQ(time(), Error4Time);
        ASSERT_TRUE(b1().spb_ok->isEnabled()); // error 4 leaves the keys usable
        QToolButton* keys[] = {b1().spb_temp, b1().spb_czas, b1().spb_ok};
        keys[key]->click();
        EXPECT_EQ(session.blocks[0].State, 0) << key;
        EXPECT_FALSE(b1().temperatures().hasSelection()) << key;
        EXPECT_TRUE(sent().isEmpty()) << key;
        sched.advance(10000);
    }
}

TEST_F(FrontPanels, HoldingTheTemperatureKeyShowsTheActualTemperature)
{
    tables();
    status({1, 0, 1, 1, "30.4", "00.00"});
    EXPECT_EQ(temp(), "37 °C");
    mouse(b1().spb_temp, QEvent::MouseButtonPress);
    EXPECT_EQ(temp(), "30 °C");
    EXPECT_TRUE(b1().TempKeyHeld());
    status({1, 0, 2, 1, "31.0", "00.00"}); // the reply leaves the held display alone
    EXPECT_EQ(temp(), "30 °C");
    mouse(b1().spb_temp, QEvent::MouseButtonRelease);
    EXPECT_FALSE(b1().TempKeyHeld());
    EXPECT_EQ(temp(), "37 °C");
}

TEST_F(FrontPanels, BlocksInStateOneBlinkTogetherAndStateTwoDoesNot)
{
    tables();
    status({1, 0, 1, 1, "40.0"}, {1, 0, 1, 1, "41.0"});
    auto whiteIn = [&](int b) {
        int white = 0;
        for (int i = 0; i < 20; ++i) {
            sched.advance(100);
            white += p[size_t(b)]->tempFont() == clWhite;
            EXPECT_EQ(p[0]->tempFont(), p[1]->tempFont()) << "together";
        }
        return white;
    };
    EXPECT_EQ(whiteIn(0), 4); // 200 ms in each second
    status({1, 0, 1, 1, "40.0"}, {2, 0, 1, 1, "41.0", "00.30"});
    int white = 0;
    for (int i = 0; i < 20; ++i) {
        sched.advance(100);
        white += p[1]->tempFont() == clWhite;
    }
    EXPECT_EQ(white, 0);
}

// ---- status lines

TEST_F(FrontPanels, TheIdleDisplayShowsThePreviousReplysTemperatureAboveFiftyDegrees)
{
    tables();
    // One block: its "t = " line shows the temperature stored by the reply before.
    auto blockOne = [this](const QString& t) {
        reply("07", {"Blok 1", "Tryb: 0", "Stan: 0", "Blad: 0", "Temp: 1", "Czas: 1", "t = " + t, "c = 00.00"});
    };
    blockOne("50.0");
    blockOne("50.4");
    EXPECT_EQ(temp(), Blank); // 50.0
    EXPECT_EQ(statusLine.temp[0], "50.4");
    EXPECT_EQ(statusLine.state[0], "0");
    blockOne("50.4");
    EXPECT_EQ(temp(), "50 °C");
    EXPECT_EQ(b1().lab_p_tempAkt->text(), "50.4");
    // Two blocks: block 1 is refreshed again at block 2's "t = " line, by then with its new value.
    status({0, 0, 1, 1, "49.0"});
    EXPECT_EQ(temp(), Blank);
    EXPECT_EQ(time(), Blank);
}

TEST_F(FrontPanels, AnErrorLocksTheKeysAndErrorZeroFreesThemWithTheDisplayKept)
{
    tables();
    status({0, 7});
    EXPECT_EQ(temp(), "Er 7");
    EXPECT_FALSE(b1().spb_ok->isEnabled());
    EXPECT_FALSE(b1().spb_temp->isEnabled());
    EXPECT_TRUE(p[1]->spb_ok->isEnabled()); // the other block is not touched
    status({0, 0});
    EXPECT_EQ(temp(), "Er 7");
    EXPECT_TRUE(b1().spb_ok->isEnabled());
    // A key then replaces the error display.
    b1().spb_temp->click();
    EXPECT_EQ(temp(), "37 °C");
}

TEST_F(FrontPanels, ADisabledDisplayStillDrawsItsTextInItsOwnColour)
{
    tables();
    b1().spb_temp->click();
    QLineEdit* d = b1().edi_p_temp;
    d->setEnabled(false); // as with the block's keys locked
    d->resize(120, 32);
    const QImage img = d->grab().toImage();
    const QColor font = d->palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(font, d->palette().color(QPalette::Active, QPalette::Text));
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            inked += std::abs(c.red() - font.red()) + std::abs(c.green() - font.green()) +
                         std::abs(c.blue() - font.blue()) < 60;
        }
    EXPECT_GT(inked, 20) << "the text is drawn in the display's own colour, not greyed";
}

TEST_F(FrontPanels, TheInstrumentsOwnStartAndChangesRestartTheCurve)
{
    // Each start is recorded with the set values the chart reads from the session at that moment.
    struct Seen {
        QString temp, time;
        bool known;
    };
    std::vector<Seen> seen;
    tables();
    status({0});
    curves[0].events.clear();
    const auto starts = [&] {
        for (size_t i = seen.size(); i < curves[0].events.size(); ++i)
            seen.push_back({session.blocks[0].LastTemp, session.blocks[0].LastTime, session.blocks[0].TempKnown});
        return curves[0].starts;
    };
    // Started at the instrument with another temperature and time: the temperature line restarts the curve,
    // the time line restarts it for the changed time and again for the start, each time with the set values
    // given so far. No question is asked.
    status({1, 0, 2, 0, "30.0"});
    EXPECT_EQ(starts(), 3);
    EXPECT_EQ(curves[0].asks, 0);
    EXPECT_EQ(seen.back().temp, "100");
    EXPECT_EQ(seen.back().time, "00:10");
    EXPECT_EQ(temp(), "100 °C");
    status({1, 0, 2, 0, "31.0"});
    EXPECT_EQ(starts(), 3);
    status({1, 0, 2, 1, "32.0"}); // another set time
    EXPECT_EQ(starts(), 4);
    EXPECT_EQ(seen.back().time, "01:30");
    EXPECT_EQ(time(), "01:30");
    // A code the list lacks clears the selection and restarts the curve as one of no known set temperature;
    // the display keeps its text.
    status({1, 0, 9, 1, "33.0"});
    EXPECT_EQ(starts(), 5);
    EXPECT_FALSE(seen.back().known);
    EXPECT_FALSE(b1().temperatures().hasSelection());
    EXPECT_EQ(temp(), "100 °C");
    // Back to a preset: known again.
    status({1, 0, 1, 1, "34.0"});
    EXPECT_EQ(starts(), 6);
    EXPECT_TRUE(seen.back().known);
    EXPECT_EQ(curves[0].asks, 0);
}

TEST_F(FrontPanels, AStartAtTheInstrumentRestartsNoCurveWhileTheDisplayShowsNoSetTemperature)
{
    struct Case {
        const char* what;
        std::function<void(FrontPanels&)> arrange;
        Block started;
    } cases[] = {
        {"HigH: a start too hot for the chosen 37 °C",
         [](FrontPanels& f) {
             f.status({0, 0, 1, 1, "120.0"});
             f.b1().spb_temp->click(); // recall 37
             f.b1().spb_ok->click();
             ASSERT_EQ(f.temp(), TooHot);
         },
         {1, 0, 1, 1, "120.0"}},
        {"blank: cold, and a code no preset holds", [](FrontPanels& f) { f.status({0, 0, 1, 1, "22.0"}); },
         {1, 0, 9, 1, "22.0"}},
        {"an error", [](FrontPanels& f) { f.status({0, 7, 1, 1, "22.0"}); }, {1, 0, 1, 1, "22.0"}},
    };
    for (const Case& c : cases) {
        tables();
        c.arrange(*this);
        curves[0] = {};
        status(c.started);
        EXPECT_EQ(curves[0].starts, 0) << c.what;
        sched.advance(11000);
        sent();
    }
}

TEST_F(FrontPanels, ALostLinkStopsTheWindowsAndForgetsTheTemperatureAndTheCodes)
{
    tables();
    status({2, 0, 1, 1, "120.0"});
    b1().spb_czas->click(); // a stop-confirm or choice window would later write into the blank display
    b1().spb_ok->click();   // the first OK of a stop: "stop" blinks
    ASSERT_TRUE(b1().timStop.Enabled());
    b1().BlankDisplays();
    for (Timer* t : {&b1().timTemp, &b1().timCzas, &b1().timStop, &b1().timTempM, &b1().timCzasM})
        EXPECT_FALSE(t->Enabled()) << t->name().toStdString();
    EXPECT_EQ(b1().ActualTemp(), 0.0);
    sched.advance(10000);
    EXPECT_EQ(temp(), Blank);
    EXPECT_EQ(time(), Blank);
    // A stop now has no reported code and no chosen one: refused with a message, nothing sent.
    session.blocks[0].State = 2;
    const QByteArray before = sent();
    b1().spb_ok->click();
    b1().spb_ok->click();
    EXPECT_EQ(sent(), before);
    EXPECT_EQ(ui.messages(), QStringList{"kom_stop_kody"});
}

TEST_F(FrontPanels, TheClockLineSamplesShowsTheClockAndTheEnd)
{
    tables();
    status({1, 0, 1, 1, "40.0", "00.00"});
    status({2, 0, 1, 1, "60.0", "01.29"});
    EXPECT_EQ(time(), "01:29");
    status({2, 0, 1, 4, "60.0", "99.60"});
    EXPECT_EQ(time(), "cont");
    status({3, 0, 1, 1, "60.0", "00.00"});
    EXPECT_EQ(time(), End);
    ASSERT_EQ(curves[0].samples.size(), 4u);
    EXPECT_FALSE(curves[0].samples[0].running);
    EXPECT_TRUE(curves[0].samples[1].running);
    EXPECT_TRUE(curves[0].samples[3].ended && curves[0].samples[3].endedInState3);
    EXPECT_DOUBLE_EQ(curves[0].samples[3].t, 60.0);
    // No valid temperature, no sample.
    status({0, 0, 1, 1, "x", "00.00"});
    status({0, 0, 1, 1, "0.0", "00.00"});
    EXPECT_EQ(curves[0].samples.size(), 4u);
}

TEST_F(FrontPanels, AnOfflineBlockStillSamplesItsClockAndItsKeysAreOff)
{
    tables();
    off1->setChecked(true);
    EXPECT_TRUE(session.curve(Curve::B1).Offline);
    EXPECT_FALSE(b1().spb_ok->isEnabled() || b1().edi_p_temp->isEnabled());
    status({2, 0, 1, 1, "60.0", "00.30"});
    ASSERT_EQ(curves[0].samples.size(), 1u); // the chart advances its clock and adds no point
    off1->setChecked(false);
    EXPECT_FALSE(session.curve(Curve::B1).Offline);
    EXPECT_TRUE(b1().spb_ok->isEnabled() && b1().edi_p_temp->isEnabled());
    // An error lock outlasts the box.
    status({0, 5});
    off1->setChecked(true);
    off1->setChecked(false);
    EXPECT_FALSE(b1().spb_ok->isEnabled());
}

TEST_F(FrontPanels, OtherStatusLines)
{
    // A state that is no number is refused and changes nothing.
    status({2, 0, 1, 1, "60.0", "00.30"});
    reply("07", {"Blok 1", "Stan: x"});
    EXPECT_EQ(session.blocks[0].State, 2);
    EXPECT_FALSE(probe(link).mem_err.isEmpty());
    // The buzzer line is taken once per panel switch.
    probe(session).BuzzerOn = true; // as an earlier reply left it
    probe(session).AcceptBuzzerReply = true;
    reply("07", {"Blok 1", "Buzzer: 0", "AC: 230V"});
    EXPECT_FALSE(session.BuzzerOn());
    EXPECT_TRUE(session.Mains230V());
    reply("07", {"Blok 1", "Buzzer: 1", "AC: 115V"});
    EXPECT_FALSE(session.BuzzerOn());
    EXPECT_FALSE(session.Mains230V());
    // Lines of a block number other than 1 or 2 go nowhere, apart from the state to block 2.
    reply("07", {"Blok 3", "Stan: 1", "Temp: 2", "t = 70.0"});
    EXPECT_EQ(session.blocks[1].State, 1);
    EXPECT_DOUBLE_EQ(p[1]->ActualTemp(), 22.0);
}

// ---- the whole program against the simulator

struct FrontPanelProgram : ::testing::Test {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    TfrmMain& m() { return h.main(); }
    BlockFrontPanel& panel(int b) { return *m().areas().frontPanels[size_t(b)]; }
    void startWith(InstrumentKind kind)
    {
        sim = &h.createWithInstrument(kind);
        h.sched.advance(20000);
        ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    }
};

TEST_F(FrontPanelProgram, AProcessStartedAndStoppedFromThePanel)
{
    startWith(InstrumentKind::FirstFamily);
    BlockFrontPanel& b = panel(0);
    EXPECT_EQ(b.temperatures().items, (QStringList{"37", "50", "65", "95", "100", "120"}));
    ASSERT_TRUE(b.spb_ok->isEnabled());
    // Nothing was started before: the time key chooses the first time, the temperature key recalls the first
    // temperature and moves on.
    b.spb_czas->click();
    b.spb_temp->click();
    b.spb_temp->click();
    EXPECT_EQ(b.edi_p_czas->text(), "00:10");
    EXPECT_EQ(b.edi_p_temp->text(), "50 °C");
    b.spb_ok->click();
    h.sched.advance(6000);
    EXPECT_EQ(sim->model().blocks[0].state, 1);
    EXPECT_EQ(m().session().blocks[0].State, 1);
    EXPECT_EQ(control<StatusBar>(m(), "stb_status")->panelText(2), "1");
    // Heated to the set point, the instrument counts its clock; the panel shows it.
    h.sched.advance(4 * 60000);
    EXPECT_EQ(m().session().blocks[0].State, 2);
    EXPECT_EQ(b.edi_p_czas->text().size(), 5);
    EXPECT_EQ(b.edi_p_czas->text()[2], ':');
    b.spb_ok->click();
    b.spb_ok->click();
    h.sched.advance(6000);
    EXPECT_EQ(sim->model().blocks[0].state, 0);
    EXPECT_EQ(m().session().blocks[0].State, 0);
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
}

TEST_F(FrontPanelProgram, ALostLinkBlanksBothPanelsAndTicksTheirBoxes)
{
    startWith(InstrumentKind::SecondFamily);
    panel(1).spb_temp->click();
    ASSERT_NE(panel(1).edi_p_temp->text(), Blank);
    sim->loseLink();
    h.sched.advance(30000);
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(panel(b).edi_p_temp->text(), Blank) << b;
        EXPECT_EQ(panel(b).edi_p_czas->text(), Blank) << b;
        EXPECT_EQ(panel(b).DisplayText(), Blank) << b;
        EXPECT_FALSE(panel(b).temperatures().hasSelection() || panel(b).times().hasSelection()) << b;
        EXPECT_FALSE(panel(b).spb_ok->isEnabled()) << b;
    }
    sim->restoreLink();
    h.sched.advance(30000);
    EXPECT_TRUE(panel(0).spb_ok->isEnabled() && panel(1).spb_ok->isEnabled());
}

} // namespace
