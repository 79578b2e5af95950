#pragma once
// The thermometer panel: the reading display beside the thermometer's chart, and the settings and
// calibration panel shown under a service level (factory data, reference standard, calibration with the
// recompute of A and B, the settings file, the audit of every unlock in serwis.log). It draws the thermometer's
// replies from the model and gives each reading to the thermometer curve, whose chart it is.
#include "core/language.h"
#include "instrument/thermometer_replies.h"
#include "link/batch.h"
#include "panels/shared/action_checks.h"
#include "panels/shared/announcements.h"
#include "panels/shared/curve_displays.h"
#include "panels/shared/thermo_curve.h"
#include "platform/controls.h"
#include "platform/ui.h"

#include <QChar>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>

class Link;
class Session;
struct InstrumentEvent;
class TfrmPass;

namespace thermo {

// The reading as the display shows it: fixed decimals by the precision item's index (2 with none chosen).
QString ReadingText(double value, int precisionIndex);
// A coefficient with enough significant digits to come back as the same single-precision number.
QString CoefficientText(double value);

// The reference points give the line W = c x T + d, folded into the coefficients, which come out as the
// thermometer stores them (single precision). None when the slope c is more than MaxSlopeOffset away from 1
// or a result is not finite (T1 equal or nearly equal to T2).
constexpr double MaxSlopeOffset = 0.5;
struct Coefficients {
    double a = 0, b = 0;
};
std::optional<Coefficients> Recompute(double a, double b, double w1, double w2, double t1, double t2);

// The settings file keeps one line per field. A note with line breaks is written after the mark, which no
// line of a note typed into a memo holds, with its line breaks as "\n" and the backslash itself as "\\";
// a line without the mark is the note as it stands, so files written without escapes load unchanged.
inline const QString EscapedNoteMark = QStringLiteral("\x01");
QString EscapeNote(const QString& note);
QString UnescapeNote(const QString& line);

// What the settings panel holds, as the settings file keeps it.
struct Settings {
    QString serial, version, standardId, certificate;
    QDate standardDate;
    QString standardNotes;
    QDate calibrationDate;
    QString a, b, w1, w2, t1, t2;
    QString calibrationNotes;
};
// The 14 lines of a settings file.
QStringList SettingsFileLines(const Settings& s);
// The first of the lines (0-based) a load would refuse: a date that is none, A, B or a point neither a
// number nor empty; none when every line reads.
std::optional<int> BadSettingsLine(const QStringList& lines);
// The settings of a file's lines: exactly 14 (a final empty line allowed), A, B and the points numbers
// or empty, both dates valid; none otherwise.
std::optional<Settings> ParseSettingsFile(const QStringList& lines);
// The proposed name of a settings file: "_", serial number, "_", the day's date; a serial that is no safe
// part of a file name is left out.
QString SettingsFileName(const QString& serial, const QDate& today);
// The filter of the settings file dialogs.
QString SettingsFileFilter(const QString& description);

// One line of serwis.log: the moment (the time left out at exactly midnight) and what the attempt gave.
enum class UnlockOutcome { Calibration, WrongPassword, Cancel };
QString AuditLine(const QDateTime& when, UnlockOutcome outcome);

} // namespace thermo

class ThermometerPanel : public QObject, public Announced, public ThermoDisplay {
    Q_OBJECT
public:
    // settings: the container of the settings panel (pan_t_ustawienia); process: the reading's panel
    // (pan_t_proces). passDialog gives the service-code dialog, which is made after the main window.
    ThermometerPanel(QWidget* settings, QWidget* process, Session& session, Link& link, ThermoCurve& curve,
                     const LanguageHost& host, std::function<TfrmPass&()> passDialog);

    // ---- calls of the shell and of the other areas
    // The reading display and its precision box, off while the thermometer is off-line.
    void SetReadingDisplayEnabled(bool on) override;
    int PrecisionIndex() const { return th_cob_precyzja->currentIndex(); }
    void SetPrecisionIndex(int index);
    // The login shows the settings panel: the serial number is editable only under the full level and for
    // a firmware version after "c" (that write carries the serial number).
    void ShowUnderServiceLevel(bool full);
    // The service level ended: calibration editing locks, so the next login has to unlock it again.
    void ServiceLevelEnded() override;
    // What the panel holds now.
    thermo::Settings CurrentSettings() const;

    // The read of the panel from the thermometer (also run by the identification and after a write).
    void ReadFromThermometer();

    // ---- handlers
    // The Read button: the read, and why A and B stay empty when no access code is set up.
    void th_btn_odczytClick();
    void th_chb_edycjaClick();
    void th_btn_fabryczneClick();
    void th_btn_wyczyscClick();
    // Saves the panel as a settings file; true when it was written (false when cancelled or failed).
    bool th_btn_doClick() override;
    void th_btn_zClick();
    void th_btn_zapiszClick();
    void th_btn_przeliczClick();
    void th_edi_idChange(QWidget* sender);

    // ---- controls (named as in the form)
    QPlainTextEdit* th_mem_temp = nullptr;
    QComboBox* th_cob_precyzja = nullptr;
    QGroupBox *th_grb_u_danefabr = nullptr, *th_gb_u_wzorzec = nullptr, *th_gb_kalibracja = nullptr;
    QLabel *th_lab_u_sn = nullptr, *th_lab_u_v = nullptr, *th_lab_u_idwz = nullptr, *th_lab_u_nrsw = nullptr,
           *th_lab_u_dw = nullptr, *th_lab_u_wz_Uwagi = nullptr, *th_lab_dk = nullptr, *th_lab_a = nullptr,
           *th_lab_b = nullptr, *th_lab_w = nullptr, *th_lab_t = nullptr, *th_lab_kal_uwagi = nullptr;
    QLineEdit *th_edi_sn = nullptr, *th_edi_v = nullptr, *th_edi_id = nullptr, *th_edi_sw = nullptr;
    QDateEdit *th_dtp_dw = nullptr, *th_dtp_data_kal = nullptr;
    QPlainTextEdit *th_mem_wz_uwag = nullptr, *th_mem_kal_uwag = nullptr;
    QLineEdit *th_edi_a = nullptr, *th_edi_b = nullptr, *th_edi_w1 = nullptr, *th_edi_w2 = nullptr,
              *th_edi_t1 = nullptr, *th_edi_t2 = nullptr;
    CheckBox* th_chb_edycja = nullptr;
    QPushButton *th_btn_odczyt = nullptr, *th_btn_zapisz = nullptr, *th_btn_do = nullptr, *th_btn_z = nullptr,
                *th_btn_fabryczne = nullptr, *th_btn_przelicz = nullptr, *th_btn_wyczysc = nullptr;
    QToolButton* th_spb_raport = nullptr; // the thermometer report: wired by the reports

    // What the thermometer's certificate prints, for the checks before it: every field of the panel, A and B
    // as numbers, and whether they come from a recompute not written since.
    checks::ActionForm CertificateForm() const;

private:
    // Draws what a thermometer reply gave, from the model; a reading also goes to the curve.
    void Show(const InstrumentEvent& e);
    void buildSettings(QWidget* settings);
    void buildReading(QWidget* process);
    void SetCalibrationEditing(bool on);
    // The calibration date becomes now, unless the user chose one (yellow).
    void StampCalibrationDate();
    void ShowSettings(const thermo::Settings& s, bool takeSerialAndVersion);
    FileDialogRequest SettingsFileDialog() const;
    // The control of a settings-file line (0-based) and its name as the panel's labels give it.
    QWidget* FieldOfLine(int line) const;
    QString FieldName(int line) const;
    QString text(const TextKey& k) const;
    void message(const TextKey& k, const QString& tail = {}) const;
    // Code filling the controls: no change marking, no unsaved flag; the filler sets the colours.
    struct Filling;
    // The write and the factory reset: the access code in a batch of its own, then (once the thermometer
    // answered "Service mode.") the step in another, then the read-back in a third; each builds on the
    // outcome of the one before, and a failed one is told in one box with the step that did not complete.
    enum class Unlocked { Write, FactoryReset };
    bool SendAccessCodeThen(Unlocked next);
    void AccessCodeEnded(BatchOutcome o, Unlocked next);
    void UnlockedStepEnded(BatchOutcome o, Unlocked step);
    void ReadBack();
    void tellNotDone(const QString& why, const TextKey& step) const;

    Session& session_;
    Link& link_;
    ThermoCurve& curve_;
    const LanguageHost& host_;
    std::function<TfrmPass&()> passDialog_;
    int filling_ = 0;
    bool stepSent_ = false;    // the write or the factory reset went out
    bool abRecomputed_ = false; // A and B shown came from a recompute, not since written, read or loaded
    struct PendingWrite {
        QString serial;
        QChar version;
        double a = 0, b = 0;
        QDate date;
        std::array<QString, 4> points; // W1, W2, T1, T2 as they stood at the write
    } pending_;
};
