#pragma once
// The parameter panels' actions on the instrument: the read sequence of the visible panel, the send of the
// settings and service panels, and the action button (send or certify, then snapshot, read-back, report and the
// snapshot reloaded). Each step list is one batch of the link at a time; what follows a batch runs only when it
// ended Done, and a failed batch is told in one box: the link's message and the step that did not complete.
#include "core/language.h"
#include "link/batch.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/shared/action_checks.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class Link;
class ParameterReports;
class ServicePanel;
class Session;
class SettingsPanel;
class SnapshotFile;
class TfrmPasek;
class QToolButton;
class QWidget;

namespace actions {

// The panel that decides the read sequence: the first visible of check, settings, calibration, service.
enum class Panel { Check, Settings, Calibration, Service, None };
// The request letters of that panel's read, in order.
QString ReadSequence(Panel panel);
// That read with the service data first where it lacks them: the identification's read, and what the panel's
// action needs still valid (a certificate names the serial, and the firmware decides what certify writes).
QString ReadWithServiceData(Panel panel);
// Every read of `needed` is among those of `done`.
bool ReadCovers(const QString& done, const QString& needed);
// The letters of `sequence` not in `done`, in order.
QString ReadsMissing(const QString& sequence, const QString& done);

// What certify needs before anything is sent (the reads it stands on are checked before it).
struct CertifyForm {
    int blocks = 1;                // blocks of the instrument
    std::array<bool, 2> hasValue{}; // per block: a point of the list has a value
    std::array<QDate, 2> date{};    // per block: the certificate date written to its points
    std::array<QString, 2> id{};    // per block: the standard's identifier as it stands
};
enum class Missing { PointValue, DateBlock1, DateBlock2, StandardBlock1, StandardBlock2 };
// An identifier that names no standard: blank, or the instrument's own "none".
bool NamesNoStandard(const QString& id);
// Every missing thing, in that order; empty when certify may go.
std::vector<Missing> CertifyPreChecks(const CertifyForm& f);

} // namespace actions

class ParameterActions : public QObject {
    Q_OBJECT
public:
    using Panel = actions::Panel;
    // The shell's containers: the four parameter panels, whose visibility chooses the step list.
    struct Widgets {
        QWidget* checkPanel = nullptr;
        QWidget* settingsPanel = nullptr;
        QWidget* calibrationPanel = nullptr;
        QWidget* servicePanel = nullptr;
    };
    // The areas whose steps the lists run.
    struct Areas {
        CertificatePanels& certificates;
        SettingsPanel& settings;
        ServicePanel& service;
        SnapshotFile& snapshot;
        ParameterReports& reports;
        std::function<void()> clearProcessLists; // the front panels' preset lists
        std::function<TfrmPasek&()> progress;    // the progress window
    };

    ParameterActions(const Widgets& widgets, Session& session, Link& link, const TextSource& texts, Areas areas);

    // btn_u_odczClick: the read of the visible panel, one batch; a read that does not complete is told with the
    // reads it left undone.
    void Read();
    // The identification's read: the visible panel's, with the service data first where it lacks them.
    void ReadIdentified();
    // btn_u_zapClick: the settings or service send, one batch.
    void Send();
    // The action button.
    void spb_raportClick();

    // A new instrument was identified: the front panels offer none of the earlier one's presets.
    void InstrumentIdentified();
    // Every read the panel's own read brings holds (none runs): nothing changed the instrument since.
    bool ReadComplete(Panel panel) const;
    Panel visiblePanel() const;

private:
    struct ReadRun {
        Panel panel = Panel::None; // the panel it fills
        QString sequence;          // the letters of the read
        BatchOutcome outcome = BatchOutcome::None;
    };
    // Clears the panel and issues the read requests of `sequence` (inside a batch begun by the caller).
    void issueRead(Panel panel, const QString& sequence);
    void issueRead(Panel panel) { issueRead(panel, actions::ReadSequence(panel)); }
    // Starts the read of the visible panel as one batch; `refusal`: the action that did not write because of it.
    void startRead(bool withServiceData, const QString& refusal = {});
    // Told at the end of a read: nothing (the caller tells), what did not complete, or for an action that read
    // instead of writing, its refusal with the read's result.
    enum class Telling { Quiet, Incomplete, Action };
    void readEnded(BatchOutcome o, Telling telling, const QString& refusal = {});
    // The link's message and the reads the last read left undone.
    QString incompleteText() const;
    // The last read completed: its batch went through and every reply of it was applied whole.
    bool lastReadWhole() const;
    // Checks, then issues the send or certify of the panel inside a batch (EndBatch called); false when it was
    // refused or another batch runs (told either way), so nothing was sent. `files`: the action button's run,
    // which saves the data file and prints the certificate after it.
    bool writeBatch(Panel panel, std::function<void(BatchOutcome)> ended, bool files = false);
    // The checks every action makes of what it sends, saves and prints (action_forms.cpp); false (told) when
    // one refuses.
    bool actionChecks(Panel panel, bool files) const;
    checks::ActionForm actionForm(Panel panel, bool files) const;
    std::vector<checks::Field> snapshotFields() const;
    // The pre-checks of certify over its boxes; false (told) when something is missing.
    bool certify(bool check, const std::array<cert::BoxForm, 2>& boxes);
    // The certificate boxes of the check or calibration panel, block 1 first.
    std::array<cert::BoxForm, 2> certificates(bool check) const;
    // After certify went through: the certified points carry the date written.
    void certifiedDates(bool check);
    // Waits under the modal progress window for the running batch; true when it ended Done.
    bool waitForBatch();

    void tell(const QString& text) const;
    // The link's message and, in the same box, the step that did not complete.
    void tellFailed(const TextKey& step) const;
    void tellBusy(const TextKey& step) const;
    QString text(const TextKey& k) const;

    Widgets widgets_;
    Session& session_;
    Link& link_;
    const TextSource& texts_;
    Areas areas_;
    ReadRun read_;         // the running or the last read
    bool readRunning_ = false;
};
