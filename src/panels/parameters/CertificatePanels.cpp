/*
 * Builds the check and calibration panels' controls at run time and keeps them in step with the
 * instrument. Show receives each InstrumentEvent from the Session subscription and routes it to
 * identifier display, grid clearing, programme points or point-list drawing. Each kind has two Box
 * records, for block 1 and block 2, in boxes_; all four grids share one row count through
 * syncGridRows, and the order of libProg's items maps table entries to grid rows. SetBlockEditMode
 * drives edit mode, proposes today's date and withdraws it through the stamped flag. The copy
 * buttons are enabled only while both blocks of a kind are editable.
 */
#include "panels/parameters/CertificatePanels.h"
#include "link/link.h"
#include "panels/shared/field_rules.h"
#include "panels/shared/grid_title.h"
#include "panels/shared/numeric_keys.h"
#include "panels/shared/typed_dates.h"
#include "panels/shared/session.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <QHeaderView>
#include <QLabel>

CertificatePanels::CertificatePanels(const Widgets& widgets, Session& session, Link& link, const TextSource& texts)
    : widgets_(widgets), session_(session), link_(link), texts_(texts)
{
    // Both panels are built before any Box is touched, because each Box's control pointers stay
    // null until buildBox fills them.
    buildPanel(Check, widgets_.checkPanel);
    buildPanel(Calibration, widgets_.calibrationPanel);
    // Block 2's check half waits for an instrument with two blocks.
    box(Check, 2).box->hide();
    // The subscription comes last because Show writes into the controls built above.
    session_.subscribe([this](const InstrumentEvent& e) { Show(e); });
}

void CertificatePanels::Show(const InstrumentEvent& e)
{
    // Reads the block's stored identifier from the service data; the kind picks the check or
    // calibration identifier.
    const auto showId = [this](Kind k, int block) {
        box(k, block).id->setText(
            session_.service().block(block).ids[k == Check ? ServiceData::CheckId : ServiceData::CalibrationId]);
    };
    switch (e.kind) {
    case InstrumentEvent::Version:
        // The firmware is known: editing the certificates can be offered.
        for (Kind k : {Check, Calibration})
            for (int block : {1, 2})
                box(k, block).edit->setVisible(true);
        break;
    case InstrumentEvent::StandardId:
        // Other identifier kinds are ignored by these panels.
        if (e.id == ServiceData::CheckId || e.id == ServiceData::CalibrationId)
            showId(e.id == ServiceData::CheckId ? Check : Calibration, e.block);
        break;
    case InstrumentEvent::StandardIdsCleared:
        for (Kind k : {Calibration, Check})
            for (int block : {1, 2})
                showId(k, block);
        break;
    case InstrumentEvent::InstrumentForgotten:
        // No point, programme entry or identifier of the instrument before stays on screen.
        ClearTemperatureTableViews();
        ClearCalibrationGrids();
        for (Kind k : {Calibration, Check})
            for (int block : {1, 2})
                showId(k, block);
        break;
    case InstrumentEvent::TemperatureTableReadStarts: ClearTemperatureTableViews(); break;
    case InstrumentEvent::ProgrammePoint:
        // A programme point is added only when the session has a table line for that row.
        if (const std::optional<table::TableLine>& line = session_.tableLine(false, e.row))
            AddProgrammePoint(e.row, line->value);
        break;
    case InstrumentEvent::PointListDate:
    case InstrumentEvent::PointLine:
    case InstrumentEvent::PointListEnded:
    case InstrumentEvent::PointListLeftBlock1: ShowPointList(e); break;
    default: break;
    }
}

// ---- form

void CertificatePanels::buildPanel(Kind k, QWidget* panel)
{
    const bool check = k == Check;
    auto* title = makeControl<QLabel>(panel, check ? "rk_sp_lab" : "lab_kalib", 8, 0, 600, 16);
    title->setText(check ? "Sprawdzenie" : "Kalibracja");
    buildBox(k, 1, panel);
    buildBox(k, 2, panel);
    auto* help = makeControl<QPlainTextEdit>(panel, check ? "mem_sp_help" : "mem_ka_help", 8, 420, 480, 60);
    help->setReadOnly(true);
    (check ? mem_sp_help : mem_ka_help) = help;
    // Both blocks' fields: date, standard (identifier, certificate, date), notes; block 1 to 2 or back.
    for (int i = 0; i < 4; ++i) {
        // The check panel's buttons are numbered 1 to 4 and the calibration panel's 5 to 8; for
        // example, calibration with i = 2 gives n = 7, which is stored at copyButtons[6].
        const int n = (check ? 1 : 5) + i;
        auto* b = makeControl<QPushButton>(panel, "btn" + QString::number(n), 368, 60 + 30 * i, 28, 25);
        // Even i copies block 1 into block 2 (">") and odd i copies back, which matches how
        // CopyClick decodes n.
        b->setText(i % 2 == 0 ? ">" : "<");
        copyButtons[size_t(n - 1)] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { CopyClick(n); });
    }
}

void CertificatePanels::buildBox(Kind k, int block, QWidget* panel)
{
    const bool check = k == Check;
    const QString b = QString::number(block);
    const QString kind = check ? "sp" : "ka";
    Box& x = box(k, block);
    const QString boxName = check ? (block == 1 ? "grbSpLewy" : "grbSpPrawy") : (block == 1 ? "grbKaLewy" : "grbKaPrawy");
    x.box = makeControl<QGroupBox>(panel, boxName, block == 1 ? 8 : 400, 16, 356, 400);
    QGroupBox* g = x.box;
    // Label names as the form has them: the check panel's follow its block, the calibration panel's its side.
    const auto lab = [&](const QString& name, int y, const char* text, QWidget* parent) {
        auto* l = makeControl<QLabel>(parent, name, 8, y, 110, 17);
        l->setText(QString::fromUtf8(text));
    };
    const QString sp = "rk_sp" + b;
    lab(check ? sp + "_lab_data" : "lab_b" + b + "_kal_dat", 40, "data:", g);
    x.date = makeControl<QDateEdit>(g, "dtp_b" + b + "_" + kind, 120, 38, 110, 21);
    auto* standard =
        makeControl<QGroupBox>(g, check ? sp + "_grb_wzorzec" : "lab_b" + b + "_kal_wz", 8, 64, 340, 96);
    standard->setTitle("wzorzec:");
    const QString k2 = "lab_k" + b;
    lab(check ? sp + "_lab_idwz" : k2 + "_idwz", 18, "identyfikator", standard);
    x.id = makeControl<QLineEdit>(standard, "edi_b" + b + "_" + kind + "_i", 120, 16, 110, 21);
    lab(check ? sp + "_lab_nrsw" : k2 + "_nrsw", 44, "nr świadectwa", standard);
    x.certificate = makeControl<QLineEdit>(standard, "edi_b" + b + "_" + kind + "_s", 120, 42, 110, 21);
    lab(check ? sp + "_lab_dw" : k2 + "_dw", 70, "data wzorcowania", standard);
    x.standardDate = makeControl<QDateEdit>(standard, "dtp_b" + b + "_" + kind + "_wzorc", 120, 68, 110, 21);
    lab(check ? sp + "_lab_uwagi" : k2 + "_uwagi", 166, "uwagi:", g);
    x.notes = makeControl<QPlainTextEdit>(g, "mem_b" + b + "_" + kind + "_uwagi", 8, 184, 340, 50);
    x.notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The field name is built each time the refusal asks for it, not once here.
    const auto named = [this, k, block](const char* labelKey) {
        return PasteRefusal{texts_, [this, k, block, labelKey] { return FieldName(k, block, labelKey); }};
    };
    LimitNoteLength(x.notes, fieldrules::NoteLimit, named("labUwagi"));
    LimitWidth(x.id, fieldrules::StandardIdWidth, named("labIdWz")); // the certify write carries 6 characters
    auto* tempTitle = makeControl<QLabel>(g, (check ? "pan_v_spr_t" : "pan_v_kan_t") + b, 8, 240, 340, 17);
    tempTitle->setText("Temperatura [oC]");
    const int columns = check ? 2 : 3;
    x.grid = makeControl<QTableWidget>(g, "stg_v_" + kind + "_b" + b, 8, 258, 340, 134);
    x.grid->setColumnCount(columns);
    x.grid->setRowCount(2);
    KeepTitleRowInView(x.grid); // the titles are the grid's row 0, shown in its header as the rows scroll
    x.grid->verticalHeader()->hide();
    x.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColor(x.grid, clBtnFace);
    x.edit = makeControl<CheckBox>(g, (check ? "chb_b" + b + "_spr" : "chb_b" + b + "_kal"), 240, 40, 108, 17);
    x.edit->setText("edycja");
    // The pointer into boxes_ stays valid because boxes_ is a fixed std::array member that is
    // never resized.
    Box* self = &x;
    x.edit->OnClick = [this, self] { editBoxClick(*self); };
    for (QDateEdit* d : {x.date, x.standardDate}) {
        d->setDisplayFormat(fmt::ShortDateFormat);
        d->setDate(fmt::NullDate());
    }
    AcceptTypedDates(x.date, named("labData"));
    AcceptTypedDates(x.standardDate, named("labDataWz"));
    // Any date change, whether typed, copied or read, means the date is no longer only today's
    // proposal.
    connect(x.date, &QDateEdit::dateChanged, this, [self] { self->stamped = false; });
    // The single libProg list is created once, hidden, inside block 1 of the check panel.
    if (check && block == 1) {
        libProg = makeControl<QListWidget>(g, "libProg", 0, 0, 10, 10);
        libProg->hide();
    }
}

// ---- certificate boxes

cert::BoxForm CertificatePanels::Form(Kind k, int block) const
{
    const Box& b = box(k, block);
    return {b.id->text(), b.certificate->text(), b.notes->toPlainText(), b.date->date()};
}

QString CertificatePanels::FieldName(Kind k, int block, const QString& labelKey) const
{
    const QString section = k == Check ? "panDraloSprawdzenie" : "panDraloKalibracja";
    const QString b = QString::number(block);
    // For example, "labIdWz" for block 2 looks up "labIdWz2"; a trailing colon is dropped and the
    // block's caption is added in brackets.
    QString label = GetText(texts_, {section, labelKey + b}).trimmed();
    if (label.endsWith(u':'))
        label.chop(1);
    return label + " (" + GetText(texts_, {section, "grbPanel" + b}) + ")";
}

CertificatePanels::Box* CertificatePanels::boxByName(const QString& name)
{
    // Searches the four boxes by object name; the result is null when no box has that name.
    for (auto& kind : boxes_)
        for (Box& b : kind)
            if (b.box && b.box->objectName() == name)
                return &b;
    return nullptr;
}

void CertificatePanels::editBoxClick(Box& b)
{
    const bool on = b.edit->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{b.date, b.id, b.certificate, b.standardDate, b.notes}) {
        w->setEnabled(on);
        setColor(w, on ? clWindow : clBtnFace);
    }
    // Refreshes the copy buttons of whichever kind the clicked box belongs to.
    for (Kind k : {Check, Calibration})
        if (&b == &box(k, 1) || &b == &box(k, 2))
            updateCopyButtons(k);
}

void CertificatePanels::updateCopyButtons(Kind k)
{
    // Copying into a certified block would change its certificate: both blocks must be open for editing.
    const bool both = box(k, 1).date->isEnabled() && box(k, 2).date->isEnabled();
    // Indices 0 to 3 hold the check buttons and 4 to 7 the calibration ones; a null button is
    // skipped.
    for (int i = 0; i < 4; ++i)
        if (QPushButton* b = copyButtons[size_t((k == Check ? 0 : 4) + i)])
            b->setEnabled(both);
}

QDate CertificatePanels::today() const { return Scheduler::current().wallNow().date(); }

void CertificatePanels::SetBlockEditMode(QGroupBox* groupBox, bool on)
{
    // A null group box or an unknown name changes nothing.
    Box* b = groupBox ? boxByName(groupBox->objectName()) : nullptr;
    if (!b)
        return;
    // While edit mode is on, its "edycja" box is ticked and locked; turning edit mode off frees it
    // again.
    b->edit->setEnabled(!on);
    b->edit->setChecked(on);
    b->date->setEnabled(on);
    // Today goes only into a certificate about to be written: a box leaving edit mode keeps "no date", and
    // gives back the today it was only proposed, so an uncertified block never looks certified today.
    if (on && b->date->date() == fmt::NullDate()) {
        b->date->setDate(today());
        // This must follow setDate, because the dateChanged signal that setDate fires clears
        // stamped.
        b->stamped = true;
    } else if (!on && b->stamped) {
        b->date->setDate(fmt::NullDate());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{b->date, b->id, b->certificate, b->standardDate, b->notes}) {
        w->setEnabled(on);
        setColor(w, w->isEnabled() ? clWindow : clBtnFace);
    }
    updateCopyButtons(b == &box(Check, 1) || b == &box(Check, 2) ? Check : Calibration);
}

void CertificatePanels::CopyClick(int n)
{
    // For example, n = 6 gives Calibration with i = 1, which copies the date and standard from
    // block 2 into block 1; n = 3 gives Check with i = 2, which copies the notes from block 1 into
    // block 2.
    const Kind k = n <= 4 ? Check : Calibration;
    const int i = (n - 1) % 4;
    const bool toBlock2 = i % 2 == 0;
    const Box& from = box(k, toBlock2 ? 1 : 2);
    Box& to = box(k, toBlock2 ? 2 : 1);
    if (i < 2) {
        to.date->setDate(from.date->date());
        to.id->setText(from.id->text());
        to.certificate->setText(from.certificate->text());
        to.standardDate->setDate(from.standardDate->date());
    } else {
        to.notes->setPlainText(from.notes->toPlainText());
    }
}

// ---- grids

void CertificatePanels::ClearGrid(QTableWidget* grid)
{
    if (!grid)
        return;
    // Row 0, the title row, is left alone; the other rows are blanked, and the grid shrinks back
    // to the title plus one empty row.
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* item = grid->item(r, c))
                item->setText(QString());
    grid->setRowCount(2);
}

// The block argument is ignored: both check grids are always cleared.
void CertificatePanels::ClearTestGrids(int)
{
    ClearGrid(box(Check, 1).grid);
    ClearGrid(box(Check, 2).grid);
}

void CertificatePanels::ClearCalibrationGrids()
{
    ClearGrid(box(Calibration, 1).grid);
    ClearGrid(box(Calibration, 2).grid);
}

void CertificatePanels::ClearTemperatureTableViews()
{
    // libProg is emptied together with the check grids so that programmeRow finds no stale
    // entries; the calibration grids are not cleared here.
    libProg->clear();
    ClearTestGrids();
}

void CertificatePanels::syncGridRows(int rows)
{
    // The fixed title row stays whatever the lines say.
    rows = std::max(rows, 1);
    for (auto& kind : boxes_)
        for (Box& b : kind)
            b.grid->setRowCount(rows);
}

namespace {
void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // Writes to the title row, past the last row or past the last column are ignored.
    if (row < 1 || row >= grid->rowCount() || column >= grid->columnCount())
        return;
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}
QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

// Returns the position of the first matching item plus 1. For example, with libProg holding "3"
// and "7", entry 7 gives row 2.
int CertificatePanels::programmeRow(int entry) const
{
    const QString text = QString::number(entry);
    for (int i = 0; i < libProg->count(); ++i)
        if (libProg->item(i)->text() == text)
            return i + 1;
    return 0;
}

void CertificatePanels::AddProgrammePoint(int entry, const QString& value)
{
    // Entries outside 1 to 16 and blank values are skipped.
    if (entry < 1 || entry > 16 || value.trimmed().isEmpty())
        return;
    libProg->addItem(QString::number(entry));
    QTableWidget* first = box(Check, 1).grid;
    // The new point takes the empty last row. After clearing, rowCount is 2, so the point goes
    // into row 1 and the grids grow to 3 rows; the next point takes row 2. This matches
    // programmeRow's position + 1.
    const int row = std::max(first->rowCount() - 1, 1);
    // The row must exist in every grid before setCell, which ignores rows beyond rowCount.
    syncGridRows(row + 1);
    for (auto& kind : boxes_)
        for (Box& b : kind)
            setCell(b.grid, row, 0, value);
    syncGridRows(row + 2);
}

// ---- point lists

void CertificatePanels::ShowPointList(const InstrumentEvent& e)
{
    const bool test = e.testPoints;
    const Instrument::PointList& list = session_.pointList(test, e.block);
    Box& b = box(test ? Check : Calibration, e.block);
    switch (e.kind) {
    case InstrumentEvent::PointListDate:
        b.date->setDate(list.date);
        // A null date leaves the stamped flag as it was.
        if (list.date != fmt::NullDate())
            b.stamped = false; // read from the instrument, even when it equals the today the box proposed
        break;
    case InstrumentEvent::PointLine:
        // Entries that are not in the programme list have no grid row and are skipped.
        if (const int row = programmeRow(e.row); row >= 1) {
            const QString& value = session_.TT().at(e.row, cert::PointCell(test, e.block));
            setCell(b.grid, row, 1, value);
            if (!test)
                setCell(b.grid, row, 2, value.trimmed().isEmpty() ? QString() : cell(b.grid, row, 0));
        }
        break;
    case InstrumentEvent::PointListEnded:
        SetBlockEditMode(b.box, list.editMode);
        if (test)
            syncGridRows(libProg->count() + 1); // no empty row below the programme points
        break;
    case InstrumentEvent::PointListLeftBlock1: SetBlockEditMode(b.box, list.editMode); break;
    default: break;
    }
}

void CertificatePanels::ClearPoints()
{
    session_.ClearPoints();
}

// ---- what the shell announces

void CertificatePanels::LinkUp()
{
    // SetBlockEditMode(true) locks the "edycja" boxes, so they are unlocked again afterwards.
    for (Kind k : {Calibration, Check}) {
        SetBlockEditMode(box(k, 1).box, true);
        SetBlockEditMode(box(k, 2).box, true);
        box(k, 1).edit->setEnabled(true);
        box(k, 2).edit->setEnabled(true);
    }
}

void CertificatePanels::LinkDown()
{
    for (Kind k : {Calibration, Check}) {
        SetBlockEditMode(box(k, 1).box, false);
        SetBlockEditMode(box(k, 2).box, false);
        for (int block : {1, 2}) {
            // SetBlockEditMode(false) frees the "edycja" boxes, so they are locked and unticked
            // again afterwards.
            box(k, block).edit->setEnabled(false);
            box(k, block).edit->setChecked(false);
        }
    }
}

void CertificatePanels::LinkDownOffline(bool twoBlocks)
{
    // With two blocks nothing is hidden or renamed.
    if (twoBlocks)
        return;
    box(Check, 2).box->hide();
    box(Check, 1).box->setTitle({});
    box(Calibration, 2).box->hide();
    box(Calibration, 1).box->setTitle({});
    for (QPushButton* b : copyButtons)
        b->hide();
}

void CertificatePanels::FamilyChosen(Family f, bool)
{
    // The thermometer family leaves the block layout as it was.
    if (f == Family::Th)
        return;
    ShowBlocks(f == Family::R7);
}

void CertificatePanels::ShowBlocks(bool two)
{
    box(Check, 2).box->setVisible(two);
    box(Calibration, 2).box->setVisible(two);
    for (QPushButton* b : copyButtons)
        b->setVisible(two);
    SetBlock1Captions(two);
}

void CertificatePanels::SetBlock1Captions(bool two)
{
    box(Check, 1).box->setTitle(two ? ::GetText(texts_, keys::CheckBlock1Caption) : QString());
    box(Calibration, 1).box->setTitle(two ? ::GetText(texts_, keys::CalibrationBlock1Caption) : QString());
}

void CertificatePanels::LanguageChanged()
{
    for (const auto& [k, columns] : {std::pair{Check, 2}, std::pair{Calibration, 3}})
        for (int c = 0; c < columns; ++c)
            SetColumnTitle(box(k, 2).grid, c, ColumnTitle(box(k, 1).grid, c));
    const std::optional<Family> f = session_.family();
    // Block 1's captions are reset only for the Rk and R7 families; with no family or another
    // family they stay as they are.
    if (f == Family::Rk || f == Family::R7)
        SetBlock1Captions(f == Family::R7);
}

bool cert::HasControlCharacters(const QString& s)
{
    // Codes below 0x20 and DEL count as control characters, so a tab (0x09) does too; an empty
    // string has none.
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}
