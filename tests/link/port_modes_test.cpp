// Who has the port, through the whole program: the port setup dialog and the port button leave the link in
// the mode the port's real state gives, outside the linked mode nothing of the link reaches the port, and a port
// opened again asks who is there before anything else goes out.
#include "core/install_settings.h"
#include "field_bench.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// ClosedSwapped: closed by the user, and another instrument (serial T240002) plugged in on the same port.
enum class Before { Linked, Lost, ClosedByUser, ClosedSwapped, Detecting };
// ServiceLogin: no dialog; the service login's third code opens the port.
enum class Choice { OkOpens, OkFails, CancelPresent, CancelGone, ServiceLogin };

const char* NameOf(Before b)
{
    switch (b) {
    case Before::Linked: return "linked";
    case Before::Lost: return "lost";
    case Before::ClosedByUser: return "closed by the user";
    case Before::ClosedSwapped: return "closed by the user, swap";
    case Before::Detecting: return "detecting";
    }
    return "?";
}

const char* NameOf(Choice c)
{
    switch (c) {
    case Choice::OkOpens: return "OK, the port opens";
    case Choice::OkFails: return "OK, the port does not open";
    case Choice::CancelPresent: return "Cancel, the port there";
    case Choice::CancelGone: return "Cancel, the port gone";
    case Choice::ServiceLogin: return "service login opens the port";
    }
    return "?";
}

void PressStatusBar(TfrmMain& m, int x)
{
    auto* bar = control<StatusBar>(m, "stb_status");
    const QPointF at(x, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
}

// A first-family block with check points to certify, its standard named.
InstrumentModel Block(const QString& serial)
{
    InstrumentModel m(InstrumentKind::FirstFamily);
    m.serial = serial;
    m.blocks[0].standardIds[3] = "WZ-01";
    m.blocks[0].test[0] = {371, {}};
    m.blocks[0].test[1] = {502, {}};
    return m;
}

// A first-family block (T240001) on COM2 (COM1 has nothing behind it), the program brought into `before` as a
// user gets there.
void BringInto(FieldBench& b, Before before)
{
    b.plug("COM2", InstrumentKind::FirstFamily).model() = Block("T240001");
    if (before == Before::Detecting) {
        b.start("COM2", 0, true);
        b.h.sched.advance(600); // the start-up pass tries COM1
        EXPECT_EQ(b.link().Mode(), LinkMode::Detecting);
        return;
    }
    b.start("COM2");
    if (before == Before::Lost) {
        b.h.port->vanish(); // the cable pulled
        EXPECT_TRUE(b.runUntil([&] { return b.state() == "OFF"; }, 6000));
    } else if (before == Before::ClosedByUser || before == Before::ClosedSwapped) {
        control<QToolButton>(b.main(), "SpeedButton15")->click();
        if (before == Before::ClosedSwapped)
            b.sims.at("COM2")->model() = Block("T240002");
    }
}

// Check > Report, as a user certifies: the check panel, the action button, its progress windows waited out. The
// certificate written for `serial` (empty when there is none).
QByteArray CertifyCheck(FieldBench& b, const QString& serial)
{
    QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/rk_test_report.rtf"), b.h.appDir + "rk_test_report.rtf");
    control<QPushButton>(b.main(), "btn_v_Sprawdzenie")->click();
    for (int i = 0; i < 2; ++i)
        b.h.ui.answer(mrNone, [&b](const ScriptedUi::Call& c, Form* f) {
            for (int k = 0; c.kind == ScriptedUi::Kind::Modal && k < 1200 && f->ModalResult() == mrNone; ++k)
                b.h.sched.advance(100);
        });
    control<QToolButton>(b.main(), "spb_raport")->click();
    b.h.sched.advance(15000);
    b.h.ui.script.clear();
    QFile f(b.h.appDir + "TRK_data/test_" + serial + "_" + b.h.sched.wallNow().date().toString("yyyy-MM-dd") + ".rtf");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PortDialog, LeavesTheLinkInTheModeThePortsRealStateGives)
{
    struct Cell {
        Before before;
        Choice choice;
        const char* field; // the link field at the end of the minute after the dialog
        bool ticked;       // the Off-Line box of the block
        int boxes;         // message boxes from the dialog's close to the end of that minute
        bool back;         // "ON" by itself once the port is there again
        const char* first; // the first frame the instrument heard after the dialog ("": none)
    };
    using B = Before;
    using C = Choice;
    // Only a live link whose settings the dialog left as they were goes on without asking who is there.
    const Cell cells[] = {
        {B::Linked, C::OkOpens, "ON", false, 0, true, "oh"},
        {B::Linked, C::OkFails, "OFF", true, 1, true, "i"},
        {B::Linked, C::CancelPresent, "ON", false, 0, true, "oh"},
        {B::Linked, C::CancelGone, "OFF", true, 1, true, "i"},
        {B::Lost, C::OkOpens, "ON", false, 0, true, "i"},
        {B::Lost, C::OkFails, "OFF", true, 1, true, "i"},
        {B::Lost, C::CancelPresent, "ON", false, 0, true, "i"},
        {B::Lost, C::CancelGone, "OFF", true, 1, true, "i"},
        {B::ClosedByUser, C::OkOpens, "ON", false, 0, true, "i"},
        {B::ClosedByUser, C::OkFails, "OFF", true, 1, true, "i"},
        {B::ClosedByUser, C::CancelPresent, "ON", false, 0, true, "i"},
        {B::ClosedByUser, C::CancelGone, "OFF", false, 1, false, ""}, // the user's close stands
        {B::ClosedByUser, C::ServiceLogin, "ON", false, 0, true, "i"},
        // Another instrument on the line: what is certified names it.
        {B::ClosedSwapped, C::OkOpens, "ON", false, 0, true, "i"},
        {B::ClosedSwapped, C::CancelPresent, "ON", false, 0, true, "i"},
        {B::ClosedSwapped, C::ServiceLogin, "ON", false, 0, true, "i"},
        // Cancel starts the interrupted search again, which passes over a port that is gone. No instrument has
        // answered yet: the box is ticked as at the start until one does.
        {B::Detecting, C::OkOpens, "ON", false, 0, true, "i"},
        {B::Detecting, C::OkFails, "OFF", true, 1, true, "i"},
        {B::Detecting, C::CancelPresent, "ON", false, 0, true, "i"},
        {B::Detecting, C::CancelGone, "ON", false, 0, true, "i"},
    };
    QTemporaryDir pdfs;
    qputenv("TEVRALUX_PRINT_TO_PDF", pdfs.path().toLocal8Bit());
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::string(NameOf(c.before)) + ", " + NameOf(c.choice));
        FieldBench b;
        b.h.writeFile("installation.ini", "[access]\nServiceCode3=" + InstallSettings::hashCode("s3", "tnowrpJ") + "\n");
        BringInto(b, c.before);
        const QString shownPort = b.h.port->name(); // what the dialog shows: COM2, or the port detection tries
        const bool ok = c.choice == C::OkOpens || c.choice == C::OkFails;
        const bool present = c.choice == C::OkOpens || c.choice == C::CancelPresent;
        b.h.ui.portSetup = [](SerialSettings& s) { s.Port = "COM2"; };
        if (c.choice == C::ServiceLogin)
            b.h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("tnowrpJ"); });
        else
            b.h.ui.answer(ok ? mrOk : mrCancel, [&](const ScriptedUi::Call&, Form*) {
                b.h.sched.advance(3000); // the timers tick on under the dialog
                b.h.port->reappear();
                if (!present)
                    b.h.port->absent << (ok ? QString("COM2") : shownPort);
            });
        for (int i = 0; i < c.boxes; ++i)
            b.h.ui.okBox();
        const qsizetype shown = b.h.ui.messages().size();
        const qsizetype heard = b.sims.at("COM2")->requests().size();
        if (c.choice == C::ServiceLogin)
            PressStatusBar(b.main(), 220); // the service panel of the status bar
        else
            control<QAction>(b.main(), "Komunikacja1")->trigger();

        int onWithPortClosed = 0;
        for (int step = 0; step < 600; ++step) {
            b.h.sched.advance(100);
            onWithPortClosed += b.state() == "ON" && !b.h.port->isOpen();
        }
        EXPECT_EQ(onWithPortClosed, 0) << "samples of \"ON\" on a closed port";
        EXPECT_EQ(b.state(), c.field);
        EXPECT_EQ(b.offlineBoxesTicked(), c.ticked);
        const QStringList boxes = b.h.ui.messages().mid(shown);
        EXPECT_EQ(boxes.size(), c.boxes) << boxes.join(" | ").toStdString();
        for (const QString& box : boxes)
            EXPECT_EQ(box, b.main().GetText("komunikaty", "kom20") + "COM2 (No such file or directory)");

        b.h.port->reappear();
        b.h.sched.advance(30000);
        EXPECT_EQ(b.state() == "ON", c.back) << b.state().toStdString();
        EXPECT_EQ(b.sims.at("COM2")->requests().value(heard), c.first);
        if (c.before == B::ClosedSwapped) {
            const QByteArray certificate = CertifyCheck(b, "T240002");
            EXPECT_TRUE(certificate.contains("T240002"));
            EXPECT_FALSE(certificate.contains("T240001"));
        }
    }
    qunsetenv("TEVRALUX_PRINT_TO_PDF");
}

TEST(PortButton, ShowsOffAndClearsTheBlockPanelsLeavesTheRestAndReopens)
{
    FieldBench b;
    InstrumentSim& sim = b.plug("COM2", InstrumentKind::SecondFamily);
    b.start("COM2");
    StatusBar* bar = control<StatusBar>(b.main(), "stb_status");
    ASSERT_FALSE(bar->panelText(3).isEmpty());
    const QString caption = b.main().windowTitle();
    control<QToolButton>(b.main(), "SpeedButton15")->click();

    EXPECT_FALSE(b.h.port->isOpen());
    EXPECT_EQ(bar->panelText(0), "OFF");
    for (int panel = 2; panel <= 5; ++panel)
        EXPECT_TRUE(bar->panelText(panel).isEmpty()) << panel;
    // A minute closed: no box, nothing polled, the boxes and the window as they were.
    const qsizetype heard = sim.requests().size();
    b.h.sched.advance(60000);
    EXPECT_EQ(sim.requests().size(), heard);
    EXPECT_EQ(bar->panelText(0), "OFF");
    EXPECT_FALSE(control<CheckBox>(b.main(), "chb_b1_off")->isChecked());
    EXPECT_FALSE(control<CheckBox>(b.main(), "chb_b2_off")->isChecked());
    EXPECT_EQ(b.main().windowTitle(), caption);
    EXPECT_TRUE(b.h.ui.messages().isEmpty()) << b.h.ui.messages().join(" | ").toStdString();

    // The button again: the watchdog's identification brings the link back.
    control<QToolButton>(b.main(), "SpeedButton15")->click();
    EXPECT_TRUE(b.h.port->isOpen());
    ASSERT_TRUE(b.runUntil([&] { return b.state() == "ON"; }, 11000));
    EXPECT_EQ(sim.requests().value(heard), "i");
    b.h.sched.advance(30000);
    EXPECT_FALSE(bar->panelText(3).isEmpty()) << "polled again";
    EXPECT_FALSE(bar->panelText(5).isEmpty());
}

TEST(PortButton, AServiceLoginWithThePortClosedSaysOnceThatItIsClosed)
{
    FieldBench b;
    b.h.writeFile("installation.ini", "[access]\nServiceCode1=" + InstallSettings::hashCode("s1", "qmbeoW") + "\n");
    b.plug("COM2", InstrumentKind::FirstFamily);
    b.start("COM2");
    control<QToolButton>(b.main(), "SpeedButton15")->click();
    b.h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("qmbeoW"); });
    b.h.ui.okBox();
    PressStatusBar(b.main(), 220);
    b.h.sched.advance(10000);
    EXPECT_TRUE(control<QWidget>(b.main(), "pan_v_serwis")->isVisible());
    const QStringList boxes = b.h.ui.messages();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith(b.main().GetText("komunikaty", "kom16") + "COM2")) << boxes[0].toStdString();
}

TEST(LostPort, InsideABatchIsToldOnceByThePortsName)
{
    std::mt19937 random(20270127); // seeded: a failure repeats
    for (const bool send : {false, true}) {
        for (int round = 0; round < 4; ++round) {
            const int ms = std::uniform_int_distribution<int>(1, send ? 150 : 400)(random);
            SCOPED_TRACE(std::string(send ? "settings send" : "read") + ", unplugged at " + std::to_string(ms) +
                         " ms");
            FieldBench b;
            b.plug("COM2", InstrumentKind::FirstFamily);
            b.start("COM2");
            control<QPushButton>(b.main(), "btn_v_Ustawienia")->click();
            b.h.sched.advance(10000);
            const qsizetype shown = b.h.ui.messages().size();
            if (send) {
                b.h.ui.answer(mrNone, [&](const ScriptedUi::Call&, Form* progress) {
                    b.h.sched.advance(ms);
                    b.h.port->vanish();
                    for (int k = 0; k < 100 && progress->ModalResult() == mrNone; ++k)
                        b.h.sched.advance(100);
                });
                b.h.ui.okBox();
                control<QToolButton>(b.main(), "spb_raport")->click();
            } else {
                b.h.ui.okBox();
                control<QPushButton>(b.main(), "btn_u_odcz")->click();
                b.h.sched.advance(ms);
                b.h.port->vanish();
            }
            b.h.sched.advance(15000);
            const QStringList boxes = b.h.ui.messages().mid(shown);
            ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
            EXPECT_TRUE(boxes[0].startsWith(b.main().GetText("komunikaty", "kom16") + "COM2\r\n"))
                << boxes[0].toStdString();
            EXPECT_EQ(b.link().Outcome(), BatchOutcome::CutShort);
        }
    }
}

TEST(PortModes, OutsideTheLinkedModeNoPollOrRequestReachesThePort)
{
    // Each case brings the program into its mode with a live, polled block, then lets the polls come and
    // (where a user can) asks for a read; `inMode` runs while the mode holds.
    struct Case {
        const char* name;
        LinkMode mode;
        bool userReads; // the dialog is modal: under it only the timers act
        std::function<void(FieldBench&, const std::function<void()>& inMode)> enter;
    };
    const Case cases[] = {
        {"held by the setup dialog", LinkMode::Held, false,
         [](FieldBench& b, const std::function<void()>& inMode) {
             b.h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { inMode(); });
             control<QAction>(b.main(), "Komunikacja1")->trigger();
         }},
        {"closed by the user", LinkMode::Closed, true,
         [](FieldBench& b, const std::function<void()>& inMode) {
             control<QToolButton>(b.main(), "SpeedButton15")->click();
             inMode();
         }},
        {"lost, the port back before the retry", LinkMode::Lost, true,
         [](FieldBench& b, const std::function<void()>& inMode) {
             b.h.port->vanish();
             b.h.sched.advance(20000);
             b.h.port->reappear(); // the next watchdog tick takes it again; until then it is not the link's
             inMode();
         }},
        {"detecting", LinkMode::Detecting, true,
         [](FieldBench& b, const std::function<void()>& inMode) {
             b.h.port->vanish();
             b.h.sched.advance(6000);
             PressStatusBar(b.main(), 5); // "OFF" and nothing live: the search starts
             b.h.sched.advance(600);      // the pass tries COM1
             inMode();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldBench b;
        b.plug("COM2", InstrumentKind::FirstFamily);
        b.start("COM2", 20000, c.mode == LinkMode::Detecting);
        ASSERT_TRUE(b.link().polling());
        c.enter(b, [&] {
            ASSERT_EQ(b.link().Mode(), c.mode);
            const qsizetype from = b.h.port->written.size();
            if (c.mode != LinkMode::Lost)
                b.h.sched.advance(c.mode == LinkMode::Detecting ? 1000 : 20000); // polls fall due
            if (c.userReads) {
                // A read in a batch and one on its own: each says why it could not be done.
                b.h.ui.okBox().okBox();
                control<QPushButton>(b.main(), "btn_u_odcz")->click();
                control<QPushButton>(b.main(), "btn_us2_odczrejbl")->click();
                b.h.ui.letNoticesShow(); // the batch's end tells through the notice queue
                const QStringList boxes = b.h.ui.messages();
                ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
                for (const QString& box : boxes)
                    EXPECT_TRUE(box.startsWith(b.main().GetText("komunikaty", "kom16") + b.h.port->name()))
                        << box.toStdString();
            }
            EXPECT_EQ(b.link().Mode(), c.mode);
            // Detection's own identification polls are all that may be written.
            const QByteArray written = b.h.port->written.mid(from).replace("\x02i\r", "");
            EXPECT_TRUE(written.isEmpty()) << written.toStdString();
        });
    }
}

} // namespace
