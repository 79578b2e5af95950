// The thermometer panel on a link with the simulated thermometer (or scripted lines): the reading display,
// the settings replies, the recompute, the unlock and its log, the calibration write and the settings file.
#include "core/hexfloat.h"
#include "link/link_fixture.h"
#include "support/file_size_limit.h"
#include "support/key_texts.h"
#include "support/program_fixture.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/thermometer/ThermometerPanel.h"
#include "instrument/replies.h"
#include "panels/shared/session.h"
#include "platform/formats.h"
#include "platform/textfile.h"
#include "link/reply_codes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

namespace {

// A key typed into a control, through its event filters.
void typeKey(QWidget* w, QChar c)
{
    // The event carries text but no key code, so filters that test the typed character see it.
    // sendEvent delivers it at once, through the widget's event filters.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
}

// The curve records every value the panel charts, so tests can check which readings reached the
// chart and in what form.
struct RecordingCurve : ThermoCurve {
    void ReadingSample(double v) override { samples.push_back(v); }
    std::vector<double> samples;
};

// The fixture builds the whole panel stack on one link in declaration order. session, texts, pass
// and the dispatcher must exist before replies and p, which keep references to them. The password
// dialog reaches the panel through a callback.
struct ThermometerTest : LinkTest {
    QWidget settings, process;
    Session session{link};
    RecordingCurve curve;
    KeyTexts texts{link.appDir()};
    TfrmPass pass{texts};
    ReplyDispatcher dispatcher;
    InstrumentReplies replies{dispatcher, session, link};
    ThermometerPanel p{&settings, &process, session, link, curve, texts, [this]() -> TfrmPass& { return pass; }};

    // win.onApply is routed through apply(), so lines arriving on the link are handled here as the
    // shell would handle them.
    ThermometerTest()
    {
        // The shell's frame: a case that throws refuses its line.
        win.onApply = [this](const AppliedLine& a) { return apply(a.code, a.text); };
        identified(true);
    }
    // apply returns false in two cases: no handler is registered for the code, or the handler
    // throws. Otherwise it returns true. Tests read false as "the line was refused".
    bool apply(const QString& code, const QString& text)
    {
        const ReplyDispatcher::Handler* h = dispatcher.find(code);
        if (!h)
            return false;
        try {
            (*h)(text, true);
        } catch (...) {
            return false;
        }
        return true;
    }
    // The installation's access code is set before the simulated thermometer is attached. The
    // default is the one the simulator's own code matches. The 20 ms delay makes replies arrive
    // only as virtual time advances.
    InstrumentSim& thermometer(const QString& code = "6152")
    {
        session.install.ThermoAccessCode = code;
        InstrumentSim& s = attachSim(InstrumentKind::Thermometer);
        s.setResponseDelayMs(20);
        return s;
    }
    // Queues the answer to the next dialog: the code is typed into its Edit1 field and the dialog
    // is closed with the given result.
    void typeCode(int result, const QString& code)
    {
        ui.answer(result, [code](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText(code); });
    }
    // Returns an empty string when serwis.log does not exist, for example before any unlock
    // attempt.
    QString serwisLog() const
    {
        QFile f(link.appDir() + "serwis.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Keeps an access code that is already set and uses the default only when the code is empty.
    // The queued answer is consumed when ticking the edit box opens the code dialog.
    void unlock()
    {
        session.install.ThermoAccessCode = session.install.ThermoAccessCode.isEmpty() ? "6152"
                                                                                      : session.install.ThermoAccessCode;
        typeCode(mrOk, session.install.ThermoAccessCode);
        p.th_chb_edycja->setChecked(true);
    }
    // The two reference points: the standard's readings W1, W2 and the thermometer's T1, T2.
    void points(const QString& w1, const QString& w2, const QString& t1, const QString& t2)
    {
        p.th_edi_w1->setText(w1);
        p.th_edi_w2->setText(w2);
        p.th_edi_t1->setText(t1);
        p.th_edi_t2->setText(t2);
    }
};

// ---- reading

TEST_F(ThermometerTest, ReadingIsShownWithThePrecisionChosen)
{
    // The combo index is the number of decimals, so 1 shows 23.5 and 3 shows 1.235. Index −1, no
    // choice, shows two decimals, as in 23.46 and -5.00.
    struct Case { const char* text; int precision; const char* shown; };
    for (const Case& c : {Case{"23.456", 1, "23.5 °C"}, Case{"23.456", -1, "23.46 °C"}, Case{"-5", -1, "-5.00 °C"},
                          Case{"7", 0, "7 °C"}, Case{"1.23456", 3, "1.235 °C"}}) {
        p.th_cob_precyzja->setCurrentIndex(c.precision);
        ASSERT_TRUE(apply(reply::ThReading, c.text)) << c.text;
        EXPECT_EQ(p.th_mem_temp->toPlainText(), QString::fromUtf8(c.shown)) << c.text;
    }
    // Each accepted reading is charted once with its raw value, not the rounded text shown.
    EXPECT_EQ(curve.samples, (std::vector<double>{23.456, 23.456, -5, 7, 1.23456}));
    // Not a number: refused, the display keeps its value.
    EXPECT_FALSE(apply(reply::ThReading, "12.x"));
    EXPECT_EQ(p.th_mem_temp->toPlainText(), QString::fromUtf8("1.235 °C"));
    EXPECT_EQ(curve.samples.size(), 5u);
}

TEST_F(ThermometerTest, OffLineReadingsAreShownButChartedOnlyUnderTheFullLevel)
{
    // An off-line thermometer curve still shows readings, but charts them only at the full service
    // level. The limited level charts nothing.
    session.curve(Curve::Th).Offline = true;
    p.SetPrecisionIndex(-1);
    ASSERT_TRUE(apply(reply::ThReading, "20.5"));
    EXPECT_EQ(p.th_mem_temp->toPlainText(), QString::fromUtf8("20.50 °C"));
    EXPECT_TRUE(curve.samples.empty());
    session.ServiceLevelLimited = true;
    ASSERT_TRUE(apply(reply::ThReading, "20.6"));
    EXPECT_TRUE(curve.samples.empty());
    session.ServiceLevelLimited = false;
    session.ServiceLevelFull = true;
    ASSERT_TRUE(apply(reply::ThReading, "20.7"));
    EXPECT_EQ(curve.samples, std::vector<double>{20.7});

}

// ---- settings replies

TEST_F(ThermometerTest, CalibrationDateSerialAndVersion)
{
    // The date reply is read as two-digit year, month and day. A month of 13, a negative year, a
    // sign or a non-digit is refused, and the date shown stays as it was.
    ASSERT_TRUE(apply(reply::ThCalibrationDate, "24-03-05"));
    EXPECT_EQ(p.th_dtp_data_kal->date(), QDate(2024, 3, 5));
    EXPECT_EQ(colorOf(p.th_dtp_data_kal), clWindow);
    for (const char* bad : {"24-13-05", "-1-03-05", "24-+3-05", "2a-03-05"}) {
        EXPECT_FALSE(apply(reply::ThCalibrationDate, bad)) << bad;
        EXPECT_EQ(p.th_dtp_data_kal->date(), QDate(2024, 3, 5)) << bad;
    }

    // The last character of the serial reply is the version, and the rest is the serial number. An
    // empty reply is refused, yet the serial edit ends up empty.
    ASSERT_TRUE(apply(reply::ThSerial, "Q123456c"));
    EXPECT_EQ(p.th_edi_sn->text(), "Q123456");
    EXPECT_EQ(p.th_edi_v->text(), "c");
    EXPECT_FALSE(apply(reply::ThSerial, ""));
    EXPECT_EQ(p.th_edi_sn->text(), "");
    // Values filled in from the instrument do not raise the unsaved flag.
    EXPECT_FALSE(session.UnsavedThermoSettings); // filled by the instrument, not edited
}

TEST_F(ThermometerTest, CoefficientsKeepEveryDigitAndTheExponent)
{
    // Each coefficient arrives as eight hex digits after "A=" and "B=". The shown value is
    // colour-marked normally even while the calibration group is locked.
    ASSERT_TRUE(apply(reply::ThCoefficients, "A=7F000000 B=00000000"));
    EXPECT_EQ(p.th_edi_a->text(), "1");
    EXPECT_EQ(p.th_edi_b->text(), "0");
    EXPECT_EQ(colorOf(p.th_edi_a), clWindow); // also while the calibration group is locked
    // 0.1 and a tiny B, each read back as the same single-precision number.
    const QString a = FloatToHex(0.1), b = FloatToHex(-1.2345678e-5);
    ASSERT_TRUE(apply(reply::ThCoefficients, "A=" + a + " B=" + b));
    EXPECT_EQ(p.th_edi_a->text(), "0.100000001");
    EXPECT_TRUE(p.th_edi_b->text().contains("e-05")) << p.th_edi_b->text().toStdString();
    EXPECT_EQ(FloatToHex(*fmt::strToFloat(p.th_edi_a->text())), a);
    EXPECT_EQ(FloatToHex(*fmt::strToFloat(p.th_edi_b->text())), b);
}

TEST_F(ThermometerTest, ABadCoefficientLineIsRefusedWithoutAMessage)
{
    // The bad lines are: seven hex digits, a missing '=', a non-hex 'G', nine digits, and empty
    // fields. Each is refused silently and leaves both edits empty.
    for (const char* line : {"A=7F00000 B=00000000", "A=7F000000 B 00000000", "A=7F00000G B=00000000",
                             "A=7F000000 B=7F0000001", "A="}) {
        p.th_edi_a->clear();
        p.th_edi_b->clear();
        EXPECT_FALSE(apply(reply::ThCoefficients, line)) << line;
        EXPECT_EQ(p.th_edi_a->text(), "") << line;
        EXPECT_EQ(p.th_edi_b->text(), "") << line;
    }
    EXPECT_TRUE(ui.calls.empty());
}

// ---- recompute

TEST_F(ThermometerTest, RecomputeFoldsTheReferenceLineIntoAAndB)
{
    // Worked example: slope c = (80 − 20) / (79.5 − 20.5) = 60/59. New A = 1 · 60/59 = 1.0169491…,
    // shown as the float 1.01694918. New B = 0 · c + (20 − c · 20.5) = −0.8474576…. The date is
    // stamped, and the date field is coloured white.
    unlock();
    p.th_edi_a->setText("1");
    p.th_edi_b->setText("0");
    points("20", "80", "20.5", "79.5");
    p.th_btn_przelicz->click();
    // As the thermometer will store them (single precision).
    EXPECT_EQ(p.th_edi_a->text(), "1.01694918");
    EXPECT_EQ(p.th_edi_b->text(), "-0.847457647");
    EXPECT_EQ(colorOf(p.th_edi_a), clYellow);
    EXPECT_EQ(p.th_dtp_data_kal->date(), QDate(2024, 3, 5)); // stamped today
    EXPECT_EQ(colorOf(p.th_dtp_data_kal), clWhite);
    EXPECT_TRUE(session.UnsavedThermoSettings);

    // A tiny B keeps its exponent, through a line that is not the identity (c = 1.1, d = 0).
    p.th_edi_a->setText("2");
    p.th_edi_b->setText("3e-7");
    points("0", "110", "0", "100");
    p.th_btn_przelicz->click();
    EXPECT_EQ(p.th_edi_a->text(), "2.20000005"); // 2.2 as the thermometer stores it
    EXPECT_EQ(p.th_edi_b->text(), "3.30000006e-07");
}

// The slopes are (W2 − 20) / (T2 − 20). A near-zero T2 − T1 gives a huge slope, 140/60 ≈ 2.33 and
// 0 are refused, and 84/60 = 1.4 and 36/60 = 0.6 are accepted. The refusal message carries all
// four points, and A is left as it was.
TEST_F(ThermometerTest, ARecomputeFarFromTheIdentityOrNotFiniteIsRefusedNamingThePoints)
{
    unlock();
    struct Case { const char* w2; const char* t2; bool refused; };
    for (const Case& c : {Case{"80", "20.0000001", true}, Case{"160", "80", true}, Case{"20", "80", true},
                          Case{"104", "80", false}, Case{"56", "80", false}}) {
        p.th_edi_a->setText("1");
        p.th_edi_b->setText("0");
        points("20", c.w2, "20", c.t2);
        ui.calls.clear();
        p.th_btn_przeliczClick();
        if (c.refused) {
            EXPECT_EQ(ui.messages(), QStringList{QString("kom_th_nachylenie W1=20 W2=") + c.w2 + " T1=20 T2=" + c.t2});
            EXPECT_EQ(p.th_edi_a->text(), "1") << c.w2;
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << c.w2;
            EXPECT_NE(p.th_edi_a->text(), "1") << c.w2;
        }
    }
}

// The checks come before any arithmetic. Equal T1 and T2 give kom_th_punkty, and an empty or
// non-numeric field gives kom_th_liczba. A and B stay unchanged in every case.
TEST_F(ThermometerTest, RecomputeChecksItsInputsFirst)
{
    unlock();
    struct Case { const char* t1; const char* w2; const char* message; };
    for (const Case& c : {Case{"20", "80", "kom_th_punkty"}, Case{"", "80", "kom_th_liczba"},
                          Case{"20", "8o", "kom_th_liczba"}}) {
        p.th_edi_a->setText("1");
        p.th_edi_b->setText("0");
        points("20", c.w2, c.t1, "20");
        ui.calls.clear();
        p.th_btn_przeliczClick();
        EXPECT_EQ(ui.messages(), QStringList{c.message}) << c.t1 << " " << c.w2;
        EXPECT_EQ(p.th_edi_a->text(), "1");
        EXPECT_EQ(p.th_edi_b->text(), "0");
    }
}

// ---- unlock and serwis.log

TEST_F(ThermometerTest, EveryUnlockAttemptAppendsOneLineAndNeverTheCode)
{
    // The earlier log content is kept, and each attempt appends one line stamped with the virtual
    // clock. The wrong code, the cancel and the good code each add a line, and the second of
    // advance puts the third line one second later. The code typed is never written.
    QFile old(link.appDir() + "serwis.log");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("2023-01-01 10:00:00 Calibration\r\n");
    old.close();
    session.install.ThermoAccessCode = "6152";

    typeCode(mrOk, "1234");
    p.th_chb_edycja->setChecked(true);
    EXPECT_FALSE(p.th_chb_edycja->isChecked());
    EXPECT_FALSE(p.th_gb_kalibracja->isEnabled());
    typeCode(mrCancel, "6152");
    p.th_chb_edycja->setChecked(true);
    EXPECT_FALSE(p.th_gb_kalibracja->isEnabled());
    sched.advance(1000);
    typeCode(mrOk, "6152");
    p.th_chb_edycja->setChecked(true);
    EXPECT_TRUE(p.th_gb_kalibracja->isEnabled());
    EXPECT_TRUE(p.th_btn_zapisz->isEnabled());
    EXPECT_EQ(colorOf(p.th_edi_a), clWindow);

    EXPECT_EQ(serwisLog(), "2023-01-01 10:00:00 Calibration\r\n"
                           "2024-03-05 12:00:00 Wrong password\r\n"
                           "2024-03-05 12:00:00 Cancel\r\n"
                           "2024-03-05 12:00:01 Calibration\r\n");
    EXPECT_TRUE(ui.messages().isEmpty());

    // Leaving the service level locks it again, without a line.
    p.ServiceLevelEnded();
    EXPECT_FALSE(p.th_gb_kalibracja->isEnabled());
    EXPECT_EQ(colorOf(p.th_edi_a), clBtnFace);
    EXPECT_EQ(serwisLog().count("\r\n"), 4);
}

TEST_F(ThermometerTest, AsShippedTheUnlockAsksNothingAndTheReadSaysWhyAAndBStayEmpty)
{
    // With no installation code, ticking the box shows kom_th_kod and no code dialog, and nothing
    // is logged. A read then explains kom_th_kod_odczyt and sends only "d" and "#". The serial is
    // filled, but A and B stay empty.
    InstrumentSim& s = thermometer("");
    ASSERT_TRUE(session.install.ThermoAccessCode.isEmpty()); // as shipped
    p.th_chb_edycja->click();
    EXPECT_FALSE(p.th_chb_edycja->isChecked());
    EXPECT_FALSE(p.th_gb_kalibracja->isEnabled());
    ASSERT_EQ(ui.calls.size(), 1u); // no code dialog
    EXPECT_EQ(ui.messages(), QStringList{"kom_th_kod"});
    EXPECT_EQ(serwisLog(), ""); // nothing was attempted

    ui.calls.clear();
    p.th_btn_odczyt->click();
    EXPECT_EQ(ui.messages(), QStringList{"kom_th_kod_odczyt"});
    sched.advance(2000);
    EXPECT_EQ(sent(), frame("d") + frame("#")); // no empty code, no request A and B would refuse
    EXPECT_EQ(p.th_edi_sn->text(), "Q00123");
    EXPECT_EQ(p.th_edi_a->text(), "");
    EXPECT_EQ(s.requests().size(), 2);
}

TEST_F(ThermometerTest, AReadWhoseCodeTheThermometerRefusesSaysWhyAAndBStayEmpty)
{
    // The installation's code differs from the thermometer's, so the code frame and "t" are sent.
    // The thermometer refuses, A and B stay empty, and kom_th_kod_zly tells why.
    InstrumentSim& s = thermometer("1111"); // the thermometer's own code is 6152
    p.th_btn_odczyt->click();
    sched.advance(2000);
    EXPECT_EQ(sent(), frame("d") + frame("#") + frame("1111") + frame("t"));
    EXPECT_EQ(p.th_edi_sn->text(), "Q00123");
    EXPECT_EQ(p.th_edi_a->text(), "");
    EXPECT_EQ(ui.messages(), QStringList{"kom_th_kod_zly"});

    // Once the right code is set up, the next read fills A and B and says nothing.
    ui.calls.clear();
    // With the matching code, the next read fills A and B, says nothing, and leaves the simulator
    // in service mode.
    session.install.ThermoAccessCode = "6152";
    p.th_btn_odczyt->click();
    sched.advance(2000);
    EXPECT_FALSE(p.th_edi_a->text().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(s.model().thermo.serviceMode, true);
}

// ---- read and calibration write against the simulated thermometer

TEST_F(ThermometerTest, ReadFillsThePanelAndAWriteWithNoEditSendsTheSameNumbers)
{
    // The simulator holds doubles, but the panel shows the single-precision value with nine
    // digits.
    InstrumentSim& s = thermometer();
    s.model().thermo.a = 1.0169491525;
    s.model().thermo.b = -0.847457627;
    p.th_btn_odczyt->click();
    sched.advance(2000);
    EXPECT_EQ(p.th_edi_sn->text(), "Q00123");
    EXPECT_EQ(p.th_edi_v->text(), "d");
    EXPECT_EQ(p.th_dtp_data_kal->date(), QDate(2024, 1, 15));
    // The thermometer keeps single precision: nine digits bring its number back exactly.
    EXPECT_EQ(p.th_edi_a->text(), "1.01694918");
    EXPECT_EQ(p.th_edi_b->text(), "-0.847457647");
    EXPECT_EQ(sent(), frame("d") + frame("#") + frame("6152") + frame("t"));

    // A write that follows an unedited read sends the code, then "c" with hex A, hex B, the read
    // calibration date as ddmmyy and, for version d, the serial. The same frames as a fresh read
    // follow it.
    p.th_btn_zapiszClick();
    sched.advance(2000);
    const QString hexA = FloatToHex(1.0169491525), hexB = FloatToHex(-0.847457627);
    // The code, the long form (version "d": the serial number goes with it), then the read-back.
    EXPECT_EQ(sent(), frame("6152") + frame(("c" + hexA + hexB + "150124" + "Q00123").toLatin1()) + frame("d") +
                          frame("#") + frame("6152") + frame("t"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ThermometerTest, ShortFormForVersionCAndTheReadBackWaitsForDone)
{
    // Version c uses the short form, which has no serial. The chosen date gives 010324, and the
    // untouched B of "0" is sent as the hex of zero. With the "c" frame silenced, no read-back
    // follows, and the simulator keeps its A.
    InstrumentSim& s = thermometer();
    s.model().thermo.version = 'c';
    p.th_btn_odczytClick();
    sched.advance(2000);
    sent();
    unlock();
    p.th_edi_a->setText("1.5");
    p.th_dtp_data_kal->setDate(QDate(2024, 3, 1));
    s.injectFault(SimFault::silence("c")); // the write is never confirmed
    p.th_btn_zapiszClick();
    sched.advance(1000);
    EXPECT_EQ(sent(), frame("6152") + frame(("c" + FloatToHex(1.5) + FloatToHex(0) + "010324").toLatin1()));
    EXPECT_EQ(p.th_edi_a->text(), "1.5"); // no read-back without "Calibration ..done."
    EXPECT_EQ(s.model().thermo.a, 1.0);
}

TEST_F(ThermometerTest, AWriteCutShortIsToldOnceAndNothingIsBuiltOnIt)
{
    // 60 s of virtual time lets the watchdog cut the write's batch. Exactly one step message must
    // appear, naming the write step. A is not emptied, and the reference points are not marked as
    // used.
    InstrumentSim& s = thermometer();
    p.th_btn_odczytClick();
    sched.advance(2000);
    unlock();
    p.th_edi_a->setText("1.5");
    p.th_edi_w1->setText("20");
    s.injectFault(SimFault::silence("c")); // the write is never confirmed
    ui.calls.clear();
    p.th_btn_zapiszClick();
    sched.advance(60000); // the watchdog cuts the write's batch
    QStringList told;
    for (const QString& m : ui.messages())
        if (m.contains("kom_th_krok"))
            told << m;
    ASSERT_EQ(told.size(), 1) << ui.messages().join(" | ").toStdString();
    EXPECT_TRUE(told[0].endsWith("kom_th_krok krok_zapis"));
    EXPECT_EQ(p.th_edi_a->text(), "1.5"); // no read-back emptied it
    EXPECT_FALSE(session.thermoCalibration().usedPoints); // the points were not taken
}

TEST_F(ThermometerTest, ARefusedAccessCodeSendsNoWriteAndKeepsWhatWasTyped)
{
    // The simulator's code is changed after the installation code is set. The read gets no A, and
    // the write stops after the code frame with kom34. The typed values, their yellow marks and
    // the unsaved flag remain.
    thermometer("6152").model().thermo.accessCode = "9999"; // the installation's code is not the thermometer's
    p.th_btn_odczytClick();
    sched.advance(2000);
    EXPECT_EQ(p.th_edi_a->text(), ""); // "User mode." instead of A and B
    unlock();
    p.th_edi_a->setText("1.01");
    p.th_edi_b->setText("0.2");
    sent();
    ui.calls.clear();
    p.th_btn_zapiszClick();
    sched.advance(2000);
    EXPECT_EQ(sent(), frame("6152"));
    EXPECT_EQ(ui.messages(), QStringList{"kom34"});
    EXPECT_EQ(p.th_edi_a->text(), "1.01");
    EXPECT_EQ(colorOf(p.th_edi_a), clYellow);
    EXPECT_TRUE(session.UnsavedThermoSettings);
}

TEST_F(ThermometerTest, AWriteChecksItsInputsBeforeSendingAnything)
{
    // Each case fails before anything is sent: A is not a number, the version is empty, the serial
    // is too short for version d, or A is 1e40, beyond single precision, which fails even with
    // version c and no serial. startsWith allows text after the message key.
    thermometer();
    struct Case { const char* a; const char* version; const char* serial; const char* message; };
    for (const Case& c : {Case{"x", "d", "Q00123", "kom_th_liczba"}, Case{"1", "", "Q00123", "kom_th_wersja"},
                          Case{"1", "d", "Q0012", "kom22"}, Case{"1e40", "c", "", "kom22"}}) {
        p.th_edi_a->setText(c.a);
        p.th_edi_b->setText("0");
        p.th_edi_v->setText(c.version);
        p.th_edi_sn->setText(c.serial);
        ui.calls.clear();
        p.th_btn_zapiszClick();
        sched.advance(500);
        ASSERT_EQ(ui.messages().size(), 1) << c.a;
        EXPECT_TRUE(ui.messages()[0].startsWith(c.message)) << c.a;
        EXPECT_EQ(sent(), QByteArray()) << c.a;
    }
}

// Yes sends the code and "f", then a full read, which shows the reset A of 1. No sends nothing.
// Both questions carry kom31 with No as the default button.
TEST_F(ThermometerTest, FactoryResetIsFollowedByAFreshRead)
{
    InstrumentSim& s = thermometer();
    s.model().thermo.a = 2;
    ui.answer(mrYes);
    p.th_btn_fabryczneClick();
    sched.advance(2000);
    EXPECT_EQ(sent(), frame("6152") + frame("f") + frame("d") + frame("#") + frame("6152") + frame("t"));
    EXPECT_EQ(p.th_edi_a->text(), "1");
    ui.answer(mrNo);
    p.th_btn_fabryczneClick();
    sched.advance(500);
    EXPECT_EQ(sent(), QByteArray());
    // Restoring cannot be undone: No is the default button.
    ASSERT_EQ(ui.calls.size(), 2u);
    for (const auto& c : ui.calls) {
        EXPECT_EQ(c.text, "kom31");
        EXPECT_EQ(c.buttons, Buttons::YesNoDefaultNo);
    }
}

// The recompute folds the points into the A and B last read from the thermometer, not into the
// ones shown. A second click therefore repeats 60/59 and does not square it.
TEST_F(ThermometerTest, RecomputeTwiceOrAfterTheReadBackNeverCompounds)
{
    InstrumentSim& s = thermometer();
    p.th_btn_odczytClick();
    sched.advance(2000);
    ASSERT_EQ(p.th_edi_a->text(), "1");
    unlock();
    points("20", "80", "20.5", "79.5");
    p.th_btn_przelicz->click();
    // Shown as the thermometer will store it (single precision).
    EXPECT_EQ(p.th_edi_a->text(), "1.01694918");
    EXPECT_EQ(p.th_edi_b->text(), "-0.847457647");
    p.th_btn_przelicz->click();
    EXPECT_EQ(p.th_edi_a->text(), "1.01694918");
    EXPECT_EQ(p.th_edi_b->text(), "-0.847457647");
    EXPECT_TRUE(ui.messages().isEmpty());

    sent();
    p.th_btn_zapiszClick();
    sched.advance(3000);
    EXPECT_EQ(sent(), frame("6152") + frame(("c" + FloatToHex(1.01694918) + FloatToHex(-0.847457647) +
                                             "050324Q00123").toLatin1()) +
                          frame("d") + frame("#") + frame("6152") + frame("t"));
    // Shown = written = read back.
    EXPECT_EQ(p.th_edi_a->text(), "1.01694918");
    EXPECT_EQ(p.th_edi_b->text(), "-0.847457647");
    EXPECT_EQ(FloatToHex(s.model().thermo.a), FloatToHex(1.01694918));

    // The points are in the thermometer now: again with the same points is refused, A and B stay.
    p.th_btn_przelicz->click();
    EXPECT_EQ(ui.messages(), QStringList{"kom_th_uzyte"});
    EXPECT_EQ(p.th_edi_a->text(), "1.01694918");
    // A changed point is a new reference line, folded into what was read.
    ui.calls.clear();
    p.th_edi_t2->setText("80");
    p.th_btn_przelicz->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(p.th_edi_a->text(), thermo::CoefficientText(float(1.01694918 * 60.0 / 59.5)));
}

// A read that fills A and B restores the unsaved flag to what it was, whether true or false.
TEST_F(ThermometerTest, AFullReadOfAAndBLeavesTheUnsavedFlagAsItWas)
{
    thermometer();
    for (const bool unsaved : {true, false}) {
        session.UnsavedThermoSettings = unsaved;
        p.th_btn_odczyt->click();
        sched.advance(2000);
        ASSERT_EQ(p.th_edi_a->text(), "1");
        EXPECT_EQ(session.UnsavedThermoSettings, unsaved);
    }
}

// ---- settings file

struct ThermometerFileTest : ThermometerTest {
    // fill() unlocks first, so the locked calibration edits take text. T2 is left empty, and the
    // notes hold a newline and a literal backslash-n, which test the escaping.
    void fill()
    {
        unlock();
        p.th_edi_sn->setText("Q00123");
        p.th_edi_v->setText("d");
        p.th_edi_id->setText("WZ-7");
        p.th_edi_sw->setText("123/2024");
        p.th_dtp_dw->setDate(QDate(2023, 11, 30));
        p.th_mem_wz_uwag->setPlainText("first line\nsecond \\n line");
        p.th_dtp_data_kal->setDate(QDate(2024, 2, 29));
        p.th_edi_a->setText("1.01694915");
        p.th_edi_b->setText("-0.847457627");
        points("20", "80", "20.5", "");
        p.th_mem_kal_uwag->setPlainText("one\n\ntwo");
    }
    QString path(const QString& name) const { return link.appDir() + name; }
};

TEST_F(ThermometerFileTest, SaveAndLoadRoundTripWithDatesAndMultiLineNotes)
{
    fill();
    const thermo::Settings before = p.CurrentSettings();
    EXPECT_TRUE(session.UnsavedThermoSettings);
    ui.answerPath(path("set.dat"));
    ASSERT_TRUE(p.th_btn_doClick());
    EXPECT_FALSE(session.UnsavedThermoSettings);
    EXPECT_EQ(colorOf(p.th_edi_id), clWindow);
    EXPECT_EQ(colorOf(p.th_edi_a), clYellow); // the coefficients keep theirs until written or read
    const auto lines = text::readLines(path("set.dat"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 14);
    EXPECT_EQ((*lines)[4], "2023-11-30");
    // Escaped lines carry the mark; a note of one line is written as it stands.
    EXPECT_EQ((*lines)[5], "\x01" "first line\\nsecond \\\\n line");
    EXPECT_EQ((*lines)[13], "\x01" "one\\n\\ntwo");
    EXPECT_EQ((*lines)[2], "WZ-7");

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].fileName, "_Q00123_2024-03-05");
    EXPECT_TRUE(ui.fileDialogs[0].initialDir.endsWith("TQ_data/"));

    for (QLineEdit* e : {p.th_edi_id, p.th_edi_a, p.th_edi_w1})
        e->setText("changed");
    p.th_mem_wz_uwag->clear();
    p.th_dtp_dw->setDate(QDate(2020, 1, 1));
    // Off-line, the load also takes the file's serial and version, so every line comes back as
    // saved.
    link.MarkOnline(1, false); // off-line: the file's serial number and version are taken too
    ui.answerPath(path("set.dat"));
    p.th_btn_zClick();
    const thermo::Settings after = p.CurrentSettings();
    EXPECT_EQ(thermo::SettingsFileLines(after), thermo::SettingsFileLines(before));
    EXPECT_EQ(after.standardNotes, "first line\nsecond \\n line");
    EXPECT_EQ(colorOf(p.th_edi_a), clWindow);
    EXPECT_FALSE(session.UnsavedThermoSettings);
    // Each dialog has the settings files' own filter.
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    for (const FileDialogRequest& r : ui.fileDialogs)
        EXPECT_EQ(r.filter, "plikUstawien (*.dat)|*.dat|(*.txt)|*.txt|(*.*)|*.*");
}

// A save to a missing folder reports kom11 with the path and keeps the flag and the yellow marks.
// A cancelled dialog returns false and keeps the flag.
TEST_F(ThermometerFileTest, AFailedSaveIsReportedAndKeepsTheUnsavedMarks)
{
    fill();
    ui.answerPath(path("no/such/folder/set.dat"));
    EXPECT_FALSE(p.th_btn_doClick());
    EXPECT_EQ(ui.messages(), QStringList{"kom11 " + path("no/such/folder/set.dat")});
    EXPECT_TRUE(session.UnsavedThermoSettings);
    EXPECT_EQ(colorOf(p.th_edi_id), clYellow);
    ui.answer(mrCancel);
    EXPECT_FALSE(p.th_btn_doClick());
    EXPECT_TRUE(session.UnsavedThermoSettings);
}

// The save runs in a child process limited to 64-byte files. The child returns bit 1 if the
// settings were taken for saved and bit 2 if the message was wrong. The folder listing, hidden
// files included, must not change, and an existing file must keep its old bytes.
TEST_F(ThermometerFileTest, OnAFullDiskTheSaveIsToldWithItsFileAndNothingIsTakenForSaved)
{
    fill();
    const QString file = path("set.dat");
    const QByteArray old = "the settings saved yesterday\r\n";
    for (const bool existing : {false, true}) {
        QFile::remove(file);
        if (existing) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QStringList before = QDir(link.appDir()).entryList(QDir::Files | QDir::Hidden);
        const int code = InChildWithFileSizeLimit(64, [&] {
            ui.answerPath(file);
            p.th_btn_do->click();
            int failed = 0;
            if (!session.UnsavedThermoSettings || colorOf(p.th_edi_id) != clYellow)
                failed |= 1;
            if (ui.messages() != QStringList{"kom11 " + file})
                failed |= 2;
            return failed;
        });
        EXPECT_EQ(code & 1, 0) << existing << ": the settings were taken for saved";
        EXPECT_EQ(code & 2, 0) << existing << ": not told, or not with the file's name";
        EXPECT_EQ(code & ~3, 0) << existing;
        EXPECT_EQ(QDir(link.appDir()).entryList(QDir::Files | QDir::Hidden), before) << existing;
        if (existing) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), old);
        }
    }
}

// The bad files are: 13 lines, 16 lines, a comma decimal, 30 February, and a 15th line that is not
// empty. Each gives kom13 and leaves every shown field as fill() set it.
TEST_F(ThermometerFileTest, ABadFileChangesNothing)
{
    fill();
    const thermo::Settings shown = p.CurrentSettings();
    QStringList good = thermo::SettingsFileLines(shown);
    struct Case { const char* what; QStringList lines; };
    std::vector<Case> cases = {{"13 lines", good.mid(0, 13)}, {"16 lines", good + QStringList{"", ""}},
                               {"A not a number", good}, {"bad date", good}, {"15th line not empty", good + QStringList{"x"}}};
    cases[2].lines[7] = "1,5";
    cases[3].lines[6] = "2024-02-30";
    for (const Case& c : cases) {
        ASSERT_TRUE(text::writeLines(path("bad.dat"), c.lines));
        ui.calls.clear();
        ui.answerPath(path("bad.dat"));
        p.th_btn_zClick();
        EXPECT_EQ(ui.messages(), QStringList{"kom13"}) << c.what;
        EXPECT_EQ(thermo::SettingsFileLines(p.CurrentSettings()), good) << c.what;
    }

    // A file larger than 256 MiB is not read at all.
    QFile huge(path("huge.dat"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(256) * 1024 * 1024 + 1));
    huge.close();
    ui.calls.clear();
    ui.answerPath(path("huge.dat"));
    p.th_btn_zClick();
    EXPECT_EQ(ui.messages(), QStringList{"kom13"});
    QFile::remove(path("huge.dat"));
}

// Lines without the \x01 mark are taken verbatim, backslashes included. A note longer than the
// memo's typing limit is loaded whole, and one trailing empty line is accepted. Saving again
// writes identical lines.
TEST_F(ThermometerFileTest, AFileWrittenWithoutEscapesLoadsUnchangedAndSavesTheSameLines)
{
    fill();
    QStringList old = thermo::SettingsFileLines(p.CurrentSettings());
    // Notes as another program writes them, backslashes and all; a note longer than the memo takes stays whole.
    old[5] = "C:\\new\\notes \\\\ 2";
    old[13] = "see \\n " + QString(300, u'x');
    // A final empty line is allowed.
    ASSERT_TRUE(text::writeLines(path("old.dat"), old + QStringList{""}));
    ui.calls.clear();
    ui.answerPath(path("old.dat"));
    p.th_btn_zClick();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(p.th_mem_wz_uwag->toPlainText(), "C:\\new\\notes \\\\ 2");
    EXPECT_EQ(p.th_mem_kal_uwag->toPlainText(), old[13]);
    // Saved again, the same lines come out.
    ui.answerPath(path("again.dat"));
    ASSERT_TRUE(p.th_btn_doClick());
    EXPECT_EQ(text::readLines(path("again.dat")), old);
}

// Typed or pasted text goes through the key rules: "abc" is dropped whole, and "1,5" replaces the
// selection as 1.5. Text set directly is caught by the save, which names the field by its label
// (colon and spaces trimmed), adds the point number, and puts focus on the field. A character that
// cannot be encoded gets its own message.
TEST_F(ThermometerFileTest, ASaveIsCheckedAsALoadWouldBeAndTheRefusalNamesTheField)
{
    fill();
    p.th_lab_a->setText("A:");
    p.th_lab_w->setText("W");
    p.th_lab_t->setText(" T ");
    p.th_lab_u_idwz->setText("Identifier:");
    // Pasted text meets the key rules first: A and B take numbers only.
    p.th_edi_a->setText("1");
    p.th_edi_a->selectAll();
    p.th_edi_a->insert("abc"); // what a paste does
    EXPECT_EQ(p.th_edi_a->text(), "1");
    p.th_edi_a->insert("1,5");
    EXPECT_EQ(p.th_edi_a->text(), "1.5");
    // Text that came in otherwise is refused by the save, which names the field and goes to it.
    struct Case { QLineEdit* edit; const char* text; const char* message; };
    for (const Case& c : {Case{p.th_edi_a, "1..0169", "kom_th_pole A"}, Case{p.th_edi_w1, "abc", "kom_th_pole W 1"},
                          Case{p.th_edi_t2, "2-", "kom_th_pole T 2"},
                          Case{p.th_edi_id, "WZ\\u03A9", "kom_kodowanie \\u03A9. kom_pole_nazwa Identifier"}}) {
        const QString before = c.edit->text();
        c.edit->setText(QString::fromUtf8(c.text).replace("\\u03A9", QString(QChar(0x3A9))));
        ui.calls.clear();
        ui.fileDialogs.clear();
        EXPECT_FALSE(p.th_btn_doClick()) << c.text;
        EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(c.message).replace("\\u03A9", QString(QChar(0x3A9)))})
            << c.text;
        EXPECT_TRUE(ui.fileDialogs.empty()) << c.text; // refused before the dialog
        EXPECT_EQ(settings.focusWidget(), c.edit) << c.text;
        EXPECT_TRUE(session.UnsavedThermoSettings);
        c.edit->setText(before);
    }
    // The proposed name takes only a serial that is a safe part of a file name.
    EXPECT_EQ(thermo::SettingsFileName("../x", QDate(2024, 3, 5)), "__2024-03-05");
    EXPECT_EQ(thermo::SettingsFileName("Q00123", QDate(2024, 3, 5)), "_Q00123_2024-03-05");
}

// On-line, the instrument's serial and version stay, and kom_th_inny names the file's values.
TEST_F(ThermometerFileTest, OnLineTheInstrumentsSerialAndVersionStay)
{
    fill();
    QStringList lines = thermo::SettingsFileLines(p.CurrentSettings());
    lines[0] = "Q99999";
    lines[1] = "c";
    ASSERT_TRUE(text::writeLines(path("other.dat"), lines));
    ui.answerPath(path("other.dat"));
    p.th_btn_zClick();
    EXPECT_EQ(p.th_edi_sn->text(), "Q00123");
    EXPECT_EQ(p.th_edi_v->text(), "d");
    EXPECT_EQ(ui.messages(), QStringList{"kom_th_inny Q99999 c"});
}

// On-line, the recompute starts from the A = 1, B = 0 read from the thermometer, not from the
// file's 1.0169 and 0.1. Off-line there is no read, so it starts from the shown, loaded values, as
// thermo::Recompute does.
TEST_F(ThermometerFileTest, OnLineRecomputeFoldsIntoTheAAndBReadEvenAfterAFileLoadOffLineIntoTheShownOnes)
{
    thermometer();
    p.th_btn_odczyt->click();
    sched.advance(2000);
    ASSERT_EQ(p.th_edi_a->text(), "1"); // the thermometer holds A 1, B 0
    unlock();
    // Another thermometer's file, with its own A and B and the reference points.
    thermo::Settings other{"Q99999", "c", "WZ", "1/2024", QDate(2024, 1, 2), "", QDate(2024, 1, 3),
                           "1.0169", "0.1", "20", "80", "20.5", "79.5", ""};
    ASSERT_TRUE(text::writeLines(path("other.dat"), thermo::SettingsFileLines(other)));
    const auto load = [&] {
        ui.answerPath(path("other.dat"));
        p.th_btn_z->click();
        EXPECT_EQ(p.th_edi_a->text(), "1.0169"); // shown as the file has it
    };
    load();
    EXPECT_EQ(ui.messages(), QStringList{"kom_th_inny Q99999 c"});
    p.th_btn_przelicz->click();
    EXPECT_EQ(p.th_edi_a->text(), "1.01694918");   // 60/59 x 1
    EXPECT_EQ(p.th_edi_b->text(), "-0.847457647"); // 60/59 x 0 + d

    port.vanish();
    sched.advance(100);
    ASSERT_FALSE(link.online());
    load();
    p.th_btn_przelicz->click();
    const auto shown = thermo::Recompute(1.0169, 0.1, 20, 80, 20.5, 79.5);
    EXPECT_EQ(p.th_edi_a->text(), thermo::CoefficientText(shown->a));
    EXPECT_EQ(p.th_edi_b->text(), thermo::CoefficientText(shown->b));
}

// Edits mark yellow and raise the flag only when the edit is enabled. A coefficient typed by hand
// leaves a date the user chose. The key filters drop letters and turn a comma into a point, so
// "2x,5" becomes 2.5.
TEST_F(ThermometerTest, UserEditsMarkYellowAndRaiseTheUnsavedFlagAReadLeavesIt)
{
    p.th_edi_id->setText("WZ");
    EXPECT_EQ(colorOf(p.th_edi_id), clYellow);
    EXPECT_TRUE(session.UnsavedThermoSettings);
    // A locked edit is not marked.
    session.UnsavedThermoSettings = false;
    p.th_edi_w1->setText("20");
    EXPECT_EQ(colorOf(p.th_edi_w1), clBtnFace);
    EXPECT_FALSE(session.UnsavedThermoSettings);
    // A coefficient typed by hand stamps the calibration date, unless the user chose one.
    unlock();
    p.th_dtp_data_kal->setDate(QDate(2024, 1, 2));
    EXPECT_EQ(colorOf(p.th_dtp_data_kal), clYellow);
    typeKey(p.th_edi_a, '5');
    EXPECT_EQ(p.th_dtp_data_kal->date(), QDate(2024, 1, 2));
    // The point edits take numbers only, a comma as a point.
    p.th_edi_w1->clear();
    for (char c : std::string("2x,5"))
        typeKey(p.th_edi_w1, QChar(c));
    EXPECT_EQ(p.th_edi_w1->text(), "2.5");
    // A and B take numbers only too.
    p.th_edi_b->clear();
    for (char c : std::string("-0,x5"))
        typeKey(p.th_edi_b, QChar(c));
    EXPECT_EQ(p.th_edi_b->text(), "-0.5");

    // A read refills the serial, version, date, A and B only: the rest stays unsaved.
    p.th_btn_odczytClick();
    EXPECT_TRUE(session.UnsavedThermoSettings);
}


// ---- in the whole program

TEST(ThermometerInTheProgram, TheIdentificationReadsThePanelAndTheCloseButtonLocksCalibration)
{
    // With automatic search off, the watchdog's first tick, within 8 s of virtual time, identifies
    // the thermometer and reads the panel. The stored prec=1 rounds 23.46 to 23.5.
    ProgramHarness h;
    h.writeFile("morva.ini", "[conf]\nauto_port=False\n[th]\nprec=1\n");
    h.writeFile("installation.ini", "[access]\nThermoAccessCode=6152\nServiceCode1=" +
                                        InstallSettings::hashCode("s1", "qmbeoW") + "\n");
    h.create();
    InstrumentSim sim(InstrumentKind::Thermometer);
    sim.attach(*h.port);
    sim.model().thermo.temperature = 23.46;
    TfrmMain& m = h.main();
    m.show();
    h.sched.advance(8000); // the watchdog's first tick asks for the identification; the panel is read
    ThermometerPanel& p = *m.areas().thermometer;
    EXPECT_EQ(p.th_edi_sn->text(), "Q00123");
    EXPECT_EQ(p.th_edi_v->text(), "d");
    EXPECT_EQ(p.th_edi_a->text(), "1");
    EXPECT_EQ(p.th_mem_temp->toPlainText(), QString::fromUtf8("23.5 °C")); // polled, with the stored precision

    // The login shows the panel with the serial number editable (version "d"); its X locks calibration again.
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("qmbeoW"); });
    // A press at x = 220 on the status bar opens the service login. Button1, the settings panel's
    // X, unticks the edit box and locks calibration.
    m.stb_statusMouseDown(220);
    EXPECT_TRUE(control<QWidget>(m, "pan_t_ustawienia")->isVisible());
    EXPECT_TRUE(p.th_edi_sn->isEnabled());
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("6152"); });
    p.th_chb_edycja->click();
    EXPECT_TRUE(p.th_gb_kalibracja->isEnabled());
    control<QPushButton>(m, "Button1")->click();
    EXPECT_FALSE(p.th_chb_edycja->isChecked());
    EXPECT_FALSE(p.th_gb_kalibracja->isEnabled());
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
    sim.detach();
}

// The log replaces the code frame with eight asterisks, however long the code is, while the wire
// carries it unchanged. The three sends are the read, the write and its read-back, and the log
// must show exactly as many masked frames.
TEST(ThermometerInTheProgram, TheTrafficLogMasksTheAccessCodeThatGoesOutWhole)
{
    ProgramHarness h;
    h.writeFile("morva.ini", "[conf]\nauto_port=False\nserv=True\n");
    h.writeFile("installation.ini", "[access]\nThermoAccessCode=Kx93q7\nServiceCode1=" +
                                        InstallSettings::hashCode("s1", "qmbeoW") + "\n");
    h.create();
    InstrumentSim sim(InstrumentKind::Thermometer);
    sim.model().thermo.accessCode = "Kx93q7";
    sim.attach(*h.port);
    TfrmMain& m = h.main();
    m.show();
    h.sched.advance(8000); // the identification's read sends the code
    ThermometerPanel& p = *m.areas().thermometer;
    ASSERT_EQ(p.th_edi_a->text(), "1");
    // And the calibration write, which sends it first.
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("qmbeoW"); });
    m.stb_statusMouseDown(220);
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("Kx93q7"); });
    p.th_chb_edycja->click();
    p.th_edi_a->setText("1.01");
    p.th_btn_zapisz->click();
    h.sched.advance(3000);
    ASSERT_EQ(p.th_edi_a->text(), "1.00999999");

    // The read, the write and its read-back each send the code; the wire carries it as it is.
    const qsizetype onWire = h.port->written.count("\x02Kx93q7\r");
    EXPECT_EQ(onWire, 3);
    QDir serv(h.appDir + "serv");
    QString logs;
    for (const QString& name : serv.entryList({"2*.log"}, QDir::Files))
        logs += h.readFile("serv/" + name);
    EXPECT_FALSE(logs.contains("Kx93q7"));
    EXPECT_EQ(logs.count("\x02********\r"), onWire);
    EXPECT_TRUE(logs.contains("\"\x02r\r\"")) << "the other frames as they are";
    sim.detach();
}

// The off-line box enables and disables both the reading display and the precision box. A Down key
// moves the index by one only while the box is enabled.
TEST(ThermometerInTheProgram, TheOffLineBoxTakesTheReadingDisplayAndItsPrecisionBoxOffAndOn)
{
    ProgramHarness h;
    h.writeFile("morva.ini", "[conf]\nauto_port=False\n");
    h.start();
    TfrmMain& m = h.main();
    ThermometerPanel& p = *m.areas().thermometer;
    ASSERT_TRUE(control<CheckBox>(m, "chb_th_off")->isChecked()); // off-line from the start
    p.th_cob_precyzja->setCurrentIndex(1);
    // Off: the precision box takes no choice from the user (a key changes nothing).
    for (const bool offline : {true, false, true, false}) {
        SCOPED_TRACE(offline ? "off-line" : "on-line");
        if (control<CheckBox>(m, "chb_th_off")->isChecked() != offline)
            control<CheckBox>(m, "chb_th_off")->click();
        ASSERT_EQ(control<CheckBox>(m, "chb_th_off")->isChecked(), offline);
        EXPECT_EQ(p.th_mem_temp->isEnabled(), !offline);
        EXPECT_EQ(p.th_cob_precyzja->isEnabled(), !offline);
        const int before = p.th_cob_precyzja->currentIndex();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(p.th_cob_precyzja, &down);
        EXPECT_EQ(p.th_cob_precyzja->currentIndex(), offline ? before : before + 1);
    }
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
}

// Each memo holds at most 254 characters. At the limit, typed keys are refused wherever the cursor
// is, and the cursor stays. Deleting one character leaves room for one key at the cursor. A
// two-character paste that would exceed the limit is refused whole.
TEST(NotesInTheProgram, EveryNotesMemoRefusesWhatDoesNotFitAndKeepsTheCursor)
{
    ProgramHarness h;
    h.create();
    for (const char* name : {"th_mem_wz_uwag", "th_mem_kal_uwag", "mem_b1_sp_uwagi", "mem_b2_sp_uwagi",
                             "mem_b1_ka_uwagi", "mem_b2_ka_uwagi"}) {
        SCOPED_TRACE(name);
        auto* memo = h.main().findChild<QPlainTextEdit*>(name);
        ASSERT_NE(memo, nullptr);
        for (QWidget* w = memo; w; w = w->parentWidget())
            w->setEnabled(true); // keys reach an enabled memo only
        const QString full = QString(250, u'a') + "tail";
        memo->setPlainText(full);
        const auto cursorAt = [memo](int at) {
            QTextCursor c = memo->textCursor();
            c.setPosition(at);
            memo->setTextCursor(c);
        };
        // At the end and in the middle: the key is refused, text and cursor stay.
        for (const int at : {254, 10}) {
            cursorAt(at);
            typeKey(memo, 'x');
            typeKey(memo, 'y');
            EXPECT_EQ(memo->toPlainText(), full) << at;
            EXPECT_EQ(memo->textCursor().position(), at) << at;
        }
        // With room for one, one goes in where the cursor is, and the next key is refused.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        cursorAt(250);
        QCoreApplication::sendEvent(memo, &del); // "tail" becomes "ail"
        cursorAt(10);
        typeKey(memo, 'x');
        typeKey(memo, 'y');
        EXPECT_EQ(memo->toPlainText(), QString(10, u'a') + "x" + QString(240, u'a') + "ail");
        EXPECT_EQ(memo->textCursor().position(), 11);
        // A paste that does not fit is refused whole.
        memo->insertPlainText("zz");
        EXPECT_EQ(memo->toPlainText().size(), 254);
        EXPECT_EQ(memo->textCursor().position(), 11);
    }
}

// Each way of ending the service level must untick the edit box and lock the calibration group.
TEST(ThermometerInTheProgram, CalibrationLocksWhicheverWayTheServiceLevelEnds)
{
    ProgramHarness h;
    h.writeFile("installation.ini", "[access]\nThermoAccessCode=6152\nServiceCode1=" +
                                        InstallSettings::hashCode("s1", "qmbeoW") + "\n");
    h.create();
    TfrmMain& m = h.main();
    ThermometerPanel& p = *m.areas().thermometer;
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the thermometer panel's X", [&] { control<QPushButton>(m, "Button1")->click(); }},
        {"the block service panel's X", [&] { m.SpeedButton16Click(); }},
        {"a new login, cancelled", [&] {
             // Clearing the full level makes the status-bar press ask for the login again.
             // Cancelling that login leaves no service level on.
             m.session().ServiceLevelFull = false; // the login asks again
             h.ui.answer(mrCancel);
             m.stb_statusMouseDown(220);
         }},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        m.session().ServiceLevelFull = true;
        h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("6152"); });
        p.th_chb_edycja->click();
        ASSERT_TRUE(p.th_gb_kalibracja->isEnabled());
        leave();
        EXPECT_FALSE(m.session().serviceLevelOn());
        EXPECT_FALSE(p.th_chb_edycja->isChecked());
        EXPECT_FALSE(p.th_gb_kalibracja->isEnabled());
    }
}

// The unsaved non-coefficient edits survive the write and its read-back. FormCloseQuery then asks
// kom32 as the second dialog, after the code dialog, and No lets the window close.
TEST(ThermometerInTheProgram, TheCloseAsksAboutACalibrationRecordAfterItsWriteAndReadBack)
{
    ProgramHarness h;
    h.writeFile("morva.ini", "[conf]\nauto_port=False\n");
    h.writeFile("installation.ini", "[access]\nThermoAccessCode=6152\n");
    h.create();
    InstrumentSim sim(InstrumentKind::Thermometer);
    sim.attach(*h.port);
    TfrmMain& m = h.main();
    m.show();
    h.sched.advance(8000);
    ThermometerPanel& p = *m.areas().thermometer;
    ASSERT_EQ(p.th_edi_a->text(), "1");
    h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("6152"); });
    p.th_chb_edycja->click();
    p.th_edi_id->setText("WZ-7");
    p.th_edi_w1->setText("20");
    p.th_mem_kal_uwag->setPlainText("bath 3");
    p.th_edi_a->setText("1.01");
    p.th_btn_zapisz->click();
    h.sched.advance(3000);
    ASSERT_EQ(p.th_edi_a->text(), "1.00999999"); // written and read back
    EXPECT_TRUE(m.session().UnsavedThermoSettings);
    // The close asks; No lets it go.
    h.ui.answer(mrNo);
    EXPECT_TRUE(m.FormCloseQuery());
    ASSERT_EQ(h.ui.calls.size(), 2u) << h.ui.messages().join(" | ").toStdString();
    EXPECT_EQ(h.ui.calls[1].text, m.GetText(keys::kom32));
    sim.detach();
}

// The thermometer's certificate prints the panel as it shows it: read, or loaded from the file saved after a
// calibration, on-line or off-line, with or without an access code. Only A and B that are no numbers, or that a
// recompute gave and the thermometer was not given since, are refused.
TEST(ThermometerInTheProgram, TheCertificatePrintsThePanelAsShownReadOrLoaded)
{
    // Each case builds a fresh Rig, so the files, the simulator and the PDF folder start empty
    // every time.
    struct Rig {
        QTemporaryDir pdfs;
        ProgramHarness h;
        InstrumentSim sim{InstrumentKind::Thermometer};
        TfrmMain* m = nullptr;
        ThermometerPanel* p = nullptr;
        QString file;
    };
    const auto load = [](Rig& r) {
        r.h.ui.answerPath(r.file);
        r.p->th_btn_z->click();
    };
    const auto recompute = [](Rig& r) {
        r.h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("6152"); });
        r.p->th_chb_edycja->click();
        for (auto [e, v] : {std::pair{r.p->th_edi_w1, "20"}, {r.p->th_edi_w2, "80"}, {r.p->th_edi_t1, "20.5"},
                            {r.p->th_edi_t2, "79.5"}})
            e->setText(v);
        r.p->th_btn_przelicz->click();
        ASSERT_EQ(r.p->th_edi_a->text(), "1.01694918");
    };
    const auto offLine = [](Rig& r) {
        r.h.port->vanish();
        r.h.sched.advance(8000);
        ASSERT_FALSE(r.m->link().online());
    };
    struct Case {
        const char* what;
        const char* accessCode;
        std::function<void(Rig&)> act;
        // A null refusal means the certificate is expected to print. fields lists the label keys
        // the refusal must name.
        const TextKey* refusal; // none: printed
        QStringList fields = {};
    };
    const Case cases[] = {
        {"as read", "6152", [](Rig&) {}, nullptr},
        {"loaded on-line after the read", "6152", load, nullptr},
        {"loaded on-line, no access code", "", load, nullptr},
        {"loaded off-line", "6152", [&](Rig& r) { offLine(r); load(r); }, nullptr},
        {"recomputed, not written", "6152", recompute, &keys::ThermoABRecomputed, {"labWspA", "labWspB"}},
        {"recomputed and written", "6152",
         [&](Rig& r) {
             recompute(r);
             r.p->th_btn_zapisz->click();
             r.h.sched.advance(3000);
             ASSERT_EQ(r.p->th_edi_a->text(), "1.01694918"); // read back
         },
         nullptr},
        {"recomputed, then loaded", "6152", [&](Rig& r) { recompute(r); load(r); }, nullptr},
        {"A empty: read with no access code", "", [](Rig&) {}, &keys::PrintedNotANumber, {"labWspA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        // The environment variable redirects printing into the case's temporary folder. It is set
        // before the program is created and removed at the end of the case.
        qputenv("TEVRALUX_PRINT_TO_PDF", r.pdfs.path().toLocal8Bit());
        r.h.writeFile("morva.ini", "[conf]\nauto_port=False\n");
        r.h.writeFile("installation.ini", QString("[access]\nThermoAccessCode=") + c.accessCode +
                                              "\nServiceCode1=" + InstallSettings::hashCode("s1", "qmbeoW") + "\n");
        for (const char* t : {"th_user_report.rtf", "th_prod_report.rtf"})
            QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/") + t, r.h.appDir + t);
        // The file a laboratory saved after this thermometer's calibration.
        r.file = r.h.appDir + "_Q00123.dat";
        // The saved file carries the thermometer's serial, A and B, and empty reference points, so
        // a load prints as shown without refusal.
        ASSERT_TRUE(text::writeLines(r.file, thermo::SettingsFileLines({"Q00123", "d", "WZ-7", "12/2024",
                                                                        QDate(2024, 1, 2), "", QDate(2024, 2, 3),
                                                                        "1.0169", "0.1", "", "", "", "", ""})));
        r.h.create();
        r.sim.attach(*r.h.port);
        r.m = &r.h.main();
        r.m->show();
        r.h.sched.advance(8000); // identified, the panel read
        r.p = r.m->areas().thermometer.get();
        r.h.ui.answer(mrOk, [](const ScriptedUi::Call&, Form* f) { control<QLineEdit>(*f, "Edit1")->setText("qmbeoW"); });
        r.m->stb_statusMouseDown(220);
        ASSERT_TRUE(control<QWidget>(*r.m, "pan_t_ustawienia")->isVisible());
        c.act(r);
        ASSERT_TRUE(r.p->th_spb_raport->isVisible());
        r.h.ui.calls.clear();
        r.p->th_spb_raport->click();
        if (c.refusal) {
            QStringList names;
            for (const QString& f : c.fields)
                names << r.m->GetText("panThermoUstawienia", f).trimmed();
            // The refusal is one message: the key's text, then the trimmed field labels joined
            // with ", ". No PDF may be written.
            EXPECT_EQ(r.h.ui.messages(), QStringList{r.m->GetText(*c.refusal) + " " + names.join(", ")});
            EXPECT_EQ(QDir(r.pdfs.path()).entryList(QDir::Files), QStringList{});
        } else {
            EXPECT_EQ(r.h.ui.messages(), QStringList{});
            // A printed certificate is one PDF named after the serial.
            EXPECT_EQ(QDir(r.pdfs.path()).entryList(QDir::Files), QStringList{"Q00123.pdf"});
        }
        qunsetenv("TEVRALUX_PRINT_TO_PDF");
        r.sim.detach();
    }
}

} // namespace
