/*
 * Builds and drives a form of sixteen temperature and time entry pairs, a buzzer choice, a
 * factory-data memo and an error-register memo, all redrawn from events the Session publishes. The
 * constructor lays out the controls and then subscribes, so Show can route each event to the part
 * it redraws; ShowEntry reveals one entry row and greys it when it is fixed. Whether an entry is
 * user-changeable is read back from the edit itself (enabled, visible and window-coloured), so
 * ShowEntry, setState and HideUserSettings decide what the sort and the send touch. SendSettings
 * checks every typed value and normalises it. It then sorts the temperatures through the Session's
 * table TT, compacts the times, and writes entries, times and buzzer through the Link, stopping
 * once a running batch has failed.
 */
#include "panels/parameters/SettingsPanel.h"
#include "core/utils.h"
#include "link/link.h"
#include "panels/shared/session.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <QGroupBox>

namespace {
const QString Fixed = QStringLiteral("s");

// Enabled state and background colour always change together: EntryOf counts an edit as
// user-changeable only when it is both enabled and clWindow-coloured, so changing one without the
// other would alter what the sort and the send write.
void setState(QWidget* w, bool editable)
{
    if (!w)
        return;
    w->setEnabled(editable);
    setColor(w, editable ? clWindow : clBtnFace);
}
} // namespace

SettingsPanel::SettingsPanel(QWidget* panel, QWidget* servicePanel, Session& session, Link& link,
                             const TextSource& texts)
    : QObject(panel), panel_(panel), servicePanel_(servicePanel), session_(session), link_(link), texts_(texts)
{
    buildForm(panel);
    // Subscribing after buildForm matters because Show reaches into the controls; an event handled
    // before they exist would meet null pointers.
    session_.subscribe([this](const InstrumentEvent& e) { Show(e); });
}

void SettingsPanel::buildForm(QWidget* panel)
{
    lab_ustaw = makeControl<QLabel>(panel, "lab_ustaw", 8, 8, 200, 20, "Ustawienia");
    lab_u_temp = makeControl<QLabel>(panel, "lab_u_temp", 30, 36, 90, 17, "Temperatura");
    lab_u_czas = makeControl<QLabel>(panel, "lab_u_czas", 150, 36, 90, 17, "Czas");
    // Rows are 23 pixels apart from y 56, so entry 1 sits at 56 and entry 16 at 56 + 23 * 15 =
    // 401; the number labels sit 2 pixels lower to line up with the 21-pixel edits.
    for (int i = 0; i < 16; ++i) {
        const int y = 56 + 23 * i, n = i + 1;
        edi_u_tc[size_t(i)] = makeControl<QLabel>(panel, "edi_u_tc" + QString::number(n), 8, y + 2, 20, 17,
                                                  QString::number(n));
        edi_u_t[size_t(i)] = makeControl<QLineEdit>(panel, "edi_u_t" + QString::number(n), 30, y, 70, 21);
        edi_u_cc[size_t(i)] = makeControl<QLabel>(panel, "edi_u_cc" + QString::number(n), 128, y + 2, 20, 17,
                                                  QString::number(n));
        edi_u_c[size_t(i)] = makeControl<QLineEdit>(panel, "edi_u_c" + QString::number(n), 150, y, 70, 21);
        // Only the temperature edits get numeric key handling; the lambda builds the name a
        // refused paste is reported with, the temperature column caption followed by the entry
        // number.
        InstallNumericKeys(edi_u_t[size_t(i)], PasteRefusal{texts_, [this, n] {
                               return text(keys::SettingsTemperatureColumn) + " " + QString::number(n);
                           }});
    }
    // Every entry starts hidden and disabled, so until the model announces it no entry counts as a
    // user entry and the send writes nothing for it.
    for (auto* column : {&edi_u_t, &edi_u_c})
        for (QLineEdit* e : *column) {
            e->hide();
            e->setEnabled(false);
        }
    for (auto* column : {&edi_u_tc, &edi_u_cc})
        for (QLabel* l : *column)
            l->hide();
    lab_u_temp->hide();
    lab_u_czas->hide();

    grb_u_danefabr = makeControl<QGroupBox>(panel, "grb_u_danefabr", 300, 36, 280, 80, " Dane fabryczne ");
    mem_u = makeControl<QPlainTextEdit>(grb_u_danefabr, "mem_u", 8, 20, 264, 52);
    mem_u->setPlainText("Nr seryjny\nWersja oprog.");
    grb_u_dzwieki = makeControl<QGroupBox>(panel, "grb_u_dzwieki", 300, 126, 280, 52, " Dźwięki ");
    lab_u_buz = makeControl<QLabel>(grb_u_dzwieki, "lab_u_buz", 8, 24, 80, 17, "Buzzer");
    rbt_u_buzer_wl = makeControl<QRadioButton>(grb_u_dzwieki, "rbt_u_buzer_wl", 100, 22, 70, 21, "wł.");
    rbt_u_buzer_wyl = makeControl<QRadioButton>(grb_u_dzwieki, "rbt_u_buzer_wyl", 180, 22, 70, 21, "wył.");
    rk_sp1_lab_rejbl = makeControl<QLabel>(panel, "rk_sp1_lab_rejbl", 300, 190, 280, 17, "Rejestr błędów");
    mem_b1_bledy = makeControl<QPlainTextEdit>(panel, "mem_b1_bledy", 300, 210, 280, 60);
    for (QPlainTextEdit* m : {mem_u, mem_b1_bledy}) {
        m->setReadOnly(true);
        m->setEnabled(false);
    }
    mem_ustawienia = makeControl<QPlainTextEdit>(panel, "mem_ustawienia", 0, 0, 10, 10);
    mem_ustawienia->hide();

    // A click on either button tells the Session the user chose, so a later buzzer reply does not
    // overwrite the pick.
    settings::WireBuzzerPick(this, {rbt_u_buzer_wl, rbt_u_buzer_wyl}, session_);
}

QString SettingsPanel::text(const TextKey& k) const { return texts_.GetText(k.section, k.key); }

void SettingsPanel::ShowBuzzer()
{
    // Both buttons are set explicitly from the same Session value, so the pair never shows both or
    // neither checked.
    rbt_u_buzer_wl->setChecked(session_.BuzzerOn());
    rbt_u_buzer_wyl->setChecked(!session_.BuzzerOn());
}


// ---- what the model announces

void SettingsPanel::Show(const InstrumentEvent& e)
{
    switch (e.kind) {
    case InstrumentEvent::Serial: ShowSerialLine(); break;
    case InstrumentEvent::Version: ShowVersionLine(); break;
    case InstrumentEvent::ErrorRegister:
        // An empty register shows the kom27 text in the language in use; otherwise the register
        // text from the service data is shown as it came.
        mem_b1_bledy->setPlainText(session_.ErrorRegisterEmpty() ? text(keys::kom27)
                                                                 : session_.service().ErrorRegister);
        break;
    case InstrumentEvent::Buzzer: ShowBuzzer(); break;
    case InstrumentEvent::SettingsEntry:
        // Only an entry the table has a line for is drawn; a flag1 of 's' marks it fixed, so it
        // appears grey and disabled and stays out of the sort and the send.
        if (const std::optional<table::TableLine>& line = session_.tableLine(e.time, e.row))
            ShowEntry(e.time, e.row, line->value, line->flag1 == u's');
        break;
    case InstrumentEvent::ServiceRow: {
        // A service row in use is a settings entry too, fixed or changeable as the service form says.
        const ServiceData& d = session_.service();
        // e.row is 1-based, so row 1 reads index 0 of the times or temps list; a row that is not
        // in use is left as it is.
        if (const ServiceData::Row& r = (e.time ? d.times : d.temps).at(size_t(e.row - 1)); r.InUse)
            ShowEntry(e.time, e.row, r.Value, r.Fixed);
        break;
    }
    case InstrumentEvent::InstrumentForgotten: InstrumentForgotten(); break;
    default: break;
    }
}

void SettingsPanel::ShowSerialLine()
{
    SetMemoLine(mem_u, 0, text(keys::SettingsMemoSerial) + " " + session_.InstrumentSerial());
}

void SettingsPanel::ShowVersionLine()
{
    SetMemoLine(mem_u, 1,
                text(keys::SettingsMemoVersion) + " " +
                    VersionText(session_.FirmwareVersion(), session_.ServiceLevelFull));
}

void SettingsPanel::ShowSerialSent(const QString& serial)
{
    SetMemoLine(mem_u, 0, text(keys::ServiceSerialLabel) + " " + serial);
}

void SettingsPanel::ShowEntry(bool time, int n, const QString& value, bool fixed)
{
    // n is 1-based: entry 1 uses index 0 of each column array, and the column caption is shown
    // with the first entry of that column.
    const size_t i = size_t(n - 1);
    (time ? edi_u_cc : edi_u_tc)[i]->show();
    (time ? lab_u_czas : lab_u_temp)->show();
    QLineEdit* e = (time ? edi_u_c : edi_u_t)[i];
    e->setText(value);
    e->show();
    // Called after show, so a fixed entry ends up grey and disabled and a changeable one white and
    // enabled; EntryOf needs all three to count it as a user entry.
    setState(e, !fixed);
}

// ---- the read batch

void SettingsPanel::InstrumentForgotten()
{
    // The rows and the error register are cleared first, then the factory lines are rewritten from
    // whatever the Session now holds.
    HideUserSettings();
    ShowFactoryLines();
}

// ---- the table and the panel's rows

settings::EntryForm SettingsPanel::EntryOf(const QLineEdit* e)
{
    // Hidden edits keep their enabled state from an earlier read: without the other two an entry could be
    // sorted or packed into a row the send does not write.
    return {e->text(), e->isEnabled(), !e->isHidden(), colorOf(e) == clWindow};
}

// Returns the 1-based numbers of the user temperature entries, for example {3, 4, 5} when entries
// 1 and 2 are fixed and 3 to 5 are shown white.
std::vector<int> SettingsPanel::changeableEntries() const
{
    std::vector<int> out;
    for (int n = 1; n <= 16; ++n)
        if (UserEntry(edi_u_t[size_t(n - 1)]))
            out.push_back(n);
    return out;
}

bool SettingsPanel::sortingHeld() const
{
    // The service panel edits the rows themselves: nothing moves under the technician's hands.
    return session_.serviceLevelOn() && servicePanel_ && servicePanel_->isVisible();
}

// Only the changeable entries are passed, so fixed rows keep their places; while the service panel
// is visible at service level, nothing is sorted.
void SettingsPanel::SortujTT()
{
    if (!sortingHeld())
        session_.SortUserEntries(changeableEntries());
}

// All sixteen texts go to the Session, fixed ones included, before the sort, so the table is
// complete when it is reordered.
void SettingsPanel::TakeUserTemperatures()
{
    for (int n = 1; n <= 16; ++n)
        session_.TakeUserTemperature(n, edi_u_t[size_t(n - 1)]->text());
    SortujTT();
    // Only user entries are refilled from TT after the sort, so a fixed entry's edit is never
    // rewritten.
    for (int n = 1; n <= 16; ++n)
        if (QLineEdit* e = edi_u_t[size_t(n - 1)]; UserEntry(e))
            e->setText(session_.TT().at(n, SettingsTable::Temperature));
}

// Non-blank user times are collected, sorted with SortStrings, and written back into the user
// slots from the top; slots left over are blanked. For example, three user slots holding "", "b"
// and "a" end with the two sorted values in the first two slots and the third blank.
void SettingsPanel::CompactUserTimes()
{
    QStringList times;
    for (QLineEdit* e : edi_u_c)
        if (UserEntry(e) && !e->text().trimmed().isEmpty())
            times << e->text();
    SortStrings(times, int(times.size()), true);
    int next = 0;
    for (QLineEdit* e : edi_u_c)
        if (UserEntry(e))
            e->setText(next < times.size() ? times[next++] : QString());
}

void SettingsPanel::HideUserSettings()
{
    lab_u_temp->hide();
    lab_u_czas->hide();
    for (size_t i = 0; i < 16; ++i) {
        for (QLineEdit* e : {edi_u_t[i], edi_u_c[i]}) {
            e->hide();
            e->clear();
        }
        edi_u_tc[i]->hide();
        edi_u_cc[i]->hide();
    }
    rbt_u_buzer_wyl->setChecked(true); // the two are exclusive: "on" goes off
    // After the buttons are forced to "off", the Session accepts a buzzer reply again, so the next
    // reply can set the buttons even if the user had clicked one.
    session_.AcceptBuzzerReplyAgain();
    // Every read that hides the rows reads the register again: the old one must not pass for the new one.
    mem_b1_bledy->clear();
}

// ---- the send

settings::SendForm SettingsPanel::SendForm() const
{
    // A snapshot of every edit and the buzzer button, taken in one pass, so the checks and writes
    // that follow see the same state.
    settings::SendForm f;
    for (size_t i = 0; i < 16; ++i) {
        f.temps[i] = EntryOf(edi_u_t[i]);
        f.times[i] = EntryOf(edi_u_c[i]);
    }
    f.buzzerOn = rbt_u_buzer_wl->isChecked();
    return f;
}

QString SettingsPanel::BuzzerField() const { return lab_u_buz->text().trimmed(); }

// Only user entries are checked, temperature before time at each index, so a bad time in entry 3
// is reported before a bad temperature in entry 5; the first failure stops the scan.
bool SettingsPanel::CheckSend()
{
    UiServices& ui = UiServices::current();
    // A typed value is refused with its rule, the field named and focused, as the service panel does.
    const auto refuseTyped = [&](const TextKey& rule, const TextKey& column, QLineEdit* e, size_t i) {
        ui.showMessage(text(rule) + " " + text(column) + " " + QString::number(i + 1));
        e->setFocus();
        return false;
    };
    const settings::SendForm form = SendForm();
    for (size_t i = 0; i < 16; ++i) {
        if (form.temps[i].user() && !settings::UserTemperature(form.temps[i].text))
            return refuseTyped(keys::SettingsNotWholeDegrees, keys::SettingsTemperatureColumn, edi_u_t[i], i);
        if (form.times[i].user() && !settings::UserTime(form.times[i].text))
            return refuseTyped(keys::ServiceNotATime, keys::SettingsTimeColumn, edi_u_c[i], i);
    }
    return true;
}

bool SettingsPanel::SendSettings()
{
    UiServices& ui = UiServices::current();
    // Every value is checked before anything changes or goes out: a refusal leaves the panel and the
    // instrument as they were.
    const auto refuse = [&](const TextKey& column, int n, const QString& value) {
        ui.showMessage(text(keys::SettingsBadValue) + " " + text(column) + " " + QString::number(n) + ": \"" +
                       value + "\"");
        return false;
    };
    // Nothing is changed before this check, so a refusal leaves every edit as typed.
    if (!CheckSend())
        return false;
    // Whole degrees and two-digit hours as the instrument shows them, so the order below is the right one.
    const settings::SendForm typed = SendForm();
    // The edits take the normalised form, for example " 050 " becomes "50" and "7:05" becomes
    // "07:05", before the sort reads them back.
    for (size_t i = 0; i < 16; ++i) {
        if (typed.temps[i].user())
            edi_u_t[i]->setText(*settings::UserTemperature(typed.temps[i].text));
        if (typed.times[i].user())
            edi_u_c[i]->setText(*settings::UserTime(typed.times[i].text));
    }
    // Temperatures are taken and sorted first and times compacted next; the form is read again
    // only after both, so the writes follow the final order.
    TakeUserTemperatures();
    CompactUserTimes();
    // The panel as the compaction left it: every frame below is built from it and the table.
    const settings::SendForm form = SendForm();

    const int blocks = link_.typeR7() ? 2 : 1; // a one-block instrument has no block 2 to write to
    struct Entry {
        int row;
        QString temperature;
        std::array<QString, 4> values; // block 1 user calibration, test; block 2 the same
    };
    std::vector<Entry> entries;
    const SettingsTable& TT = session_.TT();
    for (int n = 1; n <= 16; ++n) {
        const settings::EntryForm& t = form.temps[size_t(n - 1)];
        if (!t.user())
            continue;
        // The row is 0-based on the wire; an emptied temperature is written as "0", otherwise the
        // sorted value from TT is used.
        Entry entry{n - 1, t.text.isEmpty() ? QStringLiteral("0") : TT.at(n, SettingsTable::Temperature), {}};
        // This order matches values: indices 0 and 1 are block 1, 2 and 3 are block 2, which the
        // write loop reads as 2 * (b - 1) and 2 * (b - 1) + 1.
        const int cells[4] = {SettingsTable::UserPoint1, SettingsTable::CheckPoint1, SettingsTable::UserPoint2,
                             SettingsTable::CheckPoint2};
        for (size_t k = 0; k < 4; ++k) {
            const std::optional<QString> v = settings::ValueOnWire(TT.at(n, cells[k]));
            // All entries are converted before the first write, so one non-numeric point cell
            // refuses the whole send with nothing sent.
            if (!v)
                return refuse(keys::SettingsTemperatureColumn, n, TT.at(n, cells[k]));
            entry.values[k] = *v;
        }
        entries.push_back(entry);
    }
    // Once the batch has failed nothing more goes out: its owner tells the failure, once. Each write carries
    // the field it belongs to, which an "er" to it names.
    const bool inBatch = link_.Outcome() == BatchOutcome::Running;
    // A failure counts only when a batch was running as the send began; outside a batch every
    // write is attempted.
    const auto failed = [&] { return inBatch && BatchFailed(link_.Outcome()); };
    for (const Entry& e : entries) {
        // This still returns true: the send was not refused, and the batch owner reports the
        // failure.
        if (failed())
            return true;
        link_.LabelWrites(text(keys::SettingsTemperatureColumn) + " " + QString::number(e.row + 1));
        link_.WriteUserTemperature(e.row, e.temperature);
        // With one block only b = 1 runs, using values 0 and 1; a second block uses values 2 and
        // 3.
        for (int b = 1; b <= blocks; ++b) {
            link_.WriteUserCalibrationValue(b, e.row, e.values[size_t(2 * (b - 1))]);
            link_.WriteTestValue(b, e.row, e.values[size_t(2 * (b - 1) + 1)]);
        }
    }
    for (int n = 1; n <= 16 && !failed(); ++n)
        if (const settings::EntryForm& t = form.times[size_t(n - 1)]; t.user()) {
            link_.LabelWrites(text(keys::SettingsTimeColumn) + " " + QString::number(n));
            // A time that UserTime does not accept becomes an empty string and so goes out as
            // "0000".
            link_.WriteUserTime(n - 1, settings::TimeOnWire(settings::UserTime(t.text).value_or(QString())));
        }
    link_.LabelWrites(BuzzerField());
    // The kom04 message appears only when the buzzer write fails and the batch has not failed,
    // leaving a batch failure to be reported once by its owner.
    if (!failed() && !link_.WriteBuzzer(form.buzzerOn) && !failed())
        ui.showMessage(text(keys::kom04));
    // The label is cleared so later writes are not named after the buzzer.
    link_.LabelWrites({});
    return true;
}

// ---- what the shell announces

void SettingsPanel::LinkUp()
{
    rbt_u_buzer_wl->setEnabled(true);
    rbt_u_buzer_wyl->setEnabled(true);
}

void SettingsPanel::LinkDown()
{
    rbt_u_buzer_wl->setEnabled(false);
    rbt_u_buzer_wyl->setEnabled(false);
}

// The same two lines as ShowSerialLine and ShowVersionLine, looked up through ::GetText on the
// text source.
void SettingsPanel::ShowFactoryLines()
{
    SetMemoLine(mem_u, 0, ::GetText(texts_, keys::SettingsMemoSerial) + " " + session_.InstrumentSerial());
    SetMemoLine(mem_u, 1,
                ::GetText(texts_, keys::SettingsMemoVersion) + " " +
                    VersionText(session_.FirmwareVersion(), session_.ServiceLevelFull));
}

void SettingsPanel::LanguageChanged()
{
    ShowFactoryLines();
    // Only the empty-register text depends on the language; a register read from the instrument is
    // left as it is.
    if (session_.ErrorRegisterEmpty()) {
        SetMemoLine(mem_b1_bledy, -1, QString());
        SetMemoLine(mem_b1_bledy, 0, ::GetText(texts_, keys::kom27));
    }
}
