/*
 * Gives the service panel its pure rules and its widgets. The rules in `service` order table rows,
 * encode times and tenths for the wire, check temperatures and text, and step a serial. The panel
 * builds the temperature and time tables, factory data, buzzer, factory calibration and error
 * register controls, and subscribes to the session so that `Show` and `ShowRow` fill them from
 * each instrument event. Clicks go out as `Link` requests. The in-use boxes gate their rows'
 * edits, and `GatherRows`, `CompactRows` and `WriteRows` together move the checked rows to the top
 * of a table.
 */
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "core/utils.h"
#include "link/link.h"
#include "panels/shared/numeric_keys.h"
#include "panels/shared/typed_dates.h"
#include "panels/shared/field_rules.h"
#include "panels/shared/session.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <cmath>
#include <stdexcept>

// The panel's rules, form and handlers; the send is in ServicePanel_send.cpp.

// ---------------------------------------------------------------------------------------------------------
// Rules

namespace service {

namespace {

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    // All characters must be digits, so a non-empty string is required: an empty one yields false,
    // not true.
    return !s.isEmpty();
}

// Bubble passes over [from, to) until none swaps; a pair swaps when both values are non-empty and the
// upper one is greater.
void orderGroup(std::vector<Row>& rows, size_t from, size_t to, bool byNumber)
{
    // In number mode both values must parse as whole numbers or the sort throws; in text mode
    // "100" sorts before "40", in number mode after it.
    const auto greater = [byNumber](const QString& upper, const QString& lower) {
        if (!byNumber)
            return upper > lower; // by character codes
        const auto u = fmt::strToInt(upper), l = fmt::strToInt(lower);
        if (!u || !l)
            throw std::invalid_argument("service temperature is not a whole number");
        return *u > *l;
    };
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = from; i + 1 < to; ++i) {
            Row &upper = rows[i], &lower = rows[i + 1];
            // An empty value never swaps, so a non-empty value cannot move past an empty row; for
            // example "40", "", "10" stays as it is.
            if (upper.value.isEmpty() || lower.value.isEmpty() || !greater(upper.value, lower.value))
                continue;
            std::swap(upper, lower);
            swapped = true;
        }
    }
}

} // namespace

void CompactRows(std::vector<Row>& rows, bool byNumber)
{
    // `stable_partition` puts the fixed rows first and keeps each group's order; then each group
    // is ordered on its own, so a fixed row never ends up below a free one.
    const auto fixedEnd = std::stable_partition(rows.begin(), rows.end(), [](const Row& r) { return r.fixed; });
    const size_t m = size_t(fixedEnd - rows.begin());
    orderGroup(rows, 0, m, byNumber);
    orderGroup(rows, m, rows.size(), byNumber);
}

TimeKind ClassifyTime(const QString& text)
{
    // Blank, whitespace-only and "0" count as no entry, as does "00:00" below.
    if (text.trimmed().isEmpty() || text == QLatin1String("0"))
        return TimeKind::Empty;
    if (text == QLatin1String("cont"))
        return TimeKind::Continuous;
    // Only the exact form of two digits, a colon and two digits passes, e.g. "07:30"; "7:30" and
    // "07:3" are Invalid.
    if (text.size() != 5 || text[2] != ':' || !allDigits(text.left(2)) || !allDigits(text.mid(3)))
        return TimeKind::Invalid;
    if (text.mid(3).toInt() > 59)
        return TimeKind::Invalid;
    // 00:00 is how the instrument's table says "no entry".
    return text == QLatin1String("00:00") ? TimeKind::Empty : TimeKind::Clock;
}

std::optional<QString> EncodeTime(const QString& text)
{
    switch (ClassifyTime(text)) {
    // Each kind has a fixed four-character code; `Clock` drops the colon, so "07:30" gives "0730",
    // and `Invalid` yields nullopt.
    case TimeKind::Empty: return QStringLiteral("0000");
    case TimeKind::Continuous: return QStringLiteral("9960");
    case TimeKind::Clock: return text.left(2) + text.mid(3, 2);
    case TimeKind::Invalid: break;
    }
    return std::nullopt;
}

std::optional<QString> EncodeTenths(const QString& text)
{
    // An empty edit sends zero.
    if (text.isEmpty())
        return QStringLiteral("0");
    // From the digits as typed, never through a binary double: 40.25 is refused, not rounded.
    static const QRegularExpression tenths(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d?))?$"));
    const QRegularExpressionMatch m = tenths.match(text);
    // A lone "-" or "." has neither whole nor tenth digits and is refused.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    // At most five whole digits, so the largest value is 99999.9, sent as "999999".
    if (whole.size() > 5 || whole.toInt() > 99999)
        return std::nullopt;
    const int value = whole.toInt() * 10 + (m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    // A negative zero such as "-0.0" is sent as "0", never "-0".
    return QString::number(m.captured(1).isEmpty() || value == 0 ? value : -value);
}

bool IsServiceTemperature(const QString& text)
{
    // One to three digits with a value of at least 1: "1" to "999" pass, while "0", "000", "-5"
    // and "" do not.
    return allDigits(text) && text.size() <= 3 && text.toInt() >= 1;
}

bool HasControlCharacters(const QString& text)
{
    // C0 controls, DEL and any other character of Unicode's control category, such as the C1
    // range, all count.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return true;
    return false;
}

NextSerialResult NextSerial(const QString& serial)
{
    // Takes seven characters, of which the last four are digits; the first three are kept as they
    // are, whatever they hold.
    if (serial.size() != 7 || !allDigits(serial.mid(3)))
        return {SerialStep::NotASerial, serial};
    const int n = serial.mid(3).toInt();
    // Past 9999 the number would wrap or repeat: a serial must never be given twice.
    if (n >= 9999)
        return {SerialStep::AtEnd, serial};
    // For example "ABC0041" becomes "ABC0042", and "ABC0009" gives the number 10 after the prefix.
    return {SerialStep::Next, serial.left(3) + ZeroPad(n + 1, 4)};
}

} // namespace service

// ---------------------------------------------------------------------------------------------------------
// The panel

namespace {

QLabel* label(QWidget* parent, const QString& name, int x, int y, int w = 100, const QString& text = {})
{
    auto* l = makeControl<QLabel>(parent, name, x, y, w, 20);
    l->setText(text);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, int x, int y, int w)
{
    return makeControl<QLineEdit>(parent, name, x, y, w, 22);
}

// A date picker whose refusals name it by its label, and by its block where there are two.
QDateEdit* datePicker(QWidget* parent, const QString& name, int x, int y, const LanguageHost& host,
                      const QLabel* label, int block = 0)
{
    // The caption is built each time a refusal is told, so it follows the label's current,
    // language-dependent text.
    const auto field = [&host, label, block] {
        const QString caption = label->text().trimmed();
        if (block == 0)
            return caption;
        return caption + " (" + GetText(host, block == 1 ? keys::Block1Caption : keys::Block2Caption) + ")";
    };
    return MakeDatePicker(parent, name, x, y, 100, {host, field});
}

void setState(QWidget* w, bool on)
{
    w->setEnabled(on);
    // The colour marks state: window colour when editable, button-face colour when not.
    setColor(w, on ? clWindow : clBtnFace);
}

QString n(int i) { return QString::number(i); }

} // namespace

ServicePanel::ServicePanel(QWidget* panel, Session& session, Link& link, const LanguageHost& host,
                           std::function<void()> readAll)
    : session_(session), link_(link), host_(host), readAll_(std::move(readAll))
{
    // `build` comes before `ShowIdInput`, which touches `SpeedButton2`, and before the
    // subscription, so `Show` never meets a missing widget.
    setObjectName("ServicePanel");
    build(panel);
    ShowIdInput();
    session_.subscribe([this](const InstrumentEvent& e) { Show(e); });
}

void ServicePanel::build(QWidget* panel)
{
    buildTables(panel);
    buildFactoryData(panel);
    buildCalibration(panel);

    // Error register
    lab_us2_rejbl = label(panel, "lab_us2_rejbl", 420, 394, 90);
    mem_b2_us_err = makeControl<QPlainTextEdit>(panel, "mem_b2_us_err", 530, 392, 150, 44);
    mem_b2_us_err->setReadOnly(true);
    btn_us2_odczrejbl = makeControl<QPushButton>(panel, "btn_us2_odczrejbl", 690, 392, 95, 22);
    btn_us2_kasuj = makeControl<QPushButton>(panel, "btn_us2_kasuj", 690, 415, 95, 22);
    connect(btn_us2_odczrejbl, &QPushButton::clicked, this, [this] { btn_us2_odczrejblClick(); });
    connect(btn_us2_kasuj, &QPushButton::clicked, this, [this] { btn_us2_kasujClick(); });

    // The read button of the panel runs the parameter panels' read action.
    SpeedButton1 = makeControl<QToolButton>(panel, "SpeedButton1", 725, 4, 30, 25);
    SpeedButton1->setIcon(panel->style()->standardIcon(QStyle::SP_BrowserReload));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        // `readAll_` may be empty; calling an empty std::function would throw `bad_function_call`.
        if (readAll_)
            readAll_();
    });
}

void ServicePanel::buildTables(QWidget* p)
{
    // Temperature table: u, s, temperature, measured of block 1 and of block 2.
    lab_us2_temp = label(p, "lab_us2_temp", 50, 4, 90);
    label(p, "lab_us2_tu", 8, 4, 20, "u");
    label(p, "lab_us2_ts", 28, 4, 20, "s");
    lab_us1_z = label(p, "lab_us1_z", 132, 4, 70);
    lab_us2_z = label(p, "lab_us2_z", 204, 4, 70);
    // Time table: u, s, time. Its caption re-reads the service data when clicked.
    lab_us2_czas = label(p, "lab_us2_czas", 320, 4, 90);
    lab_us2_czas->setCursor(Qt::PointingHandCursor);
    lab_us2_czas->installEventFilter(this);
    label(p, "lab_us2_cu", 278, 4, 20, "u");
    label(p, "lab_us2_cs", 298, 4, 20, "s");

    for (int i = 0; i < service::Rows; ++i) {
        // Rows are 24 pixels apart from y 26 on: row 1 at 26, row 2 at 50. `row` is 1-based and
        // goes into the object names that `chb_b1_us_tu1Click` decodes.
        const int y = 26 + i * 24, row = i + 1;
        chb_b2_us_tu[i] = makeControl<CheckBox>(p, "chb_b2_us_tu" + n(row), 8, y + 2, 18, 18);
        chb_b2_us_ts[i] = makeControl<CheckBox>(p, "chb_b2_us_ts" + n(row), 28, y + 2, 18, 18);
        edi_b2_us_t[i] = edit(p, "edi_b2_us_t" + n(row), 50, y, 60);
        edi_b1_us_z[i] = edit(p, "edi_b1_us_z" + n(row), 132, y, 66);
        edi_b2_us_z[i] = edit(p, "edi_b2_us_z" + n(row), 204, y, 66);
        chb_b2_us_cu[i] = makeControl<CheckBox>(p, "chb_b2_us_cu" + n(row), 278, y + 2, 18, 18);
        chb_b2_us_cs[i] = makeControl<CheckBox>(p, "chb_b2_us_cs" + n(row), 298, y + 2, 18, 18);
        edi_b2_us_c[i] = edit(p, "edi_b2_us_c" + n(row), 320, y, 60);

        for (CheckBox* b : {chb_b2_us_tu[i], chb_b2_us_cu[i]})
            b->OnClick = [this, b] { chb_b1_us_tu1Click(b); };
        chb_b2_us_ts[i]->OnClick = [this, row] { FixedBoxClick(row); };
        // The fixed boxes and every edit start disabled; ticking a row's in-use box enables them.
        for (CheckBox* b : {chb_b2_us_ts[i], chb_b2_us_cs[i]})
            b->setEnabled(false);
        for (QLineEdit* e : {edi_b2_us_t[i], edi_b1_us_z[i], edi_b2_us_z[i], edi_b2_us_c[i]})
            setState(e, false);
        for (int b : {1, 2}) // the wire carries tenths
            InstallNumericKeys(b == 1 ? edi_b1_us_z[i] : edi_b2_us_z[i],
                               pasteRefusal(service::FieldKind::Measured, row, b), -1, true);
    }
}

void ServicePanel::buildFactoryData(QWidget* p)
{
    grb_us2_danefabr = makeControl<QGroupBox>(p, "grb_us2_danefabr", 420, 30, 365, 108);
    QGroupBox* g = grb_us2_danefabr;
    lab_us2_sn = label(g, "lab_us2_sn", 8, 20, 102);
    edi_b2_us_sn = edit(g, "edi_b2_us_sn", 112, 18, 90);
    // Typing and pasting are held to the block serial width; a refused paste is told through
    // `pasteRefusal`.
    LimitWidth(edi_b2_us_sn, fieldrules::BlockSerialWidth, pasteRefusal(service::FieldKind::Serial));
    SpeedButton17 = makeControl<QToolButton>(g, "SpeedButton17", 204, 18, 22, 22);
    SpeedButton17->setText("+");
    lab_us2_v = label(g, "lab_us2_v", 224, 48, 92);
    edi_b2_us_v = edit(g, "edi_b2_us_v", 316, 46, 42);
    // The version is only shown, never typed: it comes from the instrument's replies in `Show`.
    setState(edi_b2_us_v, false);
    edi_b2_us_v->setReadOnly(true);
    lab_us2_dp = label(g, "lab_us2_dp", 8, 48, 102);
    dtp_b2_us_dp = datePicker(g, "dtp_b2_us_dp", 112, 46, host_, lab_us2_dp);
    lab_us2_ds = label(g, "lab_us2_ds", 8, 76, 102);
    dtp_b2_us_ds = datePicker(g, "dtp_b2_us_ds", 112, 74, host_, lab_us2_ds);
    spbDzisiaj = makeControl<QToolButton>(g, "spbDzisiaj", 224, 73, 100, 25);
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(spbDzisiaj, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });

    grb_us2_dzwieki = makeControl<QGroupBox>(p, "grb_us2_dzwieki", 420, 140, 365, 44);
    lab_us2_buzzer = label(grb_us2_dzwieki, "lab_us2_buzzer", 8, 18, 90);
    rbt_b2_us_buzer_wl = makeControl<QRadioButton>(grb_us2_dzwieki, "rbt_b2_us_buzer_wl", 100, 18, 80, 20);
    rbt_b2_us_buzer_wyl = makeControl<QRadioButton>(grb_us2_dzwieki, "rbt_b2_us_buzer_wyl", 190, 18, 80, 20);
    rbt_b2_us_buzer_wyl->setChecked(true);
    // The buzzer radio pair is wired to the session by the settings panel's code, so both panels
    // share one buzzer state.
    settings::WireBuzzerPick(this, {rbt_b2_us_buzer_wl, rbt_b2_us_buzer_wyl}, session_);
}

void ServicePanel::buildCalibration(QWidget* p)
{
    // Two columns, block 1 and block 2; the linear calibration (CALL) rows, then the point calibration (CALP).
    grb_us2_kalib = makeControl<QGroupBox>(p, "grb_us2_kalib", 420, 186, 365, 204);
    grb_us2_kalib->setTitle(" Kalibracja fabryczna ");
    QGroupBox* g = grb_us2_kalib;
    lab_us2_call = label(g, "lab_us2_call", 8, 16, 102);
    lab_us2_a = label(g, "lab_us2_a", 8, 38, 102);
    lab_us2_b = label(g, "lab_us2_b", 8, 62, 102);
    lab_us2_datacall = label(g, "lab_us2_datacall", 8, 86, 102);
    lab_us2_idwz = label(g, "lab_us2_idwz", 8, 110, 102);
    lab_us2_calp = label(g, "lab_us2_calp", 8, 134, 102);
    lab_us1_datacalp = label(g, "lab_us1_datacalp", 8, 154, 102);
    lab_us2_idwzp = label(g, "lab_us2_idwzp", 8, 178, 102);
    for (int b = 0; b < 2; ++b) {
        // E.g. b = 0 gives "edi_b1_us_a"; the names match the `dtp_b%1`/`edi_b%1` pattern of the
        // other blocks' controls.
        const auto name = [b](const char* form) { return QString::fromLatin1(form).arg(b + 1); };
        // Column x is 112 for block 1 and 236 for block 2.
        const int x = 112 + b * 124;
        edi_us_a[b] = edit(g, name("edi_b%1_us_a"), x, 36, 100);
        edi_us_b[b] = edit(g, name("edi_b%1_us_b"), x, 60, 100);
        // Block numbers 1 and 2 make the date pickers' refusals name the block.
        dtp_us_data[b] = datePicker(g, name("dtp_b%1_us_data"), x, 84, host_, lab_us2_datacall, b + 1);
        edi_us_idwz[b] = edit(g, name("edi_b%1_us_idwz"), x, 108, 100);
        dtp_us_d1[b] = datePicker(g, name("dtp_b%1_us_d1"), x, 152, host_, lab_us1_datacalp, b + 1);
        edi_us_idwzp[b] = edit(g, name("edi_b%1_us_idwzp"), x, 176, 100);
        using service::FieldKind;
        // A and B are numbers as the other number edits take them, a comma becoming a point.
        InstallNumericKeys(edi_us_a[b], pasteRefusal(FieldKind::CoefficientA, 0, b + 1), fieldrules::CoefficientWidth);
        InstallNumericKeys(edi_us_b[b], pasteRefusal(FieldKind::CoefficientB, 0, b + 1), fieldrules::CoefficientWidth);
        LimitWidth(edi_us_idwz[b], fieldrules::StandardIdWidth, pasteRefusal(FieldKind::LinearId, 0, b + 1));
        LimitWidth(edi_us_idwzp[b], fieldrules::StandardIdWidth, pasteRefusal(FieldKind::FactoryId, 0, b + 1));
    }
    // The ">" button copies block 1's linear standard identifier into block 2's.
    SpeedButton2 = makeControl<QToolButton>(g, "SpeedButton2", 214, 108, 18, 22);
    SpeedButton2->setText(">");
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

bool ServicePanel::eventFilter(QObject* watched, QEvent* e)
{
    // Only a left-button release on the time caption counts, and it is consumed; every other event
    // goes on to the base filter.
    if (watched == lab_us2_czas && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        lab_us1_czasClick();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

void ServicePanel::message(const TextKey& k, const QString& tail) const
{
    UiServices::current().showMessage(host_.GetText(k.section, k.key) + tail);
}

// ---- rows

void ServicePanel::chb_b1_us_tu1Click(QObject* Sender)
{
    // chb_b2_us_tu5 / chb_b2_us_cu12: the 12th character names the table, the rest is the row.
    const QString name = Sender ? Sender->objectName() : QString();
    // The prefix and length checks reject any sender that is not one of the row boxes, including a
    // null one, whose name is empty.
    if (!name.startsWith(QLatin1String("chb_b2_us_")) || name.size() < 13 || name[11] != 'u')
        return;
    const QChar table = name[10];
    const auto row = fmt::strToInt(name.mid(12));
    // The round-trip check refuses forms such as "05" or "+5"; only the exact decimal row number
    // from 1 to `service::Rows` passes.
    if ((table != 't' && table != 'c') || !row || *row < 1 || *row > service::Rows
        || name.mid(12) != QString::number(*row))
        return;
    const int i = *row - 1;
    const bool time = table == 'c';
    const CheckBox* box = (time ? chb_b2_us_cu : chb_b2_us_tu)[size_t(i)];
    const bool on = box->isChecked();
    // Unchecked: the fixed box keeps its mark and the value its text, both out of reach.
    (time ? chb_b2_us_cs : chb_b2_us_ts)[size_t(i)]->setEnabled(on);
    setState((time ? edi_b2_us_c : edi_b2_us_t)[size_t(i)], on);
    if (!time)
        SetMeasuredState(*row);
}

void ServicePanel::FixedBoxClick(int row)
{
    if (row >= 1 && row <= service::Rows)
        SetMeasuredState(row);
}

void ServicePanel::SetMeasuredState(int row)
{
    // Measured values belong to the maker's fixed points: editable, and sent, only for a fixed row in use.
    const size_t i = size_t(row - 1);
    // A temperature row's measured edits open only when it is both in use and fixed.
    const bool on = chb_b2_us_tu[i]->isChecked() && chb_b2_us_ts[i]->isChecked();
    setState(edi_b1_us_z[i], on);
    setState(edi_b2_us_z[i], on && twoBlocks()); // a one-block instrument has no block 2 to measure
}

std::vector<service::Row> ServicePanel::GatherRows(bool time) const
{
    std::vector<service::Row> rows;
    for (size_t i = 0; i < size_t(service::Rows); ++i) {
        // Unchecked rows are skipped, so the vector holds only the rows in use, in table order.
        if (!(time ? chb_b2_us_cu : chb_b2_us_tu)[i]->isChecked())
            continue;
        service::Row r;
        r.value = (time ? edi_b2_us_c : edi_b2_us_t)[i]->text();
        r.fixed = (time ? chb_b2_us_cs : chb_b2_us_ts)[i]->isChecked();
        if (!time)
            r.measured = {edi_b1_us_z[i]->text(), edi_b2_us_z[i]->text()};
        rows.push_back(r);
    }
    return rows;
}

void ServicePanel::WriteRows(const std::vector<service::Row>& rows, bool time)
{
    for (size_t i = 0; i < size_t(service::Rows); ++i) {
        // The first `rows.size()` slots get the rows; every slot after them is unticked and
        // emptied, so the used rows end up packed at the top.
        const bool used = i < rows.size();
        const service::Row r = used ? rows[i] : service::Row{};
        (time ? chb_b2_us_cu : chb_b2_us_tu)[i]->setChecked(used);
        (time ? edi_b2_us_c : edi_b2_us_t)[i]->setText(r.value);
        (time ? chb_b2_us_cs : chb_b2_us_ts)[i]->setChecked(r.fixed);
        if (!time) {
            edi_b1_us_z[i]->setText(r.measured[0]);
            edi_b2_us_z[i]->setText(r.measured[1]);
            // A box left as it was runs no handler: the row's state is set here either way.
            SetMeasuredState(int(i) + 1);
        }
    }
}

void ServicePanel::CompactServiceTemperatures(int Block)
{
    // Only block 2's tables exist; any other block does nothing.
    if (Block != 2)
        return;
    std::vector<service::Row> rows = GatherRows(false);
    // Temperatures are ordered as whole numbers, times below as text, which the fixed "hh:mm" form
    // keeps in clock order.
    service::CompactRows(rows, true);
    WriteRows(rows, false);
}

void ServicePanel::CompactServiceTimes(int Block)
{
    if (Block != 2)
        return;
    std::vector<service::Row> rows = GatherRows(true);
    service::CompactRows(rows, false);
    WriteRows(rows, true);
}

void ServicePanel::ClearServiceTable(int Block)
{
    // Other block numbers are ignored, which keeps the index `b` below within 0 and 1.
    if (Block != 1 && Block != 2)
        return;
    for (size_t i = 0; i < size_t(service::Rows); ++i) {
        // Block 2 owns both tables and the factory data; block 1 clears only its measured column,
        // coefficients and dates.
        if (Block == 2) {
            for (QLineEdit* e : {edi_b2_us_t[i], edi_b2_us_c[i]}) {
                setState(e, false);
                e->clear();
            }
            for (CheckBox* b : {chb_b2_us_tu[i], chb_b2_us_cu[i]})
                b->setChecked(false);
            for (CheckBox* b : {chb_b2_us_ts[i], chb_b2_us_cs[i]}) {
                b->setChecked(false);
                setState(b, false);
            }
        }
        // Each block clears its own measured column, whether or not it owns the tables.
        QLineEdit* measured = (Block == 1 ? edi_b1_us_z : edi_b2_us_z)[i];
        setState(measured, false);
        measured->clear();
    }
    const size_t b = size_t(Block - 1);
    edi_us_a[b]->clear();
    edi_us_b[b]->clear();
    dtp_us_data[b]->setDate(fmt::NullDate());
    dtp_us_d1[b]->setDate(fmt::NullDate());
    if (Block == 2) {
        edi_b2_us_sn->clear();
        edi_b2_us_v->clear();
        dtp_b2_us_dp->setDate(fmt::NullDate());
        dtp_b2_us_ds->setDate(fmt::NullDate());
    }
}

// ---- what the replies gave

void ServicePanel::Show(const InstrumentEvent& e)
{
    const ServiceData& d = session_.service();
    // Events for block 2 use index 1; any other block number uses index 0.
    const size_t b = e.block == 2 ? 1 : 0;
    switch (e.kind) {
    case InstrumentEvent::Serial: edi_b2_us_sn->setText(session_.InstrumentSerial()); break;
    case InstrumentEvent::Version:
        edi_b2_us_v->setText(VersionText(session_.FirmwareVersion(), session_.ServiceLevelFull));
        ShowIdInput();
        break;
    case InstrumentEvent::ProductionDate: dtp_b2_us_dp->setDate(d.ProductionDate); break;
    case InstrumentEvent::ServiceDate: dtp_b2_us_ds->setDate(d.ServiceDate); break;
    case InstrumentEvent::StandardId:
        // Only the linear and point identifiers have edits here; any other identifier is ignored.
        if (e.id == ServiceData::LinearId || e.id == ServiceData::PointId)
            (e.id == ServiceData::LinearId ? edi_us_idwz : edi_us_idwzp)[b]->setText(d.blocks[b].ids[e.id]);
        break;
    case InstrumentEvent::InstrumentForgotten:
        // Nothing of the instrument before stays shown: no serial, version, dates, rows, coefficients or register.
        ClearServiceTable(1);
        ClearServiceTable(2);
        mem_b2_us_err->clear();
        [[fallthrough]];
    case InstrumentEvent::StandardIdsCleared:
        for (size_t i = 0; i < 2; ++i) {
            edi_us_idwz[i]->setText(d.blocks[i].ids[ServiceData::LinearId]);
            edi_us_idwzp[i]->setText(d.blocks[i].ids[ServiceData::PointId]);
        }
        break;
    case InstrumentEvent::ErrorRegister:
        // An empty register shows the language's placeholder text instead of the register's
        // content.
        mem_b2_us_err->setPlainText(session_.ErrorRegisterEmpty() ? host_.GetText(keys::kom27.section, keys::kom27.key)
                                                                : d.ErrorRegister);
        break;
    case InstrumentEvent::Buzzer:
        rbt_b2_us_buzer_wl->setChecked(session_.BuzzerOn());
        rbt_b2_us_buzer_wyl->setChecked(!session_.BuzzerOn());
        break;
    case InstrumentEvent::ServiceRow: ShowRow(e.row, e.time); break;
    case InstrumentEvent::CoefficientA: edi_us_a[b]->setText(d.blocks[b].A); break;
    case InstrumentEvent::CoefficientB: edi_us_b[b]->setText(d.blocks[b].B); break;
    case InstrumentEvent::CalibrationDate: dtp_us_data[b]->setDate(d.blocks[b].CalibrationDate); break;
    case InstrumentEvent::PointCalibrationDate: dtp_us_d1[b]->setDate(d.blocks[b].PointCalibrationDate); break;
    case InstrumentEvent::CalibrationPoint:
        (b == 0 ? edi_b1_us_z : edi_b2_us_z)[size_t(e.row - 1)]->setText(
            session_.TT().at(e.row, SettingsTable::MeasuredCell(b + 1)));
        break;
    default: break;
    }
}

void ServicePanel::ShowRow(int n, bool time)
{
    // `n` is 1-based, as in the event.
    const size_t i = size_t(n - 1);
    const ServiceData::Row& r = (time ? session_.service().times : session_.service().temps)[i];
    QLineEdit* e = (time ? edi_b2_us_c : edi_b2_us_t)[i];
    e->setEnabled(r.InUse);
    e->setText(r.Value);
    // In this order, as the boxes' handlers expect: in use first, then fixed.
    (time ? chb_b2_us_cu : chb_b2_us_tu)[i]->setChecked(r.InUse);
    (time ? chb_b2_us_cs : chb_b2_us_ts)[i]->setChecked(r.Fixed);
    if (!time && r.InUse) {
        // Measured values belong to the maker's fixed entries; block 2's only where there is a block 2.
        setState(edi_b1_us_z[i], r.Fixed);
        // Block 2's measured value also needs `link_.typeR7()`, the same rule `SetMeasuredState`
        // applies through `twoBlocks()`.
        setState(edi_b2_us_z[i], r.Fixed && link_.typeR7());
    }
}

// ---- factory data, buzzer, error register

void ServicePanel::SpeedButton4Click()
{
    // An empty serial is first seeded from the "sn" key of the "conf" section in the application's
    // ini file, with a fixed default, and that value is then advanced.
    if (edi_b2_us_sn->text().isEmpty()) {
        QStringList value{QString()};
        ReadIniStrings(host_.appDir() + "dralo.ini", {"conf"}, {"sn"}, value, {"trk0001"});
        edi_b2_us_sn->setText(value.value(0));
    }
    const service::NextSerialResult next = service::NextSerial(edi_b2_us_sn->text());
    // At the end of the range the serial is left as it was and the user is told; text that is not
    // a serial is kept unchanged without a message.
    if (next.step == service::SerialStep::AtEnd)
        message(keys::ServiceSerialAtEnd, " " + next.serial);
    edi_b2_us_sn->setText(next.serial);
}

void ServicePanel::SpeedButton12Click()
{
    // The production date comes from the scheduler's wall clock, and the picker's own date is read
    // back so every other picker gets the same day.
    dtp_b2_us_dp->setDateTime(Scheduler::current().wallNow());
    const QDate today = dtp_b2_us_dp->date();
    for (QDateEdit* d : {dtp_b2_us_ds, dtp_us_data[0], dtp_us_data[1]})
        d->setDate(today);
    // Point calibration dates exist from firmware 2.2 on.
    if (session_.FirmwareVersionValue() >= 2.2)
        for (QDateEdit* d : dtp_us_d1)
            d->setDate(today);
}

void ServicePanel::SpeedButton2Click() { edi_us_idwz[1]->setText(edi_us_idwz[0]->text()); }

void ServicePanel::lab_us1_czasClick() { link_.RequestServiceData(); }

void ServicePanel::btn_us2_odczrejblClick()
{
    // What the memo showed belongs to the last read: it must not pass for this one if no answer comes.
    mem_b2_us_err->clear();
    // The session is told before the request, so the reply that follows is shown rather than taken
    // for an old one.
    session_.ErrorRegisterAskedAgain();
    link_.RequestErrorRegister();
}

void ServicePanel::btn_us2_kasujClick()
{
    // Read back only what the instrument was asked to erase; a failed send has said why already.
    if (link_.EraseErrorRegister())
        btn_us2_odczrejblClick();
}


// ---- what the shell announces

void ServicePanel::FamilyChosen(Family f, bool identified)
{
    // An unidentified instrument or the Th family leaves block 2's controls as they are.
    if (!identified || f == Family::Th)
        return;
    const bool two = f == Family::R7;
    for (QWidget* w : std::initializer_list<QWidget*>{edi_us_a[1], edi_us_b[1], dtp_us_data[1], edi_us_idwz[1],
                                                      dtp_us_d1[1], edi_us_idwzp[1]}) {
        w->setEnabled(two);
        setColor(w, two ? clWindow : clBtnFace);
    }
    // Runs after the enabling because `ShowIdInput` colours the identifier edits by whether they
    // are enabled.
    ShowIdInput();
}

void ServicePanel::ShowIdInput()
{
    // Below firmware 2.181 the instrument keeps no standard identifier: one typed here would never reach it.
    const bool kept = KeepsStandardIds(session_.FirmwareVersionValue());
    for (auto* ids : {&edi_us_idwz, &edi_us_idwzp})
        for (QLineEdit* e : *ids) {
            e->setReadOnly(!kept);
            // An identifier edit gets the window colour only when the firmware keeps identifiers
            // and its block is enabled.
            setColor(e, kept && e->isEnabled() ? clWindow : clBtnFace);
        }
    SpeedButton2->setEnabled(kept);
}

void ServicePanel::LanguageChanged()
{
    // A register with content is instrument text and stays as it is; only the placeholder follows
    // the language.
    if (!session_.ErrorRegisterEmpty())
        return;
    // The memo's line is rewritten with the placeholder in the newly chosen language.
    SetMemoLine(mem_b2_us_err, -1, QString());
    SetMemoLine(mem_b2_us_err, 0, ::GetText(host_, keys::kom27));
}
