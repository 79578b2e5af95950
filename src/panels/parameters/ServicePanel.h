#pragma once
// The service panel (pan_v_serwis) of the full service level: the service temperature and time tables, the
// factory data, the buzzer, the factory calibration of both blocks, the standard identifiers and the error
// register, and the service send. It draws what the replies put into the Session's service data.
#include "core/language.h"
#include "panels/shared/announcements.h"
#include "panels/shared/numeric_keys.h"
#include "platform/controls.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class Link;
class Session;
struct InstrumentEvent;

namespace service {

constexpr int Rows = 16;

// One row of a service table as the compaction moves it: the value text (temperature or time), the fixed
// flag and, for temperatures, the measured texts of block 1 and block 2.
struct Row {
    QString value;
    bool fixed = false;
    std::array<QString, 2> measured{};
    bool operator==(const Row&) const = default;
};

// Fixed rows first, each group ordered by its values; both stable. A row with an empty value is never
// swapped, so it splits its group into parts ordered separately. Temperatures compare as whole numbers
// (std::invalid_argument for a text that is none, next to a non-empty one); times as text, so HH:MM orders
// by the clock and "cont" comes last.
void CompactRows(std::vector<Row>& rows, bool byNumber);

// A service time as the instrument takes it.
enum class TimeKind { Empty, Clock, Continuous, Invalid };
// Blank or "0": empty; HH:MM (minutes below 60, not 00:00): a clock time; exactly "cont": continuous.
TimeKind ClassifyTime(const QString& text);
// The four characters of a time on the wire: HHMM, "9960" for "cont", "0000" for an empty one; none for an
// invalid one.
std::optional<QString> EncodeTime(const QString& text);
// A measured value on the wire: ten times the number, rounded half to even; "0" for an empty text; none for
// a text that is no number.
std::optional<QString> EncodeTenths(const QString& text);
// A service temperature: whole degrees 1 to 999, digits only.
bool IsServiceTemperature(const QString& text);
bool HasControlCharacters(const QString& text);

// The serial number "+": three characters and a four-digit number, one up.
enum class SerialStep { Next, NotASerial, AtEnd };
struct NextSerialResult {
    SerialStep step;
    QString serial; // the next one for Next, the text unchanged otherwise
};
NextSerialResult NextSerial(const QString& serial);

// What the send writes, as the panel holds it before the compaction.
struct TableRow {
    bool inUse = false, fixed = false;
    QString value;
    std::array<QString, 2> measured{};
};
struct SendForm {
    QString serial;
    std::array<TableRow, Rows> temps{}, times{};
    std::array<QString, 2> a{}, b{}, linearId{}, factoryId{};
    bool twoBlocks = false;      // block 2 is written
    bool standardIds = false;    // the firmware keeps standard identifiers
    // Per row and block: the measured edit takes input (white); only those values are written.
    std::array<std::array<bool, 2>, Rows> measuredOpen{};
    QDate productionDate, serviceDate;
    std::array<QDate, 2> factoryCalibrationDate{}, linearCalibrationDate{};
    bool buzzerOn = false;
};

// Which field a refused send names, and why.
enum class FieldKind {
    Serial, Temperature, Time, Measured, CoefficientA, CoefficientB, LinearId, FactoryId,
    // fields no value rule refuses, named for the labels of their writes
    FactoryCalibrationDate, ProductionDate, Buzzer, LinearCalibrationDate, ServiceDate
};
enum class Fault {
    EmptyValue, NotWholeDegrees, NotATime, NotANumber, BadCoefficient, ControlCharacters,
    MoreThanTenths, TooWide, Uncarried
};
struct FieldFault {
    Fault fault;
    FieldKind field;
    int row = 0;   // 1..16 for the table fields
    int block = 0; // 1 or 2 for measured values, coefficients and identifiers
    QString chars = {}; // the characters the code page cannot carry (Uncarried)
    bool operator==(const FieldFault&) const = default;
};
// The first value the instrument could not take, in the order the send writes them; none when all can go.
std::optional<FieldFault> CheckSendForm(const SendForm& form);

} // namespace service

class ServicePanel : public QObject, public Announced {
    Q_OBJECT
public:
    // panel: pan_v_serwis. readAll: the parameter panels' read action (its read button runs it).
    ServicePanel(QWidget* panel, Session& session, Link& link, const LanguageHost& host,
                 std::function<void()> readAll);

    // ---- what the shell announces
    // An identified instrument opens block 2's calibration fields only when it has two blocks.
    void FamilyChosen(Family f, bool identified) override;
    // The empty error register's line is written again in the language in use.
    void LanguageChanged() override;

    // ---- routines of the tables
    // Both are called with 2, the number the tables' controls carry in their names.
    void CompactServiceTemperatures(int Block);
    void CompactServiceTimes(int Block);
    // Empties the measured column of a block (1 or 2); block 2 also empties both tables and its factory data.
    void ClearServiceTable(int Block);

    // The service send, inside the batch of the parameter actions; false when it refused before anything was
    // sent.
    bool Send();
    // What the user has typed and chosen on the panel, as the send, its checks and the data file take it; the
    // family and the firmware from the instrument.
    service::SendForm SendForm() const;
    // The values the send would refuse: the first is told, named and focused; true when none is.
    bool CheckSend();
    // Why the tables' service rows cannot be sent: the tables the instrument last answered in the user form,
    // which fill the settings entries only. Empty when the rows were read as service rows.
    QString UserFormRefusal() const;
    // A field as a refusal names it: its caption, the row (1..16) of a table field, the block (1, 2) of a
    // block's field.
    QString FieldName(service::FieldKind field, int row = 0, int block = 0) const;

    // ---- handlers
    // In-use box of a row of either table (chb_b2_us_tuN, chb_b2_us_cuN), found from its name.
    void chb_b1_us_tu1Click(QObject* Sender);
    // Fixed box of a temperature row: its measured edits follow it.
    void FixedBoxClick(int row);
    void SpeedButton4Click();  // serial number "+"
    void SpeedButton12Click(); // today
    void SpeedButton2Click();  // block 1's linear standard identifier to block 2
    void lab_us1_czasClick();  // re-reads the service data
    void btn_us2_odczrejblClick();
    void btn_us2_kasujClick();

    // ---- controls (named as in the form); index 0 is row 1
    std::array<CheckBox*, service::Rows> chb_b2_us_tu{}, chb_b2_us_ts{}, chb_b2_us_cu{}, chb_b2_us_cs{};
    std::array<QLineEdit*, service::Rows> edi_b2_us_t{}, edi_b1_us_z{}, edi_b2_us_z{}, edi_b2_us_c{};
    QLabel *lab_us2_temp = nullptr, *lab_us2_czas = nullptr, *lab_us1_z = nullptr, *lab_us2_z = nullptr;
    QGroupBox *grb_us2_danefabr = nullptr, *grb_us2_dzwieki = nullptr, *grb_us2_kalib = nullptr;
    QLabel *lab_us2_sn = nullptr, *lab_us2_v = nullptr, *lab_us2_dp = nullptr, *lab_us2_ds = nullptr;
    QLineEdit *edi_b2_us_sn = nullptr, *edi_b2_us_v = nullptr;
    QDateEdit *dtp_b2_us_dp = nullptr, *dtp_b2_us_ds = nullptr;
    QToolButton *SpeedButton17 = nullptr, *spbDzisiaj = nullptr, *SpeedButton2 = nullptr, *SpeedButton1 = nullptr;
    QLabel* lab_us2_buzzer = nullptr;
    QRadioButton *rbt_b2_us_buzer_wl = nullptr, *rbt_b2_us_buzer_wyl = nullptr;
    QLabel *lab_us2_call = nullptr, *lab_us2_a = nullptr, *lab_us2_b = nullptr, *lab_us2_datacall = nullptr,
           *lab_us2_idwz = nullptr, *lab_us2_calp = nullptr, *lab_us1_datacalp = nullptr, *lab_us2_idwzp = nullptr;
    std::array<QLineEdit*, 2> edi_us_a{}, edi_us_b{}, edi_us_idwz{}, edi_us_idwzp{}; // [0] block 1: edi_b1_us_a
    std::array<QDateEdit*, 2> dtp_us_data{}, dtp_us_d1{};                             // [0]: dtp_b1_us_data
    QLabel* lab_us2_rejbl = nullptr;
    QPlainTextEdit* mem_b2_us_err = nullptr;
    QPushButton *btn_us2_odczrejbl = nullptr, *btn_us2_kasuj = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Draws what a reply gave, from the Session.
    void Show(const InstrumentEvent& e);
    void ShowRow(int row, bool time);
    void build(QWidget* panel);
    void buildTables(QWidget* panel);
    void buildFactoryData(QWidget* panel);
    void buildCalibration(QWidget* panel);
    // The four standard identifiers take input only where the firmware keeps them.
    void ShowIdInput();
    // The measured edits of a temperature row take their state from its in-use and fixed boxes.
    void SetMeasuredState(int row);
    // Rows of a table as the compaction reads and writes them.
    std::vector<service::Row> GatherRows(bool time) const;
    void WriteRows(const std::vector<service::Row>& rows, bool time);
    bool twoBlocks() const;
    // The edit a refused send names.
    QWidget* FieldControl(const service::FieldFault& f) const;
    QString FieldName(const service::FieldFault& f) const;
    // " (Block 1)" after a block's field; nothing for block 0.
    QString BlockSuffix(int block) const;
    // A refused paste into the field names it as a refused send would.
    PasteRefusal pasteRefusal(service::FieldKind field, int row = 0, int block = 0) const;
    void message(const TextKey& k, const QString& tail = {}) const;

    Session& session_;
    Link& link_;
    const LanguageHost& host_;
    std::function<void()> readAll_;
};
