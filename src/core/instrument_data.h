#pragma once
// The block instrument's tables as the program keeps them between the replies that fill them and the sends,
// certify steps, snapshot and reports that read them.
#include <QDate>
#include <QString>
#include <array>

// The user-settings table: 16 entries x 8 text cells, both 1-based as the instrument's tables count them
// (cell 1 temperature, 2..7 point values, 8 "s"/"m"); an empty text is no value.
struct SettingsTable {
    // An entry's cells: its temperature, each block's measured calibration value and its user-calibration and
    // check point, and its flag.
    enum Cell { Temperature = 1, Measured1, UserPoint1, CheckPoint1, Measured2, UserPoint2, CheckPoint2, Flag };
    // The point values (Measured1..CheckPoint2): what was measured at or certified for the entry's temperature.
    static constexpr int FirstPointValue = Measured1, LastPointValue = CheckPoint2;
    static int MeasuredCell(int block) { return block == 2 ? Measured2 : Measured1; }
    static int PointCell(bool testPoints, int block)
    {
        return block == 2 ? (testPoints ? CheckPoint2 : UserPoint2) : (testPoints ? CheckPoint1 : UserPoint1);
    }

    std::array<std::array<QString, 8>, 16> cells{};
    QString& at(int entry, int cell) { return cells.at(size_t(entry - 1)).at(size_t(cell - 1)); }
    const QString& at(int entry, int cell) const { return cells.at(size_t(entry - 1)).at(size_t(cell - 1)); }
    void clear() { cells = {}; }
    void clearPointValues(int entry)
    {
        for (int c = FirstPointValue; c <= LastPointValue; ++c)
            at(entry, c).clear();
    }
};

// The check and calibration points of the instrument just read, [entry 1..16][block 1..2] as texts.
struct PointArrays {
    using Table = std::array<std::array<QString, 2>, 16>;
    Table UserCalTemps{}, UserCalDates{}, TestTemps{}, TestDates{};
    static QString& at(Table& t, int entry, int block) { return t.at(size_t(entry - 1)).at(size_t(block - 1)); }
    static const QString& at(const Table& t, int entry, int block)
    {
        return t.at(size_t(entry - 1)).at(size_t(block - 1));
    }
    void clear() { *this = PointArrays{}; }
};

// The block instrument's factory data as its service-data, standard-identifier and calibration-data replies
// last gave it, and the rows of its service tables as the table lines gave them. Index 0 is block 1.
struct ServiceData {
    QDate ProductionDate, ServiceDate;
    // The standard identifiers of a block: of the linear and the point calibration, and the ones the
    // calibration and check certificates name.
    enum Id { LinearId, PointId, CalibrationId, CheckId };
    struct Block {
        QString A, B; // the linear calibration's coefficients
        QDate CalibrationDate, PointCalibrationDate;
        std::array<QString, 4> ids{}; // by Id
    };
    std::array<Block, 2> blocks{};
    Block& block(int b) { return blocks.at(size_t(b - 1)); }
    const Block& block(int b) const { return blocks.at(size_t(b - 1)); }
    // A row of the service temperature or time table.
    struct Row {
        bool InUse = false, Fixed = false;
        QString Value;
    };
    std::array<Row, 16> temps{}, times{}; // index 0 is row 1
    // The error register's line as the instrument gave it.
    QString ErrorRegister;
};
