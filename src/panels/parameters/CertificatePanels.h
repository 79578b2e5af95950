#pragma once
// The check and calibration panels: each block's certificate fields with their edit mode, the copy buttons, the
// point grids and the programme list; the point and calibration-data replies. What is read, sent and certified
// from these panels is the parameter actions' (ParameterActions.h).
#include "core/language.h"
#include "panels/shared/announcements.h"
#include "platform/controls.h"
#include "panels/shared/session.h"
#include "platform/wiring.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <array>
#include <functional>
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

// A reply date "dd.mm.yy" (2000 + yy); none when it is no valid date.
std::optional<QDate> WireDate(const QString& text);

// A certificate goes into edit mode when its list had values but no date: points not yet certified.
inline bool EditModeAfterList(bool valueSeen, bool dateSeen) { return valueSeen && !dateSeen; }

// Text the instrument could not store as typed: any control character.
bool HasControlCharacters(const QString& s);

// What the user can edit in one block's certificate box, as certify, its checks and the data file take it.
struct BoxForm {
    QString id, certificate, notes;
    QDate date; // the certificate date certify writes to the points
};

} // namespace cert

class CertificatePanels : public QObject, public Announced {
    Q_OBJECT
public:
    enum Kind { Check = 0, Calibration = 1 };

    // The shell's containers: the two panels this area fills.
    struct Widgets {
        QWidget* checkPanel = nullptr;
        QWidget* calibrationPanel = nullptr;
    };

    CertificatePanels(const Widgets& widgets, Session& session, Link& link, const TextSource& texts);

    // ---- what the shell announces
    // Certificate editing opens again: both blocks' boxes in edit mode, their "edycja" boxes free.
    void LinkUp() override;
    // Certificate editing off: the boxes leave edit mode, their "edycja" boxes cleared and locked.
    void LinkDown() override;
    // One block left: the block-2 halves and the copy buttons go, block 1's boxes lose their block name.
    void LinkDownOffline(bool twoBlocks) override;
    // The block-2 halves and the copy buttons show for two blocks; block 1's boxes name the block then.
    void FamilyChosen(Family f, bool identified) override;
    // Block 2's grid titles follow block 1's; block 1's names come back for a block family.
    void LanguageChanged() override;

    // 0205 0209 0208 0308 0408 0508 0608.
    void registerReplies(ReplyDispatcher& d);

    // ---- certificate boxes
    void SetBlockEditMode(QGroupBox* box, bool on);
    void chb_b1_sprClick() { editBoxClick(box(Check, 1)); }
    void chb_b2_sprClick() { editBoxClick(box(Check, 2)); }
    void chb_b1_kalClick() { editBoxClick(box(Calibration, 1)); }
    void chb_b2_kalClick() { editBoxClick(box(Calibration, 2)); }
    // btn1 .. btn8: n = 1..8.
    void CopyClick(int n);
    // The identifier a refused certify names takes the focus.
    void FocusId(Kind k, int block) { box(k, block).id->setFocus(); }

    // ---- grids and the programme list
    static void ClearGrid(QTableWidget* grid);
    void ClearTestGrids(int block = 0);
    void ClearCalibrationGrids();
    // The temperature table is read again: the programme list and the check grids start empty.
    void ClearTemperatureTableViews();
    // A table entry that holds a temperature: the next row of all four grids, its number into libProg.
    void AddProgrammePoint(int entry, const QString& value);

    // ---- point lists
    // A point list of the second family moved on to block 2: block 1's box takes its edit mode now.
    void PointListLeftBlock1(bool testPoints);
    // The point lists are read again: the point arrays and TT's point values start empty.
    void ClearPoints();

    // ---- controls (named as in the form)
    struct Box {
        QGroupBox* box = nullptr;
        QDateEdit* date = nullptr;
        QLineEdit* id = nullptr;
        QLineEdit* certificate = nullptr;
        QDateEdit* standardDate = nullptr;
        QPlainTextEdit* notes = nullptr;
        QTableWidget* grid = nullptr;
        CheckBox* edit = nullptr;
        bool stamped = false; // the date is today's proposal, not a date read or typed
    };
    Box& box(Kind k, int block) { return boxes_[size_t(k)][size_t(block - 1)]; }
    const Box& box(Kind k, int block) const { return boxes_[size_t(k)][size_t(block - 1)]; }
    // The box's fields, read from its controls in one place.
    cert::BoxForm Form(Kind k, int block) const;
    // A field of a box as a message names it: its label ("labIdWz", "labUwagi") and the block's caption.
    QString FieldName(Kind k, int block, const QString& labelKey) const;
    std::array<QPushButton*, 8> copyButtons{}; // btn1 .. btn8
    QListWidget* libProg = nullptr;
    QPlainTextEdit *mem_sp_help = nullptr, *mem_ka_help = nullptr;

private:
    // Draws what a reply gave, from the Session.
    void Show(const InstrumentEvent& e);
    void buildPanel(Kind k, QWidget* panel);
    void buildBox(Kind k, int block, QWidget* panel);
    void editBoxClick(Box& b);
    Box* boxByName(const QString& name);
    void syncGridRows(int rows);
    // The grid row of a table entry: its place in libProg + 1; 0 when it holds no programme point.
    int programmeRow(int entry) const;

    void ApplyPointLine(bool test, const QString& text, bool lastLine);
    void EndPointList(bool test, int block);
    void ApplyCalibrationDate(InstrumentEvent::Kind which, const QString& text);
    void ApplyCalibrationPoint(const QString& text);
    // Coefficient A or B: a text that is no number leaves the calibration data's read incomplete.
    void NumberForm(const QString& coefficient);
    // Copying between the blocks is open while both are in edit mode.
    void updateCopyButtons(Kind k);
    QDate today() const;
    void ShowBlocks(bool two);
    // Block 1's boxes are named after the block only when there are two.
    void SetBlock1Captions(bool two);

    Widgets widgets_;
    Session& session_;
    Link& link_;
    const TextSource& texts_;
    std::array<std::array<Box, 2>, 2> boxes_{};
    // While a list is applied, per list kind (0 test, 1 user calibration) and block: a point had a date / a value.
    struct Seen {
        bool date = false, value = false;
    };
    std::array<std::array<Seen, 2>, 2> seen_{};
};
