#pragma once
// The check and calibration panels: each block's certificate fields with their edit mode, the copy buttons, the
// point grids and the programme list, drawn from the point lists as their replies fill the model. What is read,
// sent and certified from these panels is the parameter actions' (ParameterActions.h).
#include "core/language.h"
#include "instrument/point_replies.h"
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

namespace cert {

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

    // ---- certificate boxes
    void SetBlockEditMode(QGroupBox* box, bool on);
    // btn1 .. btn8: n = 1..8.
    void CopyClick(int n);
    // The identifier a refused certify names takes the focus.
    void FocusId(Kind k, int block) { box(k, block).id->setFocus(); }

    // ---- grids and the programme list
    static void ClearGrid(QTableWidget* grid);
    void ClearTestGrids(int block = 0);
    void ClearCalibrationGrids();
    // A table entry that holds a temperature: the next row of all four grids, its number into libProg.
    void AddProgrammePoint(int entry, const QString& value);

    // ---- point lists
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
    // The temperature table is read again: the programme list and the check grids start empty.
    void ClearTemperatureTableViews();
    void buildPanel(Kind k, QWidget* panel);
    void buildBox(Kind k, int block, QWidget* panel);
    void editBoxClick(Box& b);
    Box* boxByName(const QString& name);
    void syncGridRows(int rows);
    // The grid row of a table entry: its place in libProg + 1; 0 when it holds no programme point.
    int programmeRow(int entry) const;

    // A point list's news: its date, a programme entry's value, its end (the edit mode it leaves the box in).
    void ShowPointList(const InstrumentEvent& e);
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
};
