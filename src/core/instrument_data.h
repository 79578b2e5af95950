#pragma once
// The block instrument's tables as the program keeps them between the replies that fill them and the sends,
// certify steps, snapshot and reports that read them.
#include <QString>
#include <array>

// The user-settings table: 16 entries x 8 text cells, both 1-based as the instrument's tables count them
// (cell 1 temperature, 2..7 point values, 8 "s"/"m"); an empty text is no value.
struct SettingsTable {
    std::array<std::array<QString, 8>, 16> cells{};
    QString& at(int entry, int cell) { return cells.at(size_t(entry - 1)).at(size_t(cell - 1)); }
    const QString& at(int entry, int cell) const { return cells.at(size_t(entry - 1)).at(size_t(cell - 1)); }
    void clear() { cells = {}; }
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
