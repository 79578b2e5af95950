// The certificates in the whole program: a calibration report of a simulated instrument is saved in the
// family's data folder and printed (to PDF, through the setting), the thermometer panel's button prints its
// report, and the parameter panels' open button offers the saved reports.
#include "support/instrument_probe.h"
#include "reports/TfrmPreview.h"
#include "reports/report_fixture.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ReportProgramTest : public ::testing::Test {
protected:
    ReportProgramTest()
    {
        qputenv("TEVRALUX_PRINT_TO_PDF", pdfs.path().toLocal8Bit());
        for (const char* t : {"rk_user_report.rtf", "th_user_report.rtf"})
            QFile::copy(kData + t, h.appDir + t);
        h.createWithInstrument(InstrumentKind::FirstFamily);
        h.sched.advance(20000);
    }
    ~ReportProgramTest() override { qunsetenv("TEVRALUX_PRINT_TO_PDF"); }
    TfrmMain& m() { return h.main(); }
    QString today() const { return h.sched.wallNow().date().toString("yyyy-MM-dd"); }

    QTemporaryDir pdfs;
    ProgramHarness h;
};

TEST_F(ReportProgramTest, CalibrationReportIsSavedPrintedAndOfferedAgain)
{
    ASSERT_TRUE(m().link().typeRk());
    control<QPushButton>(m(), "btn_v_Kalibracja")->click();
    ASSERT_TRUE(control<QWidget>(m(), "pan_v_kalibracja")->isVisible());
    probe(m().session()).InstrumentSerial = "rk0042";
    probe(m().session()).FirmwareVersion = "2.18";
    ASSERT_TRUE(m().areas().parameterReports->spb_raport_oldClick());
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();

    const QString saved = h.appDir + "TRK_data/cal_rk0042_" + today() + ".rtf";
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << saved.toStdString();
    EXPECT_TRUE(f.readAll().startsWith(QByteArray("{\\rtf1\\") + kPageSetupText + "ansi"));
    EXPECT_TRUE(QFile::exists(pdfs.filePath("c_rk0042.pdf")));
    EXPECT_TRUE(m().areas().parameterReports->raport().plainText().contains("rk0042"));

    h.ui.answerPath(QString()); // cancelled
    control<QToolButton>(m(), "spb_laduj_raport")->click();
    ASSERT_EQ(h.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(h.ui.fileDialogs[0].filter, "(cal*.rtf)|cal*.rtf");
    EXPECT_EQ(h.ui.fileDialogs[0].initialDir, h.appDir + "TRK_data/");
    EXPECT_FALSE(h.program->frmPreview->chbBW->isEnabled());
}

TEST_F(ReportProgramTest, ThermometerButtonPrintsTheThermometerReport)
{
    const PanelFields panel({control<QWidget>(m(), "pan_t_ustawienia")});
    panel.setText("th_edi_sn", "th0007");
    // A and B as a read from the thermometer left them: the certificate prints only those.
    probe(m().session()).thermoCalibration.readAB = std::pair{1.0, 0.5};
    panel.setText("th_edi_a", "1");
    panel.setText("th_edi_b", "0.5");
    m().areas().thermometer->th_spb_raport->click();
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
    EXPECT_TRUE(QFile::exists(pdfs.filePath("th0007.pdf")));
    EXPECT_TRUE(m().areas().parameterReports->raport().plainText().contains("th0007"));
}

} // namespace
