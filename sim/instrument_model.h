#pragma once
// What one instrument keeps and how it answers a request, without any transport:
// a request body (the bytes between STX and CR) goes in, the reply bytes come out.
// Time comes in from outside (monotonic ms), so the model runs on virtual time in tests.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

enum class InstrumentKind {
    FirstFamily,  // "rk": one heating block
    SecondFamily, // "r7": two heating blocks
    Thermometer,  // "th"
};

class InstrumentModel {
public:
    static constexpr int Rows = 16;
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;
    static constexpr char CR = 0x0D;
    static constexpr char LF = 0x0A;
    static constexpr char Degree = char(0xF8); // the thermometer's degree sign

    enum class TableForm {
        Long,  // every row: value, "u"/"n", "s"/"m" (the service view)
        Short, // rows in use only: value, "s"/"m"
    };

    // Temperature table row: whole degrees, 0 = no entry.
    struct TempRow {
        int value = 0;
        bool inUse = false;
        bool fixed = false;
    };
    // Time table row: hours and minutes; 00:00 = no entry, 99:60 = continuous.
    struct TimeRow {
        int hours = 0;
        int minutes = 0;
        bool inUse = false;
        bool fixed = false;
        bool continuous() const { return hours == 99 && minutes == 60; }
        int totalMinutes() const { return hours * 60 + minutes; }
    };
    // Test or user-calibration point: tenths of a degree (0 = none), date (null = none).
    struct Point {
        int value = 0;
        QDate date;
    };
    struct Block {
        int state = 0; // 0 idle, 1 heating to the set point, 2 holding, 3 ended
        int error = 0;
        int tempCode = 0; // rows of the chosen set temperature and set time
        int timeCode = 0;
        double actual = 22.0;
        std::int64_t holdStartMs = 0;
        QString coefA = "1.000";
        QString coefB = "0.00";
        QDate linearCalDate;
        QDate factoryCalDate;
        std::array<QString, 4> standardIds; // linear, factory, user calibration, test
        std::array<Point, Rows> test;
        std::array<Point, Rows> userCal;
        std::array<int, Rows> measured{}; // calibration points, tenths
    };
    struct Thermo {
        double temperature = 23.45; // what the sensor sees; the reading is a * temperature + b
        int decimals = 2;
        double a = 1.0;
        double b = 0.0;
        double factoryA = 1.0;
        double factoryB = 0.0;
        QDate calDate;
        QString serial = "Q00123";
        char version = 'd';
        QString accessCode = "6152";
        bool serviceMode = false;
        // The sensor's temperature wanders a little every second, the same way on every run.
        double driftPerSecond = 0.003; // largest step in a second; 0 holds it still
        std::uint32_t driftSeed = 4711;
    };

    explicit InstrumentModel(InstrumentKind kind);

    InstrumentKind kind() const { return kind_; }
    int blockCount() const;
    // The word the instrument identifies itself with: "rk", "r7" or "th".
    QByteArray identificationWord() const;

    // The reply to one request body, at monotonic time nowMs; empty when the instrument says nothing.
    // Writes change the model.
    QByteArray answer(const QByteArray& body, std::int64_t nowMs);

    // Moves block temperatures and process clocks on to nowMs (earlier times are ignored).
    void advanceTo(std::int64_t nowMs);

    // A process started as the instrument's own keys start it: block 1 or 2, the rows of the set temperature
    // and the set time. Empty when it started (or already ran just so); otherwise why not.
    QString startFromKeys(int block, int tempCode, int timeCode);

    // An error shows on the block (1 or 2), stops its process and is entered in the register; 0 clears it.
    void setBlockError(int block, int code);

    // Firmware from 2.181 on keeps standard identifiers ("2181" on the wire is version 2.181).
    bool hasStandardIds() const;

    // Set temperature and minutes of the block's chosen rows.
    int setTemperature(int block) const;
    // Remaining process clock as the status shows it ("hh.mm").
    QString processClock(int block) const;

    // The instrument's memory; tests read and change it directly.
    QString serial = "T240001"; // 7 characters, as the serial write requires
    QString firmware = "2181"; // as the service data shows it: no point after the first digit
    QDate productionDate{2024, 1, 15};
    QDate serviceDate{2024, 3, 1};
    std::array<TempRow, Rows> temps;
    std::array<TimeRow, Rows> times;
    std::array<Block, 2> blocks;
    bool buzzer = true;
    int mains = 230;
    QList<int> errorRegister; // newest first, at most 8; codes 1..99
    Thermo thermo;
    TableForm tableForm = TableForm::Long;

    double ambient = 22.0;
    double heatRate = 0.2; // degrees per second toward a higher set point
    double coolRate = 0.05; // degrees per second down (set point or ambient)

    // Reply framing, shared with the transport's fault bytes.
    static QByteArray blockReply(const QStringList& lines);
    static QByteArray thermoLine(const QByteArray& text);
    // The temperature table's lines as a read gives them (a fault can damage one of them).
    QStringList temperatureLines() const;

private:
    enum class Ack { Ok, Er, Nd };

    QByteArray blockAnswer(const QString& body);
    QByteArray readAnswer(QChar letter) const;
    Ack applyWrite(QChar letter, const QString& args);
    QByteArray thermoAnswer(const QString& body);

    QStringList serviceLines() const;
    QStringList standardIdLines() const;
    QStringList timeLines() const;
    QStringList statusLines() const;
    QStringList pointLines(bool test) const;
    QStringList calibrationLines() const;
    QStringList errorRegisterLines() const;
    QString thermoReading() const;

    bool programmeRow(int row) const { return temps[row].inUse && temps[row].value != 0; }
    void stepBlock(Block& b, std::int64_t fromMs, std::int64_t toMs);
    // The start a write or the keys ask for; false when the instrument refuses it.
    bool startBlock(Block& b, int tempCode, int timeCode);
    void driftThermometer(std::int64_t fromMs, std::int64_t toMs);

    InstrumentKind kind_;
    std::int64_t lastMs_ = -1;
};

// The thermometer's eight-digit number text (exponent byte first, then sign and fraction).
QString simHexFloat(double value);
std::optional<double> simHexFloatValue(const QString& text);
