/*
 * Builds the check and calibration panels and fills them from the instrument's replies. Each panel
 * has two block boxes, each with a date, a standard (identifier, certificate, date), notes, an
 * edit checkbox and a temperature grid. Reply handlers registered by code parse point lines and
 * calibration points, then write them into the grids, the session's TT table and point arrays, and
 * the box dates. `link_.CurrentBlock` picks the block each reply belongs to, and the hidden
 * `libProg` list maps programme entries to grid rows. Read() clears what the visible panel shows
 * and queues that panel's requests on the link. The action button writes (certify or send), reads
 * everything back under the progress window, then builds the report.
 */
#include "panels/CertificatePanels.h"
#include "link/link.h"
#include "panels/TfrmPasek.h"
#include "panels/dispatcher.h"
#include "panels/session.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <QHeaderView>
#include <QLabel>
#include <cmath>
#include <stdexcept>

namespace cert {

namespace {
// Wire rows run 0..15 and callers add 1 to get entries 1..16; for example "3" becomes row 3 and
// then entry 4. Anything outside that range or not a number gives nullopt.
std::optional<int> wireRow(const QString& text)
{
    const std::optional<int> row = fmt::strToInt(text.trimmed());
    if (!row || *row < 0 || *row > 15)
        return std::nullopt;
    return row;
}

// The value is in tenths, so "-125" returns -125, which callers show as -12.5. A lone "-", or a
// number too large for long long, fails toLongLong and gives nullopt.
std::optional<long long> tenths(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Whole numbers only: a hex prefix or a fraction is not what the instrument sends.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && !(i == 0 && t[i] == u'-'))
            return std::nullopt;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

// Removes CR, LF and every other character below 0x20 wherever it appears; DEL (0x7F) is kept.
QString withoutControls(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.unicode() >= 0x20)
            out += c;
    return out;
}
} // namespace

// Reads "dd.mm.yy" by position (0, 3 and 6), so the separators are not checked and text after the
// eighth character is ignored. The year is 2000 plus yy. An impossible day, such as 31 in month
// 02, fails isValid and gives nullopt.
std::optional<QDate> WireDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() < 8)
        return std::nullopt;
    bool okD = false, okM = false, okY = false;
    const int d = t.mid(0, 2).toInt(&okD), m = t.mid(3, 2).toInt(&okM), y = t.mid(6, 2).toInt(&okY);
    const QDate date(2000 + y, m, d);
    if (!okD || !okM || !okY || !date.isValid())
        return std::nullopt;
    return date;
}

// The line looks like "03: 215 dd.mm.yy". The row comes before the colon, the value is the first
// word after the first blank and the date is the second word. That example gives entry 4 with the
// value "21.5".
std::optional<PointLine> ParsePointLine(const QString& line)
{
    const QString t = withoutControls(line);
    const qsizetype colon = t.indexOf(u':');
    if (colon < 1)
        return std::nullopt;
    const std::optional<int> row = wireRow(t.left(colon));
    if (!row)
        return std::nullopt;
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    const QStringList words = t.mid(blank + 1).trimmed().split(u' ', Qt::SkipEmptyParts);
    const std::optional<long long> v = words.isEmpty() ? std::nullopt : tenths(words[0]);
    if (!v)
        return std::nullopt;
    PointLine p;
    p.entry = *row + 1;
    const QString shown = fmt::floatToStrF(double(*v) / 10.0, 1);
    // A zero reading is shown as "0.0" and is stored as empty, which means no point at that entry.
    p.value = shown == QLatin1String("0.0") ? QString() : shown;
    const QString date = words.value(1);
    // "00.00.00" and "01.01.01" count as undated. A date word that is present but will not parse
    // still sets `dated`, with an invalid QDate.
    p.dated = !date.isEmpty() && date != QLatin1String("00.00.00") && date != QLatin1String("01.01.01");
    if (p.dated)
        p.date = WireDate(date).value_or(QDate());
    return p;
}

// The line looks like "05:215". Everything after the colon must be one whole number, so "05:215"
// gives entry 6 with the value "21.5". This uses floatToStr, not the fixed one decimal of point
// lines, and 0 becomes empty.
std::optional<CalibrationPoint> ParseCalibrationPoint(const QString& line)
{
    const QString t = withoutControls(line).trimmed();
    const qsizetype colon = t.indexOf(u':');
    if (colon < 1)
        return std::nullopt;
    const std::optional<int> row = wireRow(t.left(colon));
    const std::optional<long long> v = tenths(t.mid(colon + 1));
    if (!row || !v)
        return std::nullopt;
    return CalibrationPoint{*row + 1, *v == 0 ? QString() : fmt::floatToStr(double(*v) / 10.0)};
}

// Each letter names one link request in Read(), and the letters are queued in the order written. A
// panel that is not listed falls through to the default sequence.
QString ReadSequence(ReadPanel panel)
{
    switch (panel) {
    case ReadPanel::Check: return QStringLiteral("tcnuk");
    case ReadPanel::Settings: return QStringLiteral("stchnukm");
    case ReadPanel::Calibration: return QStringLiteral("stnchuk");
    case ReadPanel::Service: return QStringLiteral("stnchukm");
    case ReadPanel::None: break;
    }
    return QStringLiteral("stchnkum");
}

// Covers everything below 0x20 and DEL. Certify refuses a standard identifier that contains any of
// these.
bool HasControlCharacters(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

} // namespace cert

using cert::ReadPanel;

namespace {
// The notes boxes are held to this many characters by their textChanged handler.
constexpr int kNotesMax = 254;

// The point arrays and the settings table's cells of a list kind: values, dates, and TT's cell per block.
PointArrays::Table& valuesOf(PointArrays& p, bool test) { return test ? p.TestTemps : p.UserCalTemps; }
PointArrays::Table& datesOf(PointArrays& p, bool test) { return test ? p.TestDates : p.UserCalDates; }
// TT columns used by the lists: test points go to 4 (block 1) or 7 (block 2), user calibration
// points to 3 or 6. ttCalibrationCell uses 2 or 5, so ClearPoints' columns 2..7 cover all of them.
int ttCell(bool test, int block) { return (test ? 4 : 3) + (block == 2 ? 3 : 0); }
int ttCalibrationCell(int block) { return block == 2 ? 5 : 2; }
} // namespace

// Builds both panels at once. The action button is optional and is wired only when the parts
// provide one.
CertificatePanels::CertificatePanels(const Parts& parts, Session& session, Link& link, const PanelFields& fields,
                                     const TextSource& texts, Calls calls)
    : parts_(parts), session_(session), link_(link), fields_(fields), texts_(texts), calls_(std::move(calls))
{
    buildPanel(Check, parts_.checkPanel);
    buildPanel(Calibration, parts_.calibrationPanel);
    if (parts_.actionButton)
        connect(parts_.actionButton, &QToolButton::clicked, this, [this] { spb_raportClick(); });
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
        // Copy buttons are numbered 1-4 on the check panel and 5-8 on the calibration panel. Even
        // i shows ">" (block 1 to 2) and odd i shows "<". Buttons 0 and 1 of each four copy the
        // date and standard, buttons 2 and 3 the notes; CopyClick depends on this numbering.
        const int n = (check ? 1 : 5) + i;
        auto* b = makeControl<QPushButton>(panel, "btn" + QString::number(n), 388, 60 + 30 * i, 12, 25);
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
    // Block 1's box sits on the left (x 8) and block 2's on the right (x 400).
    x.box = makeControl<QGroupBox>(panel, boxName, block == 1 ? 8 : 400, 16, 380, 400);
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
        makeControl<QGroupBox>(g, check ? sp + "_grb_wzorzec" : "lab_b" + b + "_kal_wz", 8, 64, 364, 96);
    standard->setTitle("wzorzec:");
    const QString k2 = "lab_k" + b;
    lab(check ? sp + "_lab_idwz" : k2 + "_idwz", 18, "identyfikator", standard);
    x.id = makeControl<QLineEdit>(standard, "edi_b" + b + "_" + kind + "_i", 120, 16, 110, 21);
    lab(check ? sp + "_lab_nrsw" : k2 + "_nrsw", 44, "nr świadectwa", standard);
    x.certificate = makeControl<QLineEdit>(standard, "edi_b" + b + "_" + kind + "_s", 120, 42, 110, 21);
    lab(check ? sp + "_lab_dw" : k2 + "_dw", 70, "data wzorcowania", standard);
    x.standardDate = makeControl<QDateEdit>(standard, "dtp_b" + b + "_" + kind + "_wzorc", 120, 68, 110, 21);
    lab(check ? sp + "_lab_uwagi" : k2 + "_uwagi", 166, "uwagi:", g);
    x.notes = makeControl<QPlainTextEdit>(g, "mem_b" + b + "_" + kind + "_uwagi", 8, 184, 364, 50);
    x.notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Longer text is cut back to kNotesMax. The signal blocker stops setPlainText from firing this
    // handler again, and the cursor goes to the end so typing carries on there.
    connect(x.notes, &QPlainTextEdit::textChanged, this, [n = x.notes] {
        if (n->toPlainText().size() > kNotesMax) {
            const QSignalBlocker block(n);
            n->setPlainText(n->toPlainText().left(kNotesMax));
            n->moveCursor(QTextCursor::End);
        }
    });
    auto* tempTitle = makeControl<QLabel>(g, (check ? "pan_v_spr_t" : "pan_v_kan_t") + b, 8, 240, 364, 17);
    tempTitle->setText("Temperatura [oC]");
    // The check grid holds the programme value and the measured value. The calibration grid has a
    // third column that ApplyPointLine fills with the programme value whenever a point arrives.
    const int columns = check ? 2 : 3;
    x.grid = makeControl<QTableWidget>(g, "stg_v_" + kind + "_b" + b, 8, 258, 364, 134);
    x.grid->setColumnCount(columns);
    // Row 0 holds the titles and row 1 starts out as the empty row that AddProgrammePoint fills.
    x.grid->setRowCount(2);
    x.grid->horizontalHeader()->hide(); // the titles are the grid's fixed row 0
    x.grid->verticalHeader()->hide();
    x.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColor(x.grid, clBtnFace);
    x.edit = makeControl<CheckBox>(g, (check ? "chb_b" + b + "_spr" : "chb_b" + b + "_kal"), 250, 40, 120, 17);
    x.edit->setText("edycja");
    // Both lambdas keep this Box's address, so the Box must stay in place for as long as its
    // widgets live.
    Box* self = &x;
    x.edit->OnClick = [this, self] { editBoxClick(*self); };
    for (QDateEdit* d : {x.date, x.standardDate}) {
        d->setDisplayFormat(fmt::ShortDateFormat);
        d->setDate(fmt::NullDate());
    }
    // Any change of date, the code's own included, drops the "proposed today" mark.
    // SetBlockEditMode sets the mark only after its own setDate for this reason.
    connect(x.date, &QDateEdit::dateChanged, this, [self] { self->stamped = false; });
    // Hidden list of the programme's entry numbers; item i belongs to grid row i + 1.
    if (check && block == 1) {
        libProg = makeControl<QListWidget>(g, "libProg", 0, 0, 10, 10);
        libProg->hide();
    }
}

// ---- certificate boxes

CertificatePanels::Box* CertificatePanels::boxByName(const QString& name)
{
    // Finds the box by its group box's object name among both kinds and both blocks; returns
    // nullptr when no box matches.
    for (auto& kind : boxes_)
        for (Box& b : kind)
            if (b.box && b.box->objectName() == name)
                return &b;
    return nullptr;
}

// Handles the user's own toggle: it only enables or disables the fields and recolours them, with
// no date stamping.
void CertificatePanels::editBoxClick(Box& b)
{
    const bool on = b.edit->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{b.date, b.id, b.certificate, b.standardDate, b.notes}) {
        w->setEnabled(on);
        setColor(w, on ? clWindow : clBtnFace);
    }
}

QDate CertificatePanels::today() const { return Scheduler::current().wallNow().date(); }

void CertificatePanels::SetBlockEditMode(QGroupBox* groupBox, bool on)
{
    Box* b = groupBox ? boxByName(groupBox->objectName()) : nullptr;
    if (!b)
        return;
    // While a list holds the box in edit mode the user cannot untick it; the tick mirrors the
    // mode.
    b->edit->setEnabled(!on);
    b->edit->setChecked(on);
    b->date->setEnabled(on);
    // Today goes only into a certificate about to be written: a box leaving edit mode keeps "no date", and
    // gives back the today it was only proposed, so an uncertified block never looks certified today.
    if (on && b->date->date() == fmt::NullDate()) {
        b->date->setDate(today());
        // Set after setDate, because setDate's dateChanged handler clears `stamped`.
        b->stamped = true;
    } else if (!on && b->stamped) {
        b->date->setDate(fmt::NullDate());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{b->date, b->id, b->certificate, b->standardDate, b->notes}) {
        w->setEnabled(on);
        setColor(w, w->isEnabled() ? clWindow : clBtnFace);
    }
}

// For example, n = 6 gives the calibration panel with i = 1, which copies date and standard from
// block 2 to block 1. n = 3 gives i = 2, which copies the notes from block 1 to block 2.
void CertificatePanels::CopyClick(int n)
{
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
    // Blanks every row below the titles, then shrinks the grid back to the title row plus one
    // empty row.
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* item = grid->item(r, c))
                item->setText(QString());
    grid->setRowCount(2);
}

// The argument is not used; both check grids are always cleared.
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
    // The programme list is emptied too, so programmeRow finds no row until AddProgrammePoint runs
    // again.
    libProg->clear();
    ClearTestGrids();
}

// All four grids always get the same row count, so a programme row means the same entry in each of
// them.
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
    // Never writes the title row or outside the grid, and creates the item the first time a cell
    // is written.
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

// Returns the grid row of an entry, or 0 when the entry is not in the programme. For example, with
// "3" and "7" listed, entry 7 gives row 2. When an entry is listed twice, its first place is used.
int CertificatePanels::programmeRow(int entry) const
{
    const QString text = QString::number(entry);
    for (int i = 0; i < libProg->count(); ++i)
        if (libProg->item(i)->text() == text)
            return i + 1;
    return 0;
}

// Only entries 1..16 with a non-blank value are added, and a duplicate entry is added again.
void CertificatePanels::AddProgrammePoint(int entry, const QString& value)
{
    if (entry < 1 || entry > 16 || value.trimmed().isEmpty())
        return;
    libProg->addItem(QString::number(entry));
    QTableWidget* first = box(Check, 1).grid;
    // The last row is the empty one waiting to be filled. The max covers a grid cut down to its
    // title row; it is grown first so that setCell accepts the row.
    const int row = std::max(first->rowCount() - 1, 1);
    syncGridRows(row + 1);
    for (auto& kind : boxes_)
        for (Box& b : kind)
            setCell(b.grid, row, 0, value);
    // Adds a fresh empty row below the point just written, for the next one.
    syncGridRows(row + 2);
}

// ---- replies

void CertificatePanels::registerReplies(ReplyDispatcher& d)
{
    // Point lines of the two lists share one handler. The dispatcher's `last` flag marks the
    // list's final line, which ends that block's list.
    d.add("0205", [this](const QString& t, bool last) { ApplyPointLine(true, t, last); });
    d.add("0209", [this](const QString& t, bool last) { ApplyPointLine(false, t, last); });
    d.add("0208", [this](const QString& t, bool) { ApplyCalibrationDate("_us_data", t); });
    d.add("0508", [this](const QString& t, bool) { ApplyCalibrationDate("_us_d1", t); });
    // Lands only when the current block is 1 or 2; any other block drops the text without a
    // message.
    d.add("0308", [this](const QString& t, bool) {
        if (link_.CurrentBlock == 1 || link_.CurrentBlock == 2)
            fields_.setText("edi_b" + QString::number(link_.CurrentBlock) + "_us_a", t);
    });
    d.add("0408", [this](const QString& t, bool) {
        if (link_.CurrentBlock == 1 || link_.CurrentBlock == 2)
            fields_.setText("edi_b" + QString::number(link_.CurrentBlock) + "_us_b", t);
        else
            UiServices::current().showMessage("error");
    });
    d.add("0608", [this](const QString& t, bool) { ApplyCalibrationPoint(t); });
}

void CertificatePanels::ApplyPointLine(bool test, const QString& text, bool lastLine)
{
    // A line that is no point (bad number, row beyond the table) changes nothing: the rest of the list still
    // goes where it belongs.
    const std::optional<cert::PointLine> p = cert::ParsePointLine(text);
    if (!p)
        throw std::runtime_error("not a point line");
    const Kind k = test ? Check : Calibration;
    // Any block other than 1 uses block 2's box and its seen state.
    const int side = link_.CurrentBlock == 1 ? 1 : 2;
    Box& b = box(k, side);
    Seen& seen = seen_[test ? 0 : 1][size_t(side - 1)];
    // The list's date comes from its first dated line. Undated lines before it set the box back to
    // no date, and once a date has been seen later lines leave it alone.
    if (!seen.date) {
        if (p->dated) {
            seen.date = true;
            if (p->date.isValid())
                b.date->setDate(p->date);
        } else {
            b.date->setDate(fmt::NullDate());
        }
    }
    if (!p->value.isEmpty())
        seen.value = true;
    // Runs before this line's cells are written, so edit mode and the copy buttons are settled
    // from the list as seen up to here.
    if (lastLine)
        EndPointList(test, side);

    const int block = link_.CurrentBlock;
    // Only entries in the programme have a grid row and a TT cell; the point arrays below take
    // every entry.
    if (const int row = programmeRow(p->entry); row >= 1) {
        if (block == 1 || block == 2) {
            QTableWidget* grid = box(k, block).grid;
            setCell(grid, row, 1, p->value);
            if (!test)
                setCell(grid, row, 2, p->value.trimmed().isEmpty() ? QString() : cell(grid, row, 0));
            session_.TT.at(p->entry, ttCell(test, block)) = p->value;
        } else if (test) {
            UiServices::current().showMessage("ERR53");
        }
    }
    if (block != 1 && block != 2)
        throw std::runtime_error("point line outside a block");
    PointArrays::at(valuesOf(session_.points, test), p->entry, block) = p->value;
    const bool dated = !p->value.isEmpty() && p->dated && p->date.isValid();
    // A date is stored only with a value and a valid date; otherwise the null date's text is
    // stored.
    PointArrays::at(datesOf(session_.points, test), p->entry, block) = fmt::dateToStr(dated ? p->date : fmt::NullDate());
}

// Sets the block's edit mode from what its list showed, then resets the seen state for the next
// list.
void CertificatePanels::EndPointList(bool test, int side)
{
    const Kind k = test ? Check : Calibration;
    Seen& seen = seen_[test ? 0 : 1][size_t(side - 1)];
    SetBlockEditMode(box(k, side).box, cert::EditModeAfterList(seen.value, seen.date));
    seen = {};
    // The copy buttons are settled only once block 2's list has ended, when both boxes' states are
    // known.
    if (side == 2) {
        // Copying into a certified block would change its certificate; once both are editable it is allowed again.
        const bool both = box(k, 1).date->isEnabled() && box(k, 2).date->isEnabled();
        for (int i = 0; i < 4; ++i)
            copyButtons[size_t((k == Check ? 0 : 4) + i)]->setEnabled(both);
    }
    // Removes the empty row that AddProgrammePoint leaves below the last point.
    if (test)
        syncGridRows(libProg->count() + 1); // no empty row below the programme points
}

// Closes block 1's seen state the same way, with no change to the copy buttons or the row count.
void CertificatePanels::PointListLeftBlock1(bool testPoints)
{
    Seen& seen = seen_[testPoints ? 0 : 1][0];
    SetBlockEditMode(box(testPoints ? Check : Calibration, 1).box, cert::EditModeAfterList(seen.value, seen.date));
    seen = {};
}

void CertificatePanels::ApplyCalibrationDate(const QString& suffix, const QString& text)
{
    const int block = link_.CurrentBlock;
    if (block != 1 && block != 2) {
        UiServices::current().showMessage("error");
        return;
    }
    // A date that will not parse shows as the null date.
    fields_.setDate("dtp_b" + QString::number(block) + suffix, cert::WireDate(text).value_or(fmt::NullDate()));
}

void CertificatePanels::ApplyCalibrationPoint(const QString& text)
{
    const std::optional<cert::CalibrationPoint> p = cert::ParseCalibrationPoint(text);
    if (!p)
        throw std::runtime_error("not a calibration point");
    const int block = link_.CurrentBlock;
    if (block != 1 && block != 2) {
        UiServices::current().showMessage("ERR53");
        return;
    }
    // The field is named by block and entry, for example "edi_b2_us_z6" for entry 6 of block 2.
    fields_.setText("edi_b" + QString::number(block) + "_us_z" + QString::number(p->entry), p->value);
    session_.TT.at(p->entry, ttCalibrationCell(block)) = p->value;
    // The message appears only when a programme is loaded and this entry is not in it.
    if (libProg->count() > 0 && programmeRow(p->entry) < 1)
        UiServices::current().showMessage("ERR52");
}

void CertificatePanels::ClearPoints()
{
    // Clears TT columns 2..7 for all 16 entries, which are exactly the cells the list handlers
    // write.
    session_.points.clear();
    for (int entry = 1; entry <= 16; ++entry)
        for (int c = 2; c <= 7; ++c)
            session_.TT.at(entry, c).clear();
}

void CertificatePanels::InstrumentIdentified()
{
    ClearPoints();
    // Also forgets any half-seen list, so a newly identified instrument starts every list fresh.
    seen_ = {};
}

// ---- read

ReadPanel CertificatePanels::visiblePanel() const
{
    // When more than one panel is visible, the first in this order wins; the settings and service
    // panels may be absent.
    if (parts_.checkPanel->isVisible())
        return ReadPanel::Check;
    if (parts_.settingsPanel && parts_.settingsPanel->isVisible())
        return ReadPanel::Settings;
    if (parts_.calibrationPanel->isVisible())
        return ReadPanel::Calibration;
    if (parts_.servicePanel && parts_.servicePanel->isVisible())
        return ReadPanel::Service;
    return ReadPanel::None;
}

void CertificatePanels::Read()
{
    const ReadPanel panel = visiblePanel();
    switch (panel) {
    case ReadPanel::Check:
        ClearTestGrids(1);
        break;
    case ReadPanel::Settings:
        calls_.hideUserSettings();
        break;
    case ReadPanel::Calibration:
        ClearCalibrationGrids();
        break;
    case ReadPanel::Service:
        session_.AcceptBuzzerReply = true;
        calls_.clearServiceTable(1);
        calls_.clearServiceTable(2);
        break;
    case ReadPanel::None:
        calls_.clearProcessLists();
        calls_.hideUserSettings();
        ClearTestGrids(1);
        ClearTestGrids(2);
        break;
    }
    // The None case has already cleared the process lists.
    if (panel != ReadPanel::None)
        calls_.clearProcessLists();
    // The point lists are read again: what the previous read left must not be certified or reported.
    ClearPoints();
    Link& l = link_;
    // The requests are queued in the sequence's order; unknown letters are skipped.
    for (QChar c : cert::ReadSequence(panel)) {
        switch (c.toLatin1()) {
        case 's': l.RequestServiceData(); break;
        case 't': l.RequestTemperatureTable(); break;
        case 'c': l.RequestTimeTable(); break;
        case 'h': l.RequestStatus(); break;
        case 'n': l.RequestTestPoints(); break;
        case 'u': l.RequestUserCalibrationPoints(); break;
        case 'k': l.RequestCalibrationData(); break;
        case 'm': l.RequestErrorRegister(); break;
        default: break;
        }
    }
}

// ---- action button

void CertificatePanels::tell(const TextKey& key, const QString& more) const
{
    // Any extra text follows the looked-up message after one space.
    const QString text = GetText(texts_, key);
    UiServices::current().showMessage(more.isEmpty() ? text : text + " " + more);
}

void CertificatePanels::tellStepFailed(const TextKey& step) const { tell(keys::StepFailed, GetText(texts_, step)); }

bool CertificatePanels::Certify(Kind k)
{
    const bool check = k == Check;
    // The first family has one block: a block-2 write would only be refused.
    const int blocks = link_.TypeR7 ? 2 : 1;
    // Every block is checked before anything is written, so one bad identifier stops the whole
    // certificate with nothing sent.
    for (int block = 1; block <= blocks; ++block)
        if (cert::HasControlCharacters(box(k, block).id->text())) {
            const TextKey label = check ? (block == 1 ? keys::CheckStandardId1 : keys::CheckStandardId2)
                                        : (block == 1 ? keys::CalibrationStandardId1 : keys::CalibrationStandardId2);
            const TextKey caption = check ? (block == 1 ? keys::CheckBlock1Caption : keys::CheckBlock2Caption)
                                          : (block == 1 ? keys::CalibrationBlock1Caption : keys::CalibrationBlock2Caption);
            tell(keys::ControlCharacters, GetText(texts_, label) + " (" + GetText(texts_, caption) + ")");
            return false;
        }
    bool any = false;
    for (int block = 1; block <= blocks; ++block) {
        // The kind argument is 3 for a check and 2 for a calibration. A failed write only shows
        // kom10 and the next block still goes.
        if (link_.WriteStandardId(block, check ? 3 : 2, box(k, block).id->text()))
            any = true;
        else
            tell(keys::kom10);
    }
    PointArrays& p = session_.points;
    for (int block = 1; block <= blocks; ++block) {
        const QDate date = box(k, block).date->date();
        // Dates are written only for entries that have a value, sent with the 0-based wire index.
        for (int entry = 1; entry <= 16; ++entry) {
            if (!PointArrays::at(check ? p.TestTemps : p.UserCalTemps, entry, block).isEmpty()) {
                const bool sent = check ? link_.WriteTestPointDate(block, entry - 1, date)
                                        : link_.WriteCalibrationPointDate(block, entry - 1, date);
                any = any || sent;
            }
            // Every entry's stored date becomes the box date, valued or not.
            PointArrays::at(check ? p.TestDates : p.UserCalDates, entry, block) = fmt::dateToStr(date);
        }
    }
    return any;
}

void CertificatePanels::spb_raportClick()
{
    session_.AcceptBuzzerReply = true;
    refused_ = false;
    const ReadPanel panel = visiblePanel();
    const TextKey step = panel == ReadPanel::Check         ? keys::StepCertifyCheck
                         : panel == ReadPanel::Calibration ? keys::StepCertifyCalibration
                                                           : keys::StepSend;
    // Writes count as under way while the write queue holds any or the write gate is closed.
    const auto writesUnderWay = [this] { return !link_.memBufor_zapisu.isEmpty() || !link_.WriteReady; };
    bool written = false;
    if (panel == ReadPanel::Settings || panel == ReadPanel::Service) {
        calls_.send();
        // Sending counts as written only if it left something queued or in flight.
        written = writesUnderWay();
        if (panel == ReadPanel::Service)
            if (QObject* memo = fields_.control("mem_u"))
                SetMemoLine(memo, 0,
                            GetText(texts_, keys::ServiceSerialLabel) + " " + fields_.text("edi_b2_us_sn"));
    } else if (panel == ReadPanel::Check || panel == ReadPanel::Calibration) {
        written = Certify(panel == ReadPanel::Check ? Check : Calibration) && writesUnderWay();
    }
    // With no panel visible there is nothing to write, and the read-back still runs.
    if (!written && panel != ReadPanel::None) {
        tellStepFailed(step);
        return;
    }

    // A snapshot that was not written is never reloaded over what the user typed.
    const bool snapshotWritten = calls_.saveSnapshot();
    Read();
    if (panel == ReadPanel::Service)
        calls_.readErrorRegister();

    const auto linkDown = [this] { return refused_ || !calls_.linkUp(); };
    // With nothing on its way the pumps would never close the window: it is not shown at all.
    const bool pending = !link_.memBufor_zapisu.isEmpty() || !link_.memBufor_odczytu.isEmpty() || !link_.WriteReady
                         || !link_.ReadReady || link_.LastRequestCode != QLatin1String("00");
    if (linkDown() || !pending) {
        tellStepFailed(linkDown() && panel != ReadPanel::None ? step : keys::StepReadBack);
        return;
    }
    TfrmPasek& pasek = calls_.progress();
    // A maximum of 0 turns the bar into a busy indicator.
    pasek.prg_postep->setMaximum(0);
    pasek.labKomunikat->clear();
    // The pumps close the window once both queues are empty; one of them must be looking.
    if (!link_.timBufor_zapisu.Enabled())
        link_.timBufor_odczytu.setEnabled(true);
    const int result = pasek.ShowModal();
    if (result != mrOk || linkDown()) {
        // Writes go first: once the window says it reads, every write of the batch was answered.
        const bool reading = pasek.labKomunikat->text() == GetText(texts_, keys::ProgressReading);
        tellStepFailed(reading || panel == ReadPanel::None ? keys::StepReadBack : step);
        return;
    }
    // Every panel but settings builds the report after a successful read-back.
    if (panel != ReadPanel::Settings)
        calls_.buildReport();
    if (snapshotWritten)
        calls_.loadSnapshot();
}
