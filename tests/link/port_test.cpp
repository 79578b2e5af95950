// The port controls: the port button of the service panel and the port setup menu item.
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include "support/link_probe.h"

namespace {

struct PortTest : ::testing::Test {
    ProgramHarness h;
    TfrmMain& m() { return h.main(); }
    void SetUp() override
    {
        // The ini is written before start() so that the start-up load reads it: auto_port=False,
        // then a [port] section with COM7 at 9600 and no flow-control key.
        h.writeFile("morva.ini", "[conf]\nauto_port=False\n[port]\nPort=COM7\nBaudRate=9600\n");
        h.start();
    }
    bool pictureShowsOpen() { return h.portPictureShowsOpen(); }
};

// The ini names only Port and BaudRate, so Flow comes out as FlowControl::Custom even though the
// file has no flow-control key. The watchdog timer is already running once start() has opened the
// port.
TEST_F(PortTest, StoredSettingsAreLoadedAtStart)
{
    EXPECT_EQ(h.port->settings.Port, "COM7");
    EXPECT_EQ(h.port->settings.BaudRate, 9600);
    EXPECT_EQ(h.port->settings.Flow, FlowControl::Custom);
    EXPECT_TRUE(probe(m().link()).tim_TimeOut.Enabled());
}

TEST_F(PortTest, PortButtonClosesAndOpensThePortAndTheWatchdogFollows)
{
    probe(m().link()).tim_TimeOut.setEnabled(false);
    h.port->open();
    EXPECT_TRUE(pictureShowsOpen());
    // With the port open, the button closes it, stops the watchdog and switches the picture to the
    // closed state.
    control<QToolButton>(m(), "SpeedButton15")->click();
    EXPECT_FALSE(h.port->isOpen());
    EXPECT_FALSE(probe(m().link()).tim_TimeOut.Enabled());
    EXPECT_FALSE(pictureShowsOpen());

    // The button's click handler is called directly here. It reopens the port and restarts the
    // watchdog.
    m().sbStatusClick();
    EXPECT_TRUE(h.port->isOpen());
    EXPECT_TRUE(probe(m().link()).tim_TimeOut.Enabled());
    EXPECT_TRUE(pictureShowsOpen());

    // A port that does not open: the one port-open message, and the watchdog stays off.
    m().sbStatusClick();
    h.port->failOpen = true;
    // Exactly one box is expected, and it is answered with OK.
    h.ui.okBox();
    m().sbStatusClick();
    EXPECT_FALSE(probe(m().link()).tim_TimeOut.Enabled());
    // The message is the kom20 text followed directly by the port name, shown only once.
    EXPECT_EQ(h.ui.messages(), QStringList{m().GetText("komunikaty", "kom20") + "COM7"});
}

// The same denied open is reached twice: once through the button and once through the setup menu
// action answered with mrOk. Both must show identical text.
TEST_F(PortTest, ThePortButtonAndTheSetupDialogShareTheOnePortOpenMessage)
{
    // A user outside the device's group: both say which port and what to do.
    h.port->close();
    // denyOpen adds " (Permission denied)" after the port name and a second CRLF line with the
    // kom36 text and the port name.
    h.port->denyOpen = true;
    h.ui.okBox();
    control<QToolButton>(m(), "SpeedButton15")->click();
    h.ui.answer(mrOk).okBox();
    control<QAction>(m(), "Komunikacja1")->trigger();
    const QString expected = m().GetText("komunikaty", "kom20") + "COM7 (Permission denied)\r\n" +
                             m().GetText("komunikaty", "kom36") + " COM7";
    EXPECT_EQ(h.ui.messages(), (QStringList{expected, expected}));
}

TEST_F(PortTest, CancelledSetupStoresTheSettingsUnchangedAndReopensThePort)
{
    h.port->open();
    // The open count is taken after the explicit open, so closing for the dialog and reopening
    // afterwards must add exactly one.
    const int opens = h.port->openCount;
    // The callback runs while the setup dialog is up, which checks that the port is closed during
    // setup.
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { EXPECT_FALSE(h.port->isOpen()); });
    control<QAction>(m(), "Komunikacja1")->trigger();
    EXPECT_EQ(h.port->settings.Port, "COM7");
    EXPECT_TRUE(h.port->isOpen());
    EXPECT_EQ(h.port->openCount, opens + 1);
    // A cancel still rewrites the whole [port] section with CRLF endings, including StopBits,
    // DataBits, Parity and FlowControl, which the start-up file lacked.
    EXPECT_TRUE(h.readFile("morva.ini").endsWith("[port]\r\nPort=COM7\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n"
                                                 "Parity=None\r\nFlowControl=Custom\r\n"));
}

TEST_F(PortTest, ConfirmedSetupIsStoredAndUsed)
{
    // The setup callback edits the settings as the dialog would before OK is returned.
    h.ui.portSetup = [](SerialSettings& s) {
        s.Port = "/dev/ttyUSB0";
        s.BaudRate = 0;
        s.CustomBaudRate = 31250;
        s.Par = Parity::Even;
    };
    h.ui.answer(mrOk);
    m().Komunikacja1Click();
    EXPECT_TRUE(h.port->isOpen());
    EXPECT_EQ(h.port->name(), "/dev/ttyUSB0");
    const QString ini = h.readFile("morva.ini");
    EXPECT_TRUE(ini.contains("Port=/dev/ttyUSB0\r\nBaudRate=Custom\r\nCustomBaudRate=31250\r\n"));
    EXPECT_TRUE(ini.contains("Parity=Even\r\n"));
}

} // namespace
