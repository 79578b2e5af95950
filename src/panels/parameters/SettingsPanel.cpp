#include "panels/parameters/SettingsPanel.h"
#include "link/reply_codes.h"
#include "core/utils.h"
#include "link/link.h"
#include "instrument/dispatcher.h"
#include "panels/shared/session.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <QGroupBox>

namespace {
const QString Fixed = QStringLiteral("s");

void setState(QWidget* w, bool editable)
{
    if (!w)
        return;
    w->setEnabled(editable);
    setColor(w, editable ? clWindow : clBtnFace);
}
} // namespace

SettingsPanel::SettingsPanel(QWidget* panel, QWidget* servicePanel, Session& session, Link& link,
                             const TextSource& texts, Calls calls)
    : QObject(panel), panel_(panel), servicePanel_(servicePanel), session_(session), link_(link), texts_(texts),
      calls_(std::move(calls))
{
    buildForm(panel);
    session_.subscribe([this](const InstrumentEvent& e) {
        if (e.kind == InstrumentEvent::Buzzer)
            ShowBuzzer();
        else if (e.kind == InstrumentEvent::TemperatureTableReadStarts)
            TemperatureTableReadStarts();
        else if (e.kind == InstrumentEvent::InstrumentForgotten)
            InstrumentForgotten();
    });
}

void SettingsPanel::buildForm(QWidget* panel)
{
    lab_ustaw = makeControl<QLabel>(panel, "lab_ustaw", 8, 8, 200, 20, "Ustawienia");
    lab_u_temp = makeControl<QLabel>(panel, "lab_u_temp", 30, 36, 90, 17, "Temperatura");
    lab_u_czas = makeControl<QLabel>(panel, "lab_u_czas", 150, 36, 90, 17, "Czas");
    for (int i = 0; i < 16; ++i) {
        const int y = 56 + 23 * i, n = i + 1;
        edi_u_tc[size_t(i)] = makeControl<QLabel>(panel, "edi_u_tc" + QString::number(n), 8, y + 2, 20, 17,
                                                  QString::number(n));
        edi_u_t[size_t(i)] = makeControl<QLineEdit>(panel, "edi_u_t" + QString::number(n), 30, y, 70, 21);
        edi_u_cc[size_t(i)] = makeControl<QLabel>(panel, "edi_u_cc" + QString::number(n), 128, y + 2, 20, 17,
                                                  QString::number(n));
        edi_u_c[size_t(i)] = makeControl<QLineEdit>(panel, "edi_u_c" + QString::number(n), 150, y, 70, 21);
        InstallNumericKeys(edi_u_t[size_t(i)], PasteRefusal{texts_, [this, n] {
                               return text(keys::SettingsTemperatureColumn) + " " + QString::number(n);
                           }});
    }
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

    // A buzzer choice of the user is not overwritten by a reply that comes after it.
    connect(rbt_u_buzer_wl, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbt_u_buzer_wlClick();
    });
    connect(rbt_u_buzer_wyl, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbt_u_buzer_wylClick();
    });
}

QString SettingsPanel::text(const TextKey& k) const { return texts_.GetText(k.section, k.key); }

void SettingsPanel::ShowBuzzer()
{
    rbt_u_buzer_wl->setChecked(session_.BuzzerOn);
    rbt_u_buzer_wyl->setChecked(!session_.BuzzerOn);
}

void SettingsPanel::rbt_u_buzer_wlClick() { session_.AcceptBuzzerReply = false; }
void SettingsPanel::rbt_u_buzer_wylClick() { session_.AcceptBuzzerReply = false; }

void SettingsPanel::registerReplies(ReplyDispatcher& d)
{
    d.add(reply::Serial, [this](const QString& t, bool) { ApplySerial(t); });
    d.add(reply::Version, [this](const QString& t, bool) {
        // A version that is no number is shown as it came, but it decides nothing: the read is not whole.
        if (!replyform::IsVersion(t))
            session_.reads.lineNotApplied(u's');
        // A failure ends this line only.
        try {
            ApplyVersion(t);
        } catch (...) {
            session_.reads.lineNotApplied(u's');
        }
    });
    d.add(reply::ProductionDate, [this](const QString& t, bool) { ApplyServiceDate(InstrumentEvent::ProductionDate, t); });
    d.add(reply::ServiceDate, [this](const QString& t, bool) { ApplyServiceDate(InstrumentEvent::ServiceDate, t); });
    d.add(reply::LinearId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::LinearId, t); });
    d.add(reply::PointId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::PointId, t); });
    d.add(reply::CalibrationId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::CalibrationId, t); });
    d.add(reply::CheckId, [this](const QString& t, bool) { ApplyStandardId(ServiceData::CheckId, t); });
    d.add(reply::ErrorRegister, [this](const QString& t, bool) { ApplyErrorRegister(t); });
}

// ---- replies

void SettingsPanel::ApplySerial(const QString& t)
{
    session_.InstrumentSerial = t;
    session_.announce({InstrumentEvent::Serial});
    SetMemoLine(mem_u, 0, text(keys::SettingsMemoSerial) + " " + t);
}

void SettingsPanel::ShowSerialSent(const QString& serial)
{
    SetMemoLine(mem_u, 0, text(keys::ServiceSerialLabel) + " " + serial);
}

void SettingsPanel::ApplyVersion(const QString& t)
{
    const QString version = settings::VersionWithPoint(t);
    session_.FirmwareVersion = version;
    session_.announce({InstrumentEvent::Version});
    if (const std::optional<double> value = fmt::strToFloat(version)) {
        for (ServiceData::Block& b : session_.service.blocks)
            b.ids = {};
        session_.announce({InstrumentEvent::StandardIdsCleared});
        // Older firmware keeps no identifiers: asking would only earn an "nd".
        if (settings::KeepsStandardIds(*value))
            link_.RequestStandardIds();
    }
    SetMemoLine(mem_u, 1, text(keys::SettingsMemoVersion) + " " + VersionText(version, session_.ServiceLevelFull));
}

void SettingsPanel::ApplyServiceDate(InstrumentEvent::Kind which, const QString& t)
{
    const std::optional<QDate> date = settings::ServiceDate(t);
    if (!replyform::IsDate(t))
        session_.reads.lineNotApplied(u's'); // damaged on the wire: the picker keeps its date, the read is not whole
    if (!date)
        return;
    (which == InstrumentEvent::ProductionDate ? session_.service.ProductionDate : session_.service.ServiceDate) = *date;
    session_.announce({which});
}

void SettingsPanel::ApplyStandardId(ServiceData::Id id, const QString& t)
{
    const int block = link_.currentBlock() == 1 ? 1 : 2;
    session_.service.block(block).ids[size_t(id)] = t;
    session_.announce({.kind = InstrumentEvent::StandardId, .block = block, .id = id});
}

void SettingsPanel::ApplyErrorRegister(const QString& t)
{
    // Shown as it came; a line that is no list of codes was damaged, and the register was not read.
    if (!settings::IsErrorRegisterLine(t))
        session_.reads.lineNotApplied(u'm');
    session_.service.ErrorRegister = t;
    session_.ErrorRegisterEmpty = settings::ErrorRegisterIsEmpty(t);
    session_.announce({InstrumentEvent::ErrorRegister});
    mem_b1_bledy->setPlainText(session_.ErrorRegisterEmpty ? text(keys::kom27) : t);
}

void SettingsPanel::ApplyTableLineRest(const table::TableLine* line, bool time, bool /*lastLine*/)
{
    if (!line)
        return; // refused by the table's line rule, and told to the read already
    // A failure ends this line only; the rest of the table still comes, but its read is not whole.
    try {
        const int n = line->row + 1;
        if (!line->flag2.isNull()) {
            ApplyServiceRow(*line, time);
        } else {
            ShowEntry(time, n, line->value, line->flag1 == u's');
            if (!time) {
                session_.TT.at(n, 1) = line->value;
                session_.TT.at(n, 8) = QString(line->flag1);
            }
        }
        const bool inUse = line->flag2.isNull() || line->flag1 == u'u';
        if (!time && inUse && !line->value.trimmed().isEmpty()) {
            session_.programme.push_back(n);
            if (calls_.AddProgrammePoint)
                calls_.AddProgrammePoint(n, line->value);
        }
    } catch (...) {
        session_.reads.lineNotApplied(time ? u'c' : u't');
    }
}

void SettingsPanel::ShowEntry(bool time, int n, const QString& value, bool fixed)
{
    const size_t i = size_t(n - 1);
    (time ? edi_u_cc : edi_u_tc)[i]->show();
    (time ? lab_u_czas : lab_u_temp)->show();
    QLineEdit* e = (time ? edi_u_c : edi_u_t)[i];
    e->setText(value);
    e->show();
    setState(e, !fixed);
}

void SettingsPanel::ApplyServiceRow(const table::TableLine& line, bool time)
{
    const int n = line.row + 1;
    ServiceData::Row& row = (time ? session_.service.times : session_.service.temps).at(size_t(n - 1));
    if (line.flag1 == u'n') {
        row = {};
        session_.announce({.kind = InstrumentEvent::ServiceRow, .row = n, .time = time});
        return;
    }
    if (line.flag1 != u'u')
        return;
    const bool fixed = line.flag2 == u's';
    row = {true, fixed, line.value};
    if (!time) {
        session_.TT.at(n, 1) = line.value;
        session_.TT.at(n, 8) = QString(line.flag2);
    }
    session_.announce({.kind = InstrumentEvent::ServiceRow, .row = n, .time = time});
    ShowEntry(time, n, line.value, fixed);
}

// ---- the read batch

void SettingsPanel::InstrumentForgotten()
{
    HideUserSettings();
    ShowFactoryLines();
}

void SettingsPanel::TemperatureTableReadStarts()
{
    for (int n = 1; n <= 16; ++n)
        for (int c = 2; c <= 7; ++c)
            session_.TT.at(n, c).clear();
}

// ---- the table and the panel's rows

bool SettingsPanel::UserEntry(const QLineEdit* e)
{
    // Hidden edits keep their enabled state from an earlier read: without the other two tests an entry
    // could be sorted or packed into a row the send does not write.
    return e->isEnabled() && !e->isHidden() && colorOf(e) == clWindow;
}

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

void SettingsPanel::SortujTT()
{
    if (!sortingHeld())
        settings::SortUserEntries(session_.TT, changeableEntries());
}

void SettingsPanel::ApplyUserTemperatures()
{
    SettingsTable& TT = session_.TT;
    for (int n = 1; n <= 16; ++n) {
        const QString t = edi_u_t[size_t(n - 1)]->text();
        if (t.isEmpty()) {
            TT.cells.at(size_t(n - 1)) = {};
        } else if (t != TT.at(n, 1)) {
            // What was measured or calibrated at the old temperature no longer applies.
            TT.at(n, 1) = t;
            for (int c = 2; c <= 7; ++c)
                TT.at(n, c).clear();
        }
    }
    SortujTT();
    for (int n = 1; n <= 16; ++n)
        if (QLineEdit* e = edi_u_t[size_t(n - 1)]; UserEntry(e))
            e->setText(TT.at(n, 1));
}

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
    session_.AcceptBuzzerReply = true;
    // Every read that hides the rows reads the register again: the old one must not pass for the new one.
    mem_b1_bledy->clear();
}

// ---- the send

bool SettingsPanel::CheckSend()
{
    UiServices& ui = UiServices::current();
    // A typed value is refused with its rule, the field named and focused, as the service panel does.
    const auto refuseTyped = [&](const TextKey& rule, const TextKey& column, QLineEdit* e, size_t i) {
        ui.showMessage(text(rule) + " " + text(column) + " " + QString::number(i + 1));
        e->setFocus();
        return false;
    };
    for (size_t i = 0; i < 16; ++i) {
        if (UserEntry(edi_u_t[i]) && !settings::UserTemperature(edi_u_t[i]->text()))
            return refuseTyped(keys::SettingsNotWholeDegrees, keys::SettingsTemperatureColumn, edi_u_t[i], i);
        if (UserEntry(edi_u_c[i]) && !settings::UserTime(edi_u_c[i]->text()))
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
    if (!CheckSend())
        return false;
    // Whole degrees and two-digit hours as the instrument shows them, so the order below is the right one.
    for (size_t i = 0; i < 16; ++i) {
        if (UserEntry(edi_u_t[i]))
            edi_u_t[i]->setText(*settings::UserTemperature(edi_u_t[i]->text()));
        if (UserEntry(edi_u_c[i]))
            edi_u_c[i]->setText(*settings::UserTime(edi_u_c[i]->text()));
    }
    ApplyUserTemperatures();
    CompactUserTimes();

    const int blocks = link_.typeR7() ? 2 : 1; // a one-block instrument has no block 2 to write to
    struct Entry {
        int row;
        QString temperature;
        std::array<QString, 4> values; // block 1 user calibration, test; block 2 the same
    };
    std::vector<Entry> entries;
    const SettingsTable& TT = session_.TT;
    for (int n = 1; n <= 16; ++n) {
        QLineEdit* e = edi_u_t[size_t(n - 1)];
        if (!UserEntry(e))
            continue;
        Entry entry{n - 1, e->text().isEmpty() ? QStringLiteral("0") : TT.at(n, 1), {}};
        const int cells[4] = {3, 4, 6, 7};
        for (size_t k = 0; k < 4; ++k) {
            const std::optional<QString> v = settings::ValueOnWire(TT.at(n, cells[k]));
            if (!v)
                return refuse(keys::SettingsTemperatureColumn, n, TT.at(n, cells[k]));
            entry.values[k] = *v;
        }
        entries.push_back(entry);
    }
    // Once the batch has failed nothing more goes out: its owner tells the failure, once. Each write carries
    // the field it belongs to, which an "er" to it names.
    const bool inBatch = link_.Outcome() == BatchOutcome::Running;
    const auto failed = [&] { return inBatch && BatchFailed(link_.Outcome()); };
    for (const Entry& e : entries) {
        if (failed())
            return true;
        link_.LabelWrites(text(keys::SettingsTemperatureColumn) + " " + QString::number(e.row + 1));
        link_.WriteUserTemperature(e.row, e.temperature);
        for (int b = 1; b <= blocks; ++b) {
            link_.WriteUserCalibrationValue(b, e.row, e.values[size_t(2 * (b - 1))]);
            link_.WriteTestValue(b, e.row, e.values[size_t(2 * (b - 1) + 1)]);
        }
    }
    for (int n = 1; n <= 16 && !failed(); ++n)
        if (QLineEdit* e = edi_u_c[size_t(n - 1)]; UserEntry(e)) {
            link_.LabelWrites(text(keys::SettingsTimeColumn) + " " + QString::number(n));
            link_.WriteUserTime(n - 1, settings::TimeOnWire(settings::UserTime(e->text()).value_or(QString())));
        }
    link_.LabelWrites(lab_u_buz->text().trimmed());
    if (!failed() && !link_.WriteBuzzer(rbt_u_buzer_wl->isChecked()) && !failed())
        ui.showMessage(text(keys::kom04));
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

void SettingsPanel::ShowFactoryLines()
{
    SetMemoLine(mem_u, 0, ::GetText(texts_, keys::SettingsMemoSerial) + " " + session_.InstrumentSerial);
    SetMemoLine(mem_u, 1,
                ::GetText(texts_, keys::SettingsMemoVersion) + " " + VersionText(session_.FirmwareVersion, session_.ServiceLevelFull));
}

void SettingsPanel::LanguageChanged()
{
    ShowFactoryLines();
    if (session_.ErrorRegisterEmpty) {
        SetMemoLine(mem_b1_bledy, -1, QString());
        SetMemoLine(mem_b1_bledy, 0, ::GetText(texts_, keys::kom27));
    }
}
