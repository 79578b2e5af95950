#pragma once
// The user settings panel of a heating block (its 16 preset temperatures and times, the buzzer, the factory
// data and the error register), drawn from the instrument's data as the model announces them, and the
// settings send with the settings table TT it keeps in the Session. The rules it follows are plain functions
// in the namespace below.
#include "core/instrument_data.h"
#include "core/language.h"
#include "instrument/settings_table.h"
#include "panels/shared/announcements.h"
#include "panels/shared/numeric_keys.h"
#include "panels/shared/session.h"
#include "platform/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

class Link;
class QGroupBox;

namespace settings {

using table::SortUserEntries;
// The user's own pick of the buzzer (a click on one of its buttons, never a reply drawn into them) is not
// overwritten by a buzzer reply that comes after it, until the model accepts the reply again.
void WireBuzzerPick(QObject* owner, std::initializer_list<QRadioButton*> buttons, Session& session);

// A temperature the user typed, as the send writes it: whole degrees 1 to 999 (blanks around it allowed), or
// empty for an emptied entry; none for anything else.
std::optional<QString> UserTemperature(const QString& text);
// A time the user typed, as the edit should show it: "hh:mm" (an hour of one digit gets its leading zero),
// "cont", or empty for blank and "0"; none for anything else.
std::optional<QString> UserTime(const QString& text);
// The four characters the time write carries: "hhmm", "9960" for "cont", "0000" for no time.
QString TimeOnWire(const QString& userTime);
// A point value of TT as the value writes carry it: ten times the value, rounded; "0" when empty; none when
// the cell is no number.
std::optional<QString> ValueOnWire(const QString& cell);

// One entry edit of the panel as the send and the checks before it take it.
struct EntryForm {
    QString text;
    bool enabled = false, shown = false, white = false;
    // An entry the user may change and the send writes.
    bool user() const { return enabled && shown && white; }
};
// Everything the user can change on the panel, read from its controls in one place.
struct SendForm {
    std::array<EntryForm, 16> temps{}, times{}; // index 0 is entry 1
    bool buzzerOn = false;
};

} // namespace settings

class SettingsPanel : public QObject, public Announced {
    Q_OBJECT
public:
    // Builds the panel's controls into `panel`; `servicePanel` is the service panel, whose visibility the sort
    // and the send look at.
    SettingsPanel(QWidget* panel, QWidget* servicePanel, Session& session, Link& link, const TextSource& texts);

    // ---- the table and the panel's rows
    void SortujTT();
    // The typed temperatures go into TT (a changed one loses its point values), sorted, and back to the edits.
    void TakeUserTemperatures();
    void CompactUserTimes();
    void HideUserSettings();

    // ---- the read
    // A new instrument is identified: no row, factory line or error register of the one before stays shown.
    void InstrumentForgotten();
    // The temperature table is read again (every panel's read does it before the point lists): the point
    // values in TT are emptied.
    // The firmware version of the last service data as a number; -1 when it was none.
    double FirmwareVersionValue() const { return session_.FirmwareVersionValue(); }

    // ---- the send (inside the batch of the parameter actions, which check the read first)
    // What the user has typed and chosen, as the send, its checks and the data file take it.
    settings::SendForm SendForm() const;
    // Writes the changeable entries, their times and the buzzer; false when it refused and sent nothing.
    bool SendSettings();
    // The typed temperatures and times the send would refuse: the first is told, named and focused; true when
    // none is.
    bool CheckSend();

    // A service send went through: the factory data show the serial as it was sent.
    void ShowSerialSent(const QString& serial);


    // ---- what the shell announces: the buzzer buttons follow the link; the memo lines built from the instrument's
    // values are written again in the language in use.
    void LinkUp() override;
    void LinkDown() override;
    void LanguageChanged() override;

    // ---- controls (named as in the form)
    QLabel *lab_ustaw = nullptr, *lab_u_temp = nullptr, *lab_u_czas = nullptr, *lab_u_buz = nullptr;
    QLabel* rk_sp1_lab_rejbl = nullptr;
    std::array<QLineEdit*, 16> edi_u_t{}, edi_u_c{};  // index 0 is entry 1
    std::array<QLabel*, 16> edi_u_tc{}, edi_u_cc{};
    QGroupBox *grb_u_danefabr = nullptr, *grb_u_dzwieki = nullptr;
    QPlainTextEdit *mem_u = nullptr, *mem_b1_bledy = nullptr, *mem_ustawienia = nullptr;
    QRadioButton *rbt_u_buzer_wl = nullptr, *rbt_u_buzer_wyl = nullptr;

private:

    void buildForm(QWidget* panel);
    QString text(const TextKey& k) const;
    static settings::EntryForm EntryOf(const QLineEdit* e);
    // An entry the user may change and the send writes: enabled, shown and white.
    static bool UserEntry(const QLineEdit* e) { return EntryOf(e).user(); }
    // The buzzer's caption, which its write is labelled with.
    QString BuzzerField() const;
    // The changeable entries of the temperature column.
    std::vector<int> changeableEntries() const;
    bool sortingHeld() const;
    // Shows entry n of a column with its value, grey and disabled for a fixed entry, white for a changeable one.
    void ShowEntry(bool time, int n, const QString& value, bool fixed);
    // Draws what the model announced.
    void Show(const InstrumentEvent& e);
    // The buzzer buttons show the buzzer as its reply gave it.
    void ShowBuzzer();
    // The serial and firmware lines of mem_u, from the Session.
    void ShowFactoryLines();
    void ShowSerialLine();
    void ShowVersionLine();

    QWidget* panel_;
    QWidget* servicePanel_;
    Session& session_;
    Link& link_;
    const TextSource& texts_;
};
