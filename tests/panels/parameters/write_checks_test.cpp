// The parameter actions against the simulated instrument: every check comes before the first frame, an "er"
// stops its batch and names the field, and a file that cannot be written after the instrument was is told so.
#include "core/install_settings.h"
#include "files/snapshot.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "panels/thermometer/ThermometerPanel.h"
#include "instrument_sim.h"
#include "support/named_standards.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture runs the whole program on virtual time against a simulated one-block instrument.
// Prints go to PDF files in a temporary folder, so nothing reaches a printer.
struct WriteChecks : ::testing::Test {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    QTemporaryDir pdfs;
    const QString zhe = QString(QChar(0x436)); // no windows-1250 character

    // The variable is set before the harness makes any print and cleared again when the fixture
    // ends.
    WriteChecks() { qputenv("TEVRALUX_PRINT_TO_PDF", pdfs.path().toLocal8Bit()); }
    ~WriteChecks() override { qunsetenv("TEVRALUX_PRINT_TO_PDF"); }

    TfrmMain& m() { return h.main(); }
    CertificatePanels::Box& box(CertificatePanels::Kind k, int block = 1) { return m().areas().certificates->box(k, block); }
    ServicePanel& service() { return *m().areas().service; }
    QString text(const TextKey& k) { return m().GetText(k); }

    // A one-block instrument with test points for entries 1, 2 and 5, none certified yet.
    void start()
    {
        // The report templates are copied before the program is created, so every certify and send
        // action can find them.
        for (const char* t : {"rk_test_report.rtf", "rk_user_report.rtf", "rk_prod_report.rtf"})
            QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/") + t, h.appDir + t);
        sim = &h.createWithInstrument(InstrumentKind::FirstFamily);
        // Block 1's test points for entries 1, 2 and 5 have values but no dates, which means not
        // yet certified. Entry 3's user calibration point has a date.
        for (auto [row, value] : {std::pair{0, 371}, std::pair{1, 502}, std::pair{4, 999}})
            sim->model().blocks[0].test[size_t(row)] = {value, {}};
        sim->model().blocks[0].userCal[2] = {651, QDate(2024, 2, 14)};
        NameStandards(sim->model());
        h.sched.advance(20000);
        ASSERT_TRUE(m().link().online());
    }
    // Opens a parameter panel with its button and reads it.
    void open(const char* button)
    {
        control<QPushButton>(m(), button)->click();
        read();
    }
    void read()
    {
        control<QPushButton>(m(), "btn_u_odcz")->click();
        h.sched.advance(20000);
    }
    // The service panel, as the full service level shows it, read.
    void openService()
    {
        // The parameter panels are shown first, and the full service level is set directly rather
        // than by logging in.
        control<QPushButton>(m(), "btn_v_Ustawienia")->click(); // the parameter panels, as the login leaves them
        m().session().ServiceLevelFull = true;
        m().btn_b1_serwis_Click();
        h.sched.advance(20000);
        ASSERT_TRUE(control<QWidget>(m(), "pan_v_serwis")->isVisible());
    }
    // Every progress window the action button shows waits until its batch closes it.
    void waitOutTheProgressWindows()
    {
        // Two progress windows are scripted. Each is held open by advancing time in 100 ms steps,
        // for up to 120 virtual seconds, until its batch sets a modal result.
        for (int i = 0; i < 2; ++i)
            h.ui.answer(mrNone, [this](const ScriptedUi::Call& c, Form* f) {
                ASSERT_EQ(c.text, "frmPasek");
                for (int k = 0; k < 1200 && f->ModalResult() == mrNone; ++k)
                    h.sched.advance(100);
            });
    }
    // The requests that reached the instrument from `from` on, the polls left out.
    QList<QByteArray> framesSince(qsizetype from) const
    {
        QList<QByteArray> out;
        for (const QByteArray& r : sim->requests().mid(from))
            if (r != "oh")
                out << r;
        return out;
    }
    // Virtual wall time, so file names match the ones the program builds.
    QString today() const { return h.sched.wallNow().date().toString("yyyy-MM-dd"); }
};

TEST_F(WriteChecks, EveryActionRefusesWhatItCouldNotSendSaveOrPrintBeforeItsFirstFrame)
{
    start();
    CertificatePanels::Box& check = box(CertificatePanels::Check);
    CertificatePanels::Box& calibration = box(CertificatePanels::Calibration);
    // The label text loses its trailing colon, and the block name is added in parentheses, as the
    // messages name a field.
    const auto field = [&](const char* section, const char* label, const char* block) {
        QString name = m().GetText(section, label).trimmed();
        if (name.endsWith(u':'))
            name.chop(1);
        return name + " (" + m().GetText(section, block) + ")";
    };
    const QString checkId = field("panDraloSprawdzenie", "labIdWz1", "grbPanel1");
    const QString checkNumber = field("panDraloSprawdzenie", "labNrSw1", "grbPanel1");
    const QString checkNotes = field("panDraloSprawdzenie", "labUwagi1", "grbPanel1");
    const QString calibrationNumber = field("panDraloKalibracja", "labNrSw1", "grbPanel1");
    const auto uncarried = [&](const QString& name) {
        return text(keys::Uncarried) + " " + zhe + ". " + text(keys::FieldLabel) + " " + name;
    };
    const auto onPanel = [&](const TextKey& panel, const QString& name) { return text(panel) + ": " + name; };
    const QString serviceLinearId1 = service().FieldName(service::FieldKind::LinearId, 0, 1);
    // A data file of this instrument holding an identifier, as one written at firmware 2.181 would.
    const QString oldSnapshot = h.appDir + "old_snapshot.txt";

    struct Case {
        const char* what;
        const char* panel; // its button, or "service"
        std::function<QString()> spoil; // makes the fault; the message it should give
        std::function<void()> mend;
    };
    // Each spoil makes one value unusable and returns the message expected. Each mend undoes it so
    // the next case starts clean.
    const std::vector<Case> cases = {
        {"check certify: an identifier for the instrument", "btn_v_Sprawdzenie",
         [&] {
             check.id->setText("WZ" + zhe);
             return uncarried(checkId);
         },
         [&] { check.id->setText("WZ0042"); }},
        {"check certify: a certificate number for the data file and the certificate", "btn_v_Sprawdzenie",
         [&] {
             check.certificate->setText("Nr " + zhe + "1");
             return uncarried(onPanel(keys::CheckPanelName, checkNumber));
         },
         [&] { check.certificate->clear(); }},
        {"check certify: the template is empty", "btn_v_Sprawdzenie",
         [&] {
             h.writeFile("rk_test_report.rtf", "");
             return text(keys::TemplateUnusable) + "\r\n" + h.appDir + "rk_test_report.rtf";
         },
         [&] {
             QFile::remove(h.appDir + "rk_test_report.rtf");
             QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/rk_test_report.rtf"), h.appDir + "rk_test_report.rtf");
         }},
        {"calibration certify: notes of the check panel for the data file", "btn_v_Kalibracja",
         [&] {
             check.notes->setPlainText("bath " + zhe);
             return uncarried(onPanel(keys::CheckPanelName, checkNotes));
         },
         [&] { check.notes->clear(); }},
        {"settings send: a calibration certificate's number for the data file", "btn_v_Ustawienia",
         [&] {
             calibration.certificate->setText(zhe);
             return uncarried(onPanel(keys::CalibrationPanelName, calibrationNumber));
         },
         [&] { calibration.certificate->clear(); }},
        {"service send: the serial number for the instrument", "service",
         [&] {
             service().edi_b2_us_sn->setText("T24" + zhe + "001");
             return uncarried(service().FieldName(service::FieldKind::Serial));
         },
         [&] { service().edi_b2_us_sn->setText("T240001"); }},
        {"service send: no template", "service",
         [&] {
             QFile::remove(h.appDir + "rk_prod_report.rtf");
             return text(keys::TemplateUnusable) + "\r\n" + h.appDir + "rk_prod_report.rtf";
         },
         [&] { QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/rk_prod_report.rtf"), h.appDir + "rk_prod_report.rtf"); }},
        {"service send: an identifier loaded from a file, below firmware 2.181", "service",
         [&] {
             sim->model().firmware = "2180";
             service().SpeedButton1->click(); // read again: the identifiers go
             h.sched.advance(20000);
             EXPECT_TRUE(service().edi_us_idwz[0]->text().isEmpty());
             h.ui.answerPath(oldSnapshot);
             control<QPushButton>(m(), "btnLaduj")->click();
             EXPECT_EQ(service().edi_us_idwz[0]->text(), "WZ9");
             return text(keys::IdNotKept) + " " + serviceLinearId1;
         },
         [&] { sim->model().firmware = "2181"; }},
    };
    QString opened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A panel is opened and read only when the case names a different one than before.
        if (opened != c.panel) {
            if (QString(c.panel) == "service") {
                openService();
                // The data file is written once, from the service panel's current fields in the
                // 2.181 layout.
                QStringList lines = snapshot::BuildLines(m().areas().parameterFields, "2.181");
                lines[206] = "WZ9"; // block 1's linear calibration standard
                h.writeFile("old_snapshot.txt", lines.join("\r\n"));
            } else {
                open(c.panel);
            }
            opened = c.panel;
        }
        // The check identifier is reset every time, so only the spoiled field is at fault.
        check.id->setText("WZ0042");
        const QString message = c.spoil();
        const qsizetype from = sim->requests().size();
        h.ui.calls.clear();
        control<QToolButton>(m(), "spb_raport")->click(); // a progress window would be a box nobody answers
        h.sched.advance(5000);
        // No frame may reach the instrument and exactly one message is shown. No data file or
        // certificate may exist either.
        EXPECT_EQ(framesSince(from), QList<QByteArray>{});
        EXPECT_EQ(h.ui.messages(), QStringList{message});
        EXPECT_TRUE(QDir(h.appDir + "TRK_data").entryList({"_*.txt", "*.rtf"}, QDir::Files).isEmpty());
        c.mend();
    }
}

TEST_F(WriteChecks, BelowFirmware2181TheServiceIdentifiersTakeNoInput)
{
    start();
    const auto type = [](QLineEdit* e, const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(e, &press);
        }
        return e->text();
    };
    // 2180 comes first. The service panel is opened then and stays open for 2181, where it is read
    // again.
    for (const char* firmware : {"2180", "2181"}) {
        SCOPED_TRACE(firmware);
        sim->model().firmware = firmware;
        if (!control<QWidget>(m(), "pan_v_serwis")->isVisible())
            openService();
        service().SpeedButton1->click();
        h.sched.advance(20000);
        const bool kept = QString(firmware) == "2181";
        for (QLineEdit* e : {service().edi_us_idwz[0], service().edi_us_idwzp[0]}) {
            e->clear();
            e->setFocus();
            // Below 2181 the service identifier edits take no keys and are grey, and the button
            // next to them is disabled.
            EXPECT_EQ(type(e, "WZ7"), kept ? "WZ7" : "");
            EXPECT_EQ(colorOf(e), kept ? clWindow : clBtnFace);
        }
        EXPECT_EQ(service().SpeedButton2->isEnabled(), kept);
        // The check and calibration identifiers stay open to the user.
        CertificatePanels::Box& b = box(CertificatePanels::Check);
        // The check panel's identifier needs its edit box ticked, and then takes keys at either
        // version.
        b.edit->setChecked(true);
        b.id->clear();
        EXPECT_EQ(type(b.id, "WZ7"), "WZ7");
    }
}

TEST_F(WriteChecks, AnErStopsItsBatchAndTheMessageNamesTheFieldAndTheFieldsWrittenBefore)
{
    start();
    const QString temperature = text(keys::SettingsTemperatureColumn), time = text(keys::SettingsTimeColumn);
    const QString buzzer = m().GetText("panDraloUstawienia", "labBuzzer");
    QString date = m().GetText("panDraloSprawdzenie", "labData1").trimmed();
    date.chop(1); // "date:"
    const QString block1 = " (" + m().GetText("panDraloSprawdzenie", "grbPanel1") + ")";
    const QString id = m().GetText("panDraloSprawdzenie", "labIdWz1") + block1;
    struct Case {
        const char* panel;
        QByteArray refused; // the write the instrument answers "er"
        QString field;
        QStringList before;
        TextKey step;
    };
    // Entries 3 to 6 and times 3 to 5 are the user's: their writes, then the buzzer's.
    const std::vector<Case> cases = {
        {"btn_v_Ustawienia", "zm2", temperature + " 3", {}, keys::StepSend},
        {"btn_v_Ustawienia", "zm4", temperature + " 5", {temperature + " 3", temperature + " 4"}, keys::StepSend},
        {"btn_v_Ustawienia", "zo",
         buzzer,
         {temperature + " 3", temperature + " 4", temperature + " 5", temperature + " 6", time + " 3", time + " 4",
          time + " 5"},
         keys::StepSend},
        {"btn_v_Sprawdzenie", "zj11", date + block1 + ", 50 \u00B0C", {id, date + block1 + ", 37 \u00B0C"},
         keys::StepCertifyCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused.toStdString());
        // Each case opens its panel again, so a case does not depend on the last one's read.
        open(c.panel);
        box(CertificatePanels::Check).id->setText("WZ0042");
        // The refused sends left the check's reads stale: its first press reads the instrument again, the second
        // writes.
        if (c.step == keys::StepCertifyCheck) {
            control<QToolButton>(m(), "spb_raport")->click();
            h.sched.advance(20000);
        }
        // The fault is set only after the preparing read, so that read goes through.
        sim->injectFault(SimFault::answerEr(c.refused));
        const qsizetype from = sim->requests().size();
        h.ui.calls.clear();
        waitOutTheProgressWindows();
        control<QToolButton>(m(), "spb_raport")->click();
        h.ui.script.clear(); // the read-back's window never came
        // The refused write is the last frame: nothing after it, no read-back.
        const QList<QByteArray> frames = framesSince(from);
        ASSERT_FALSE(frames.isEmpty());
        EXPECT_TRUE(frames.last().startsWith(c.refused)) << frames.join(' ').toStdString();
        // The refused write is sent once, with no retry.
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [&](const QByteArray& f) { return f.startsWith(c.refused); }), 1);
        const QString before = c.before.isEmpty() ? text(keys::NothingWrittenBefore)
                                                  : text(keys::WrittenBefore) + " " + c.before.join(", ") + ".";
        EXPECT_EQ(h.ui.messages(), QStringList{text(keys::InstrumentRefusedField) + " " + c.field + ".\r\n" + before +
                                               "\r\n" + text(keys::StepFailed) + " " + text(c.step)});
        // No data file is saved after a refused batch.
        EXPECT_TRUE(QDir(h.appDir + "TRK_data").entryList({"_*.txt"}, QDir::Files).isEmpty());
    }
}

TEST_F(WriteChecks, AFileThatCannotBeWrittenAfterTheInstrumentWasIsToldAndNotLoadedBack)
{
    start();
    open("btn_v_Sprawdzenie");
    CertificatePanels::Box& b = box(CertificatePanels::Check);
    b.id->setText("WZ0042");
    b.certificate->setText("SW-17/24");
    // Folders stand where today's data file and certificate would go: neither can be written there.
    const QString snapshot = h.appDir + "TRK_data/_T240001_" + today() + ".txt";
    const QString report = h.appDir + "TRK_data/test_T240001_" + today() + ".rtf";
    // Folders are created at both paths, so the program finds something there and tries to
    // overwrite it.
    ASSERT_TRUE(QDir().mkpath(snapshot) && QDir().mkpath(report));
    const qsizetype from = sim->requests().size();
    h.ui.calls.clear();
    waitOutTheProgressWindows();
    h.ui.answer(mrYes); // replace the "file" that is there
    control<QToolButton>(m(), "spb_raport")->click();
    QList<QByteArray> writes;
    for (const QByteArray& f : framesSince(from))
        if (f.startsWith('z'))
            writes << f;
    EXPECT_EQ(writes.size(), 4) << writes.join(' ').toStdString(); // the identifier and three point dates
    // The data file's failure is told with its path on one line. The certificate gets kom33 and
    // its path, then the same failure text as the data file.
    EXPECT_EQ(h.ui.messages(), (QStringList{text(keys::WrittenFileNotSaved) + " " + snapshot,
                                            text(keys::kom33) + "\r\n" + report,
                                            text(keys::WrittenFileNotSaved) + "\r\n" + report}));
    // No snapshot was written, so none is loaded back over what the window shows.
    EXPECT_EQ(b.certificate->text(), "SW-17/24");
    // Failing files do not undo the batch: the link still reports it done.
    EXPECT_EQ(m().link().Outcome(), BatchOutcome::Done);
}

TEST(ThermometerChecks, TheCertificateAndTheWriteRefuseBeforeAnythingGoes)
{
    // This test has no fixture, so the PDF variable is set here and cleared at the end.
    QTemporaryDir pdfs;
    qputenv("TEVRALUX_PRINT_TO_PDF", pdfs.path().toLocal8Bit());
    ProgramHarness h;
    h.writeFile("morva.ini", "[conf]\nauto_port=False\n");
    h.writeFile("installation.ini", "[access]\nThermoAccessCode=6152\nServiceCode1=" +
                                        InstallSettings::hashCode("s1", "qmbeoW") + "\n");
    const QString templ = h.appDir + "th_prod_report.rtf";
    QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/th_prod_report.rtf"), templ);
    // The ini files exist before the program is created, so it reads them at start.
    h.create();
    InstrumentSim sim(InstrumentKind::Thermometer);
    // The simulated thermometer is attached to the harness's port and detached at the end.
    sim.attach(*h.port);
    TfrmMain& m = h.main();
    m.show();
    h.sched.advance(8000); // identified and read, A and B with the access code
    ThermometerPanel& p = *m.areas().thermometer;
    // The service login shows the settings panel; calibration editing is unlocked.
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("qmbeoW"); });
    // A press on the status bar at that position opens the service login, and the scripted answer
    // fills its password.
    m.stb_statusMouseDown(220);
    ASSERT_TRUE(control<QWidget>(m, "pan_t_ustawienia")->isVisible());
    // Editing calibration asks for the access code, which the scripted answer types.
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("6152"); });
    p.th_chb_edycja->click();
    // The coefficient A read from the thermometer is 1, so the later cases start from a valid
    // value.
    ASSERT_EQ(p.th_edi_a->text(), "1");

    const QString zhe(QChar(0x436));
    const auto label = [&](const char* key) { return m.GetText("panThermoUstawienia", key).trimmed(); };
    const auto type = [](QLineEdit* e, const QString& keys) {
        // The text is selected first, so typed keys replace what the edit holds.
        e->selectAll();
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(e, &press);
        }
    };
    struct Case {
        const char* what;
        QPushButton* button; // the write; the certificate's button when none
        std::function<void()> spoil;
        QString message;     // none: it goes
        std::function<void()> mend;
    };
    // A case with a null button presses the certificate button instead. The last case spoils
    // nothing and must print.
    const std::vector<Case> cases = {
        {"certificate: a field it prints", nullptr, [&] { type(p.th_edi_sw, "Nr " + zhe); },
         m.GetText(keys::UncarriedPrinted) + " " + zhe + ". " + m.GetText(keys::FieldLabel) + " " +
             label("labNrSwiadectwa"),
         [&] { p.th_edi_sw->clear(); }},
        {"certificate: the template is empty", nullptr, [&] { h.writeFile("th_prod_report.rtf", ""); },
         m.GetText(keys::TemplateUnusable) + "\r\n" + templ,
         [&] {
             QFile::remove(templ);
             QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/th_prod_report.rtf"), templ);
         }},
        {"certificate: A emptied", nullptr, [&] { p.th_edi_a->clear(); },
         m.GetText(keys::PrintedNotANumber) + " " + label("labWspA"),
         [&] { p.th_edi_a->setText("1"); }},
        {"write: a serial number the thermometer would get otherwise", p.th_btn_zapisz,
         [&] { type(p.th_edi_sn, "Q0" + zhe + "123"); },
         m.GetText(keys::Uncarried) + " " + zhe + ". " + m.GetText(keys::FieldLabel) + " " + label("labNrSeryjny"),
         [&] { p.th_edi_sn->setText("Q00123"); }},
        {"certificate: everything as read", nullptr, [] {}, {}, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const qsizetype from = sim.requests().size();
        h.ui.calls.clear();
        (c.button ? static_cast<QAbstractButton*>(c.button) : p.th_spb_raport)->click();
        h.sched.advance(3000);
        // The only requests allowed are "r", so a refusal stops before any write.
        for (const QByteArray& r : sim.requests().mid(from))
            EXPECT_EQ(r, "r") << "only the polls"; // the reading
        EXPECT_EQ(h.ui.messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        // A PDF is made only when nothing was refused and the case is a certificate, that is, only
        // in the last case.
        EXPECT_EQ(QDir(pdfs.path()).isEmpty(), !c.message.isEmpty() || c.button);
        // Each mend restores the value its spoil changed.
        c.mend();
    }
    sim.detach();
    qunsetenv("TEVRALUX_PRINT_TO_PDF");
}

} // namespace
