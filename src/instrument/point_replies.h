#pragma once
// The point lists (check points, user-calibration points) and the calibration data of a block: the line readers
// and the handlers that fill the model with them.
#include "instrument/instrument.h"

#include <QDate>
#include <QString>
#include <optional>

class Link;
class ReplyDispatcher;

namespace cert {

// A line of a test or user-calibration point list: "03: 372 14.02.24" (row on the wire, tenths, dd.mm.yy).
struct PointLine {
    int entry = 0;    // row on the wire + 1, 1..16
    QString value;    // one decimal ("37.2"); empty when the instrument has none (0)
    bool dated = false; // the line carries a date ("00.00.00" and "01.01.01" are none)
    QDate date;       // invalid when the dated text is no date
    bool dateFits = true; // the date has the instrument's form "dd.mm.yy" (one damaged on the wire has not)
};
// None when the row or the value is no number, or the row is outside 0..15: such a line changes nothing.
std::optional<PointLine> ParsePointLine(const QString& line);

// A calibration point line "03:372": the value in the shortest form ("37.2", "40"), empty for 0.
struct CalibrationPoint {
    int entry = 0;
    QString value;
};
std::optional<CalibrationPoint> ParseCalibrationPoint(const QString& line);

// A certificate goes into edit mode when its list had values but no date: points not yet certified.
inline bool EditModeAfterList(bool valueSeen, bool dateSeen) { return valueSeen && !dateSeen; }

// The settings table's column of a point list's value (check or user calibration) in a block.
inline int PointCell(bool testPoints, int block) { return SettingsTable::PointCell(testPoints, block); }

} // namespace cert

// The point-list and calibration-data replies. A handler throws to refuse its line.
class PointReplies {
public:
    PointReplies(Instrument& model, Link& link);
    void registerWith(ReplyDispatcher& d);

    // A second-family point list moved on to block 2: block 1's list ends here.
    void ListLeftBlock1(bool testPoints);

private:
    void ApplyPointLine(bool test, const QString& text, bool lastLine);
    void EndList(bool test, int block, InstrumentEvent::Kind told = InstrumentEvent::PointListEnded);
    void ApplyCalibrationDate(InstrumentEvent::Kind which, const QString& text);
    void ApplyCoefficient(InstrumentEvent::Kind which, const QString& text);
    void ApplyCalibrationPoint(const QString& text);

    Instrument& model_;
    Link& link_;
};
