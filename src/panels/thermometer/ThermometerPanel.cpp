#include "panels/thermometer/ThermometerPanel.h"
#include "core/utils.h"
#include "link/link.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/shared/field_rules.h"
#include "panels/shared/numeric_keys.h"
#include "panels/shared/typed_dates.h"
#include "panels/shared/session.h"
#include "panels/thermometer/thermometer_internal.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "platform/ui.h"


// The panel's form, its reply lines and the unlock of calibration editing. The settings file is in
// ThermometerPanel_file.cpp, the calibration write and recompute in ThermometerPanel_calibration.cpp.

// ---------------------------------------------------------------------------------------------------------
// Rules

namespace thermo {

QString ReadingText(double value, int precisionIndex)
{
    const int decimals = precisionIndex < 0 ? 2 : precisionIndex;
    return fmt::floatToStrF(value, decimals).replace(',', '.') + QStringLiteral(" °C");
}

QString CoefficientText(double value)
{
    // Nine significant digits bring every single-precision number back unchanged; the exponent stays.
    return QString::number(value, 'g', 9);
}

QString AuditLine(const QDateTime& when, UnlockOutcome outcome)
{
    QString stamp = fmt::dateToStr(when.date());
    if (when.time() != QTime(0, 0))
        stamp += " " + fmt::timeToStr(when.time());
    switch (outcome) {
    case UnlockOutcome::Calibration: return stamp + " Calibration";
    case UnlockOutcome::WrongPassword: return stamp + " Wrong password";
    case UnlockOutcome::Cancel: break;
    }
    return stamp + " Cancel";
}

} // namespace thermo

// ---------------------------------------------------------------------------------------------------------
// The panel

namespace {

QLabel* label(QWidget* parent, const char* name, int x, int y, int w = 110)
{
    return makeControl<QLabel>(parent, name, x, y, w, 20);
}

QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w = 120)
{
    return makeControl<QLineEdit>(parent, name, x, y, w, 22);
}

QPlainTextEdit* memo(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    return makeControl<QPlainTextEdit>(parent, name, x, y, w, h);
}

} // namespace
ThermometerPanel::ThermometerPanel(QWidget* settings, QWidget* process, Session& session, Link& link,
                                   ThermoCurve& curve, const LanguageHost& host,
                                   std::function<TfrmPass&()> passDialog)
    : session_(session), link_(link), curve_(curve), host_(host),
      passDialog_(std::move(passDialog))
{
    setObjectName("ThermometerPanel");
    buildReading(process);
    buildSettings(settings);
    session_.subscribe([this](const InstrumentEvent& e) { Show(e); });
}

void ThermometerPanel::buildReading(QWidget* process)
{
    th_cob_precyzja = makeControl<QComboBox>(process, "th_cob_precyzja", 8, 8, 100, 24);
    th_cob_precyzja->addItems({"0", "0.0", "0.00", "0.000"}); // the item's index is the number of decimals
    th_mem_temp = makeControl<QPlainTextEdit>(process, "th_mem_temp", 230, 2, 170, 30);
    th_mem_temp->setReadOnly(true);
    th_mem_temp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont big = th_mem_temp->font();
    big.setPointSize(12);
    big.setBold(true);
    th_mem_temp->setFont(big);
}

void ThermometerPanel::buildSettings(QWidget* s)
{
    // A refusal (a paste, a date that does not exist) names the field as a refused save does, by its line of
    // the settings file.
    const auto named = [this](int line) { return PasteRefusal{host_, [this, line] { return FieldName(line); }}; };
    // Factory data
    th_grb_u_danefabr = makeControl<QGroupBox>(s, "th_grb_u_danefabr", 8, 8, 370, 80);
    th_lab_u_sn = label(th_grb_u_danefabr, "th_lab_u_sn", 10, 22);
    th_edi_sn = edit(th_grb_u_danefabr, "th_edi_sn", 130, 20);
    th_lab_u_v = label(th_grb_u_danefabr, "th_lab_u_v", 10, 50);
    th_edi_v = edit(th_grb_u_danefabr, "th_edi_v", 130, 48, 40);

    // Reference standard
    th_gb_u_wzorzec = makeControl<QGroupBox>(s, "th_gb_u_wzorzec", 8, 96, 370, 290);
    th_lab_u_idwz = label(th_gb_u_wzorzec, "th_lab_u_idwz", 10, 22);
    th_edi_id = edit(th_gb_u_wzorzec, "th_edi_id", 130, 20, 220);
    th_lab_u_nrsw = label(th_gb_u_wzorzec, "th_lab_u_nrsw", 10, 50);
    th_edi_sw = edit(th_gb_u_wzorzec, "th_edi_sw", 130, 48, 220);
    th_lab_u_dw = label(th_gb_u_wzorzec, "th_lab_u_dw", 10, 78);
    th_dtp_dw = MakeDatePicker(th_gb_u_wzorzec, "th_dtp_dw", 130, 76, 120, named(4));
    th_lab_u_wz_Uwagi = label(th_gb_u_wzorzec, "th_lab_u_wz_Uwagi", 10, 106);
    th_mem_wz_uwag = memo(th_gb_u_wzorzec, "th_mem_wz_uwag", 10, 128, 350, 150);

    // Calibration, locked until the access code is typed
    th_chb_edycja = makeControl<CheckBox>(s, "th_chb_edycja", 390, 8, 200, 20);
    th_gb_kalibracja = makeControl<QGroupBox>(s, "th_gb_kalibracja", 390, 32, 400, 354);
    th_lab_dk = label(th_gb_kalibracja, "th_lab_dk", 10, 22);
    th_dtp_data_kal = MakeDatePicker(th_gb_kalibracja, "th_dtp_data_kal", 130, 20, 120, named(6));
    th_lab_a = label(th_gb_kalibracja, "th_lab_a", 10, 50);
    th_edi_a = edit(th_gb_kalibracja, "th_edi_a", 130, 48);
    th_lab_b = label(th_gb_kalibracja, "th_lab_b", 10, 78);
    th_edi_b = edit(th_gb_kalibracja, "th_edi_b", 130, 76);
    th_btn_fabryczne = makeControl<QPushButton>(th_gb_kalibracja, "th_btn_fabryczne", 258, 18, 136, 25);
    th_lab_w = label(th_gb_kalibracja, "th_lab_w", 10, 110, 80);
    th_edi_w1 = edit(th_gb_kalibracja, "th_edi_w1", 10, 132, 80);
    th_edi_w2 = edit(th_gb_kalibracja, "th_edi_w2", 10, 160, 80);
    th_lab_t = label(th_gb_kalibracja, "th_lab_t", 100, 110, 80);
    th_edi_t1 = edit(th_gb_kalibracja, "th_edi_t1", 100, 132, 80);
    th_edi_t2 = edit(th_gb_kalibracja, "th_edi_t2", 100, 160, 80);
    th_btn_przelicz = makeControl<QPushButton>(th_gb_kalibracja, "th_btn_przelicz", 200, 132, 100, 25);
    th_btn_wyczysc = makeControl<QPushButton>(th_gb_kalibracja, "th_btn_wyczysc", 200, 160, 100, 25);
    th_lab_kal_uwagi = label(th_gb_kalibracja, "th_lab_kal_uwagi", 10, 192);
    th_mem_kal_uwag = memo(th_gb_kalibracja, "th_mem_kal_uwag", 10, 214, 350, 130);

    // Actions
    th_btn_odczyt = makeControl<QPushButton>(s, "th_btn_odczyt", 8, 400, 110, 25);
    th_btn_zapisz = makeControl<QPushButton>(s, "th_btn_zapisz", 126, 400, 150, 25);
    th_btn_do = makeControl<QPushButton>(s, "th_btn_do", 284, 400, 90, 25);
    th_btn_z = makeControl<QPushButton>(s, "th_btn_z", 382, 400, 90, 25);
    th_spb_raport = makeControl<QToolButton>(s, "th_spb_raport", 480, 400, 90, 25);

    connect(th_btn_odczyt, &QPushButton::clicked, this, [this] { th_btn_odczytClick(); });
    connect(th_btn_zapisz, &QPushButton::clicked, this, [this] { th_btn_zapiszClick(); });
    connect(th_btn_do, &QPushButton::clicked, this, [this] { th_btn_doClick(); });
    connect(th_btn_z, &QPushButton::clicked, this, [this] { th_btn_zClick(); });
    connect(th_btn_fabryczne, &QPushButton::clicked, this, [this] { th_btn_fabryczneClick(); });
    connect(th_btn_przelicz, &QPushButton::clicked, this, [this] { th_btn_przeliczClick(); });
    connect(th_btn_wyczysc, &QPushButton::clicked, this, [this] { th_btn_wyczyscClick(); });
    th_chb_edycja->OnClick = [this] { th_chb_edycjaClick(); };

    // Change marking of the 13 fields
    for (QLineEdit* e : {th_edi_sn, th_edi_id, th_edi_sw, th_edi_a, th_edi_b, th_edi_w1, th_edi_t1, th_edi_w2,
                         th_edi_t2})
        connect(e, &QLineEdit::textChanged, this, [this, e] { th_edi_idChange(e); });
    for (QDateEdit* d : {th_dtp_dw, th_dtp_data_kal})
        connect(d, &QDateEdit::dateChanged, this, [this, d] { th_edi_idChange(d); });
    for (QPlainTextEdit* m : {th_mem_wz_uwag, th_mem_kal_uwag})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { th_edi_idChange(m); });
    // A coefficient typed by hand is a new calibration: it gets today's date unless one was chosen.
    for (QLineEdit* e : {th_edi_a, th_edi_b})
        connect(e, &QLineEdit::textEdited, this, [this] { StampCalibrationDate(); });
    // The coefficients and the point edits take numbers only, a comma becoming a point; the serial number
    // takes what the long calibration write carries.
    for (int line = 7; line <= 12; ++line) // A, B, W1, W2, T1, T2
        InstallNumericKeys(static_cast<QLineEdit*>(FieldOfLine(line)), named(line));
    LimitWidth(th_edi_sn, fieldrules::ThermoSerialWidth, named(0));
    for (int line : {5, 13}) // the notes, as the file and the report expect
        LimitNoteLength(static_cast<QPlainTextEdit*>(FieldOfLine(line)), fieldrules::NoteLimit, named(line));

    // Start state: calibration locked, factory data read-only.
    {
        Filling f(*this);
        SetCalibrationEditing(false);
    }
    for (QLineEdit* e : {th_edi_sn, th_edi_v}) {
        e->setEnabled(false);
        setColor(e, clBtnFace);
    }
}

QString ThermometerPanel::text(const TextKey& k) const { return host_.GetText(k.section, k.key); }

void ThermometerPanel::message(const TextKey& k, const QString& tail) const
{
    UiServices::current().showMessage(text(k) + tail);
}

// ---- calls of the shell

void ThermometerPanel::SetReadingDisplayEnabled(bool on)
{
    th_mem_temp->setEnabled(on);
    th_cob_precyzja->setEnabled(on);
}

void ThermometerPanel::SetPrecisionIndex(int index)
{
    th_cob_precyzja->setCurrentIndex(index >= 0 && index < th_cob_precyzja->count() ? index : -1);
}

void ThermometerPanel::ShowUnderServiceLevel(bool full)
{
    const bool editable = full && th_edi_v->text() > QLatin1String("c");
    setColor(th_edi_sn, editable ? clWindow : clBtnFace);
    th_edi_sn->setEnabled(editable);
}

void ThermometerPanel::ServiceLevelEnded() { th_chb_edycja->setChecked(false); }

// ---- replies

void ThermometerPanel::Show(const InstrumentEvent& e)
{
    const Instrument::Thermometer& th = session_.thermometer();
    switch (e.kind) {
    case InstrumentEvent::ThermoReading:
        th_mem_temp->setPlainText(thermo::ReadingText(th.reading, th_cob_precyzja->currentIndex()));
        if (session_.curve(Curve::Th).Offline && !session_.ServiceLevelFull)
            return;
        curve_.ReadingSample(th.reading);
        break;
    case InstrumentEvent::ThermoCalibrationDate: {
        Filling f(*this);
        th_dtp_data_kal->setDate(th.calibrationDate);
        setColor(th_dtp_data_kal, clWindow);
        break;
    }
    case InstrumentEvent::ThermoSerial: {
        Filling f(*this);
        if (colorOf(th_edi_a) == clYellow)
            setColor(th_edi_a, clWindow);
        if (th.version.isEmpty()) { // an empty reply
            th_edi_sn->clear();
            return;
        }
        th_edi_sn->setText(th.serial);
        if (colorOf(th_edi_sn) == clYellow)
            setColor(th_edi_sn, clWindow);
        th_edi_v->setText(th.version);
        break;
    }
    case InstrumentEvent::ThermoCoefficients: {
        const auto& ab = session_.thermoCalibration().readAB;
        if (!ab)
            return;
        Filling f(*this);
        th_edi_a->setText(thermo::CoefficientText(ab->first));
        th_edi_b->setText(thermo::CoefficientText(ab->second));
        setColor(th_edi_a, clWindow);
        setColor(th_edi_b, clWindow);
        break;
    }
    default: break;
    }
}

// ---- handlers

void ThermometerPanel::th_btn_odczytClick()
{
    ReadBack();
    // Without the access code the thermometer keeps A and B to itself: say why they stay empty.
    if (session_.install.ThermoAccessCode.isEmpty())
        message(keys::ThermoReadWithoutCode);
}

void ThermometerPanel::ReadFromThermometer()
{
    {
        Filling f(*this);
        th_edi_sn->clear();
        th_edi_v->clear();
        th_edi_a->clear();
        th_edi_b->clear();
        th_dtp_data_kal->setDate(fmt::NullDate());
    }
    // A read refills only the serial, version, date, A and B: the flag stays for the standard, the points
    // and the notes, which only a save or a load replaces.
    session_.ForgetThermoCoefficients();
    abRecomputed_ = false;
    session_.ThermoReadStarts();
    link_.RequestThermoD();
    link_.RequestThermoHash();
    if (session_.install.ThermoAccessCode.isEmpty())
        return; // no code to send: A and B would only be refused
    link_.SendAccessCode(session_.install.ThermoAccessCode);
    session_.ThermoReadCodeSent();
    link_.RequestThermoT();
}

void ThermometerPanel::SetCalibrationEditing(bool on)
{
    th_gb_kalibracja->setEnabled(on);
    th_btn_zapisz->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{th_lab_dk, th_lab_a, th_lab_b, th_lab_w, th_lab_t,
                                                       th_lab_kal_uwagi, th_btn_fabryczne, th_btn_przelicz,
                                                       th_btn_wyczysc})
        w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{th_dtp_data_kal, th_edi_a, th_edi_b, th_edi_w1, th_edi_t1,
                                                       th_edi_w2, th_edi_t2, th_mem_kal_uwag}) {
        w->setEnabled(on);
        setColor(w, on ? clWindow : clBtnFace);
    }
}

void ThermometerPanel::th_chb_edycjaClick()
{
    if (!th_chb_edycja->isChecked()) {
        SetCalibrationEditing(false);
        return;
    }
    const QString& code = session_.install.ThermoAccessCode;
    if (code.isEmpty()) {
        // Nothing to compare with, so nothing is asked and nothing attempted: no line in the log.
        message(keys::ThermoCodeNotSet);
        th_chb_edycja->setChecked(false);
        return;
    }
    const std::optional<QString> asked = passDialog_().Ask();
    thermo::UnlockOutcome outcome = thermo::UnlockOutcome::Cancel;
    if (asked)
        outcome = *asked == code ? thermo::UnlockOutcome::Calibration : thermo::UnlockOutcome::WrongPassword;
    // The log only grows, one line per attempt; what was typed never goes into it.
    AppendToFile(host_.appDir() + "serwis.log",
                 thermo::AuditLine(Scheduler::current().wallNow(), outcome) + "\r\n");
    if (outcome == thermo::UnlockOutcome::Calibration) {
        SetCalibrationEditing(true);
        return;
    }
    th_chb_edycja->setChecked(false); // locks again
}
void ThermometerPanel::th_edi_idChange(QWidget* sender)
{
    if (filling_)
        return;
    if (qobject_cast<QLineEdit*>(sender) && colorOf(sender) == clBtnFace)
        return;
    setColor(sender, clYellow);
    session_.UnsavedThermoSettings = true;
}
