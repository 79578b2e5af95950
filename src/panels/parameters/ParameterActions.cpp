#include "panels/parameters/ParameterActions.h"
#include "files/snapshot.h"
#include "link/link.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "panels/dialogs/TfrmPasek.h"
#include "panels/shared/field_rules.h"
#include "panels/shared/session.h"
#include "platform/formats.h"
#include "platform/ui.h"
#include "reports/ParameterReports.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace actions {

QString ReadSequence(Panel panel)
{
    switch (panel) {
    case Panel::Check: return QStringLiteral("tcnuk");
    case Panel::Settings: return QStringLiteral("stchnukm");
    case Panel::Calibration: return QStringLiteral("stnchuk");
    case Panel::Service: return QStringLiteral("stnchukm");
    case Panel::None: break;
    }
    return QStringLiteral("stchnkum");
}

QString ReadWithServiceData(Panel panel)
{
    const QString own = ReadSequence(panel);
    return own.contains(u's') ? own : u's' + own;
}

bool ReadCovers(const QString& done, const QString& needed)
{
    for (QChar c : needed)
        if (!done.contains(c))
            return false;
    return true;
}

QString ReadsMissing(const QString& sequence, const QString& done)
{
    QString out;
    for (QChar c : sequence)
        if (!done.contains(c))
            out += c;
    return out;
}

bool NamesNoStandard(const QString& id)
{
    const QString t = id.trimmed();
    return t.isEmpty() || t == QLatin1String("000000");
}

std::vector<Missing> CertifyPreChecks(const CertifyForm& f)
{
    std::vector<Missing> out;
    bool any = false;
    for (int b = 0; b < f.blocks; ++b)
        any = any || f.hasValue[size_t(b)];
    if (!any)
        out.push_back(Missing::PointValue);
    // Every point of a block is certified with its box's date: the null date would be written as a real one.
    for (int b = 0; b < f.blocks; ++b) {
        const QDate& d = f.date[size_t(b)];
        if (f.hasValue[size_t(b)] && (!d.isValid() || d == fmt::NullDate()))
            out.push_back(b == 0 ? Missing::DateBlock1 : Missing::DateBlock2);
    }
    // A certificate names the standard its points were measured against.
    for (int b = 0; b < f.blocks; ++b)
        if (f.hasValue[size_t(b)] && NamesNoStandard(f.id[size_t(b)]))
            out.push_back(b == 0 ? Missing::StandardBlock1 : Missing::StandardBlock2);
    return out;
}

} // namespace actions

using actions::Panel;

namespace {
const TextKey& ReadName(QChar letter)
{
    switch (letter.toLatin1()) {
    case 's': return keys::ReadServiceData;
    case 't': return keys::ReadTemperatureTable;
    case 'c': return keys::ReadTimeTable;
    case 'h': return keys::ReadStatus;
    case 'n': return keys::ReadTestPoints;
    case 'u': return keys::ReadCalibrationPoints;
    case 'k': return keys::ReadCalibrationData;
    default: break;
    }
    return keys::ReadErrorRegister;
}
} // namespace

ParameterActions::ParameterActions(const Widgets& widgets, Session& session, Link& link, const TextSource& texts,
                                   Areas areas)
    : widgets_(widgets), session_(session), link_(link), texts_(texts), areas_(std::move(areas))
{
}

QString ParameterActions::text(const TextKey& k) const { return GetText(texts_, k); }

void ParameterActions::tell(const QString& text) const { UiServices::current().showMessage(text); }

void ParameterActions::tellFailed(const TextKey& step) const
{
    const QString why = link_.OutcomeMessage();
    const QString notDone = text(keys::StepFailed) + " " + text(step);
    tell(why.isEmpty() ? notDone : why + "\r\n" + notDone);
}

void ParameterActions::tellBusy(const TextKey& step) const
{
    tell(text(keys::LinkBusy) + "\r\n" + text(keys::StepFailed) + " " + text(step));
}

Panel ParameterActions::visiblePanel() const
{
    if (widgets_.checkPanel->isVisible())
        return Panel::Check;
    if (widgets_.settingsPanel->isVisible())
        return Panel::Settings;
    if (widgets_.calibrationPanel->isVisible())
        return Panel::Calibration;
    if (widgets_.servicePanel->isVisible())
        return Panel::Service;
    return Panel::None;
}

// ---- read

bool ParameterActions::ReadComplete(Panel panel) const
{
    // The service panel's read brings the service rows: a table answered in the user form brought none.
    return !readRunning_ && session_.reads().valid(actions::ReadSequence(panel)) &&
           (panel != Panel::Service || areas_.service.UserFormRefusal().isEmpty());
}

void ParameterActions::InstrumentIdentified() { areas_.clearProcessLists(); }

void ParameterActions::issueRead(Panel panel, const QString& sequence)
{
    CertificatePanels& cert = areas_.certificates;
    switch (panel) {
    case Panel::Check:
        cert.ClearTestGrids(1);
        break;
    case Panel::Settings:
        areas_.settings.HideUserSettings();
        break;
    case Panel::Calibration:
        cert.ClearCalibrationGrids();
        break;
    case Panel::Service:
        session_.AcceptBuzzerReplyAgain();
        areas_.service.ClearServiceTable(1);
        areas_.service.ClearServiceTable(2);
        break;
    case Panel::None:
        areas_.clearProcessLists();
        areas_.settings.HideUserSettings();
        cert.ClearTestGrids(1);
        cert.ClearTestGrids(2);
        break;
    }
    if (panel != Panel::None)
        areas_.clearProcessLists();
    // The point lists are read again: what the previous read left must not be certified or reported.
    cert.ClearPoints();
    read_ = {panel, sequence, BatchOutcome::Running};
    readRunning_ = true;
    session_.ReadStarts(sequence);
    Link& l = link_;
    for (QChar c : read_.sequence) {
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

bool ParameterActions::lastReadWhole() const
{
    return read_.outcome == BatchOutcome::Done &&
           actions::ReadsMissing(read_.sequence, session_.reads().done()).isEmpty();
}

QString ParameterActions::incompleteText() const
{
    QStringList names;
    for (QChar c : actions::ReadsMissing(read_.sequence, session_.reads().done()))
        names << text(ReadName(c));
    const QString why = link_.OutcomeMessage();
    const QString which = text(keys::ReadsIncomplete) + " " + names.join(", ") + ".";
    return why.isEmpty() ? which : why + "\r\n" + which;
}

void ParameterActions::readEnded(BatchOutcome o, Telling telling, const QString& refusal)
{
    if (!readRunning_)
        return;
    readRunning_ = false;
    read_.outcome = o;
    session_.ReadEnds();
    // The serial is known now: the certificate fields follow the instrument it names.
    if (read_.sequence.contains(u's') && session_.reads().valid(QStringLiteral("s")))
        areas_.snapshot.ServiceDataRead(session_.InstrumentSerial());
    // The link's own notice told why (once for the same line): a box per read would only repeat it.
    if (telling == Telling::Quiet || (telling == Telling::Incomplete && link_.OutcomeTold()))
        return;
    // A service send read again and got tables in the user form: their cause is told, as the next press would.
    const QString userForm = read_.panel == Panel::Service ? areas_.service.UserFormRefusal() : QString();
    if (telling == Telling::Action && lastReadWhole() && !userForm.isEmpty())
        tell(userForm);
    else if (telling == Telling::Action)
        tell(refusal + "\r\n" + (lastReadWhole() ? text(keys::ReadAgainCheck) : incompleteText()));
    else if (!lastReadWhole())
        tell(incompleteText());
}

void ParameterActions::startRead(bool withServiceData, const QString& refusal)
{
    const Panel panel = visiblePanel();
    const QString sequence =
        withServiceData ? actions::ReadWithServiceData(panel) : actions::ReadSequence(panel);
    // A read already under way that brings everything this one would is enough.
    if (refusal.isEmpty() && readRunning_ && actions::ReadCovers(read_.sequence, sequence))
        return;
    const Telling telling = refusal.isEmpty() ? Telling::Incomplete : Telling::Action;
    if (!link_.BeginBatch([this, telling, refusal](BatchOutcome o) { readEnded(o, telling, refusal); })) {
        tellBusy(keys::StepRead);
        return;
    }
    issueRead(panel, sequence);
    link_.EndBatch();
}

void ParameterActions::Read() { startRead(false); }

void ParameterActions::ReadIdentified() { startRead(true); }

// ---- send and certify

bool ParameterActions::writeBatch(Panel panel, std::function<void(BatchOutcome)> ended, bool files)
{
    const bool certifying = panel == Panel::Check || panel == Panel::Calibration;
    // What the action writes and prints stands on reads that still hold. Otherwise nothing is written: the panel
    // is read again, which refills the very fields the action would send, and the user checks them first.
    if (readRunning_ || !session_.reads().valid(actions::ReadWithServiceData(panel))) {
        startRead(true, certifying ? text(keys::CertifyMissing) + " " + text(keys::CertifyNoRead) + "."
                                   : text(panel == Panel::Settings ? keys::SettingsNotRead : keys::ServiceNotRead));
        return false;
    }
    const TextKey step = panel == Panel::Check         ? keys::StepCertifyCheck
                         : panel == Panel::Calibration ? keys::StepCertifyCalibration
                                                       : keys::StepSend;
    // The certificate boxes as certify checks and writes them.
    const std::array<cert::BoxForm, 2> boxes = certificates(panel == Panel::Check);
    if (certifying && !certify(panel == Panel::Check, boxes))
        return false;
    // Every check before the first frame: the panel's own value rules, then what every action checks.
    if ((panel == Panel::Settings && !areas_.settings.CheckSend()) ||
        (panel == Panel::Service && !areas_.service.CheckSend()) || !actionChecks(panel, files))
        return false;
    if (!link_.BeginBatch(std::move(ended))) {
        tellBusy(step);
        return false;
    }
    bool sent = true;
    if (panel == Panel::Settings)
        sent = areas_.settings.SendSettings();
    else if (panel == Panel::Service)
        sent = areas_.service.Send();
    else {
        const bool check = panel == Panel::Check;
        const int blocks = link_.typeR7() ? 2 : 1; // the first family has one block: a block-2 write is refused
        // Each write carries the field it belongs to, which an "er" to it names.
        const CertificatePanels::Kind kind = check ? CertificatePanels::Check : CertificatePanels::Calibration;
        // Firmware before 2.181 keeps no identifier: writing one would only earn an "nd".
        if (KeepsStandardIds(session_.FirmwareVersionValue()))
            for (int block = 1; block <= blocks && !BatchFailed(link_.Outcome()); ++block) {
                link_.LabelWrites(areas_.certificates.FieldName(kind, block, "labIdWz"));
                link_.WriteStandardId(block, check ? 3 : 2, boxes[size_t(block - 1)].id);
            }
        const PointArrays& p = session_.points();
        for (int block = 1; block <= blocks; ++block) {
            const QDate& date = boxes[size_t(block - 1)].date;
            for (int entry = 1; entry <= 16 && !BatchFailed(link_.Outcome()); ++entry)
                if (!PointArrays::at(check ? p.TestTemps : p.UserCalTemps, entry, block).isEmpty()) {
                    const QString temperature = session_.TT().at(entry, SettingsTable::Temperature);
                    link_.LabelWrites(
                        areas_.certificates.FieldName(kind, block, "labData") + ", " +
                        (temperature.isEmpty() ? "#" + QString::number(entry) : temperature + " \u00B0C"));
                    if (check)
                        link_.WriteTestPointDate(block, entry - 1, date);
                    else
                        link_.WriteCalibrationPointDate(block, entry - 1, date);
                }
        }
    }
    link_.EndBatch();
    // What the instrument holds may differ from what these reads brought until they are read back.
    if (sent)
        session_.WriteSent(actions::ReadSequence(panel));
    return sent;
}

std::array<cert::BoxForm, 2> ParameterActions::certificates(bool check) const
{
    const CertificatePanels::Kind kind = check ? CertificatePanels::Check : CertificatePanels::Calibration;
    return {areas_.certificates.Form(kind, 1), areas_.certificates.Form(kind, 2)};
}

bool ParameterActions::certify(bool check, const std::array<cert::BoxForm, 2>& boxes)
{
    const int blocks = link_.typeR7() ? 2 : 1;
    const CertificatePanels::Kind kind = check ? CertificatePanels::Check : CertificatePanels::Calibration;
    for (int block = 1; block <= blocks; ++block) {
        // The identifier goes out as it stands, or not at all (what the code page cannot carry is one of the
        // checks every action makes).
        const QString& id = boxes[size_t(block - 1)].id;
        const QString field = areas_.certificates.FieldName(kind, block, "labIdWz");
        if (cert::HasControlCharacters(id))
            tell(text(keys::ControlCharacters) + " " + field);
        else if (fieldrules::TooWide(id, fieldrules::StandardIdWidth))
            tell(text(keys::TooWide) + " " + field + " (" + QString::number(fieldrules::StandardIdWidth) + ")");
        else
            continue;
        areas_.certificates.FocusId(kind, block);
        return false;
    }
    actions::CertifyForm form;
    form.blocks = blocks;
    const PointArrays& p = session_.points();
    for (int block = 1; block <= blocks; ++block) {
        for (int entry = 1; entry <= 16; ++entry)
            if (!PointArrays::at(check ? p.TestTemps : p.UserCalTemps, entry, block).isEmpty())
                form.hasValue[size_t(block - 1)] = true;
        form.date[size_t(block - 1)] = boxes[size_t(block - 1)].date;
        form.id[size_t(block - 1)] = boxes[size_t(block - 1)].id;
    }
    const std::vector<actions::Missing> missing = actions::CertifyPreChecks(form);
    if (missing.empty())
        return true;
    // No standard named: its own box, naming the field, which is typed once the certificate is opened.
    for (actions::Missing m : missing) {
        if (m != actions::Missing::StandardBlock1 && m != actions::Missing::StandardBlock2)
            continue;
        const int block = m == actions::Missing::StandardBlock1 ? 1 : 2;
        const CertificatePanels::Box& b = areas_.certificates.box(kind, block);
        tell(text(keys::CertifyNoStandard) + " \"" + b.edit->text() + "\". " + text(keys::FieldLabel) + " " +
             areas_.certificates.FieldName(kind, block, "labIdWz"));
        if (b.id->isEnabled())
            b.id->setFocus();
        else
            b.edit->setFocus();
        return false;
    }
    QStringList names;
    for (actions::Missing m : missing) {
        switch (m) {
        case actions::Missing::StandardBlock1:
        case actions::Missing::StandardBlock2: break;
        case actions::Missing::PointValue: names << text(keys::CertifyNoValue); break;
        case actions::Missing::DateBlock1:
        case actions::Missing::DateBlock2: {
            const bool first = m == actions::Missing::DateBlock1;
            QString name = text(keys::CertifyNoDate);
            if (blocks == 2)
                name += " (" + text(first ? keys::Block1Caption : keys::Block2Caption) + ")";
            names << name;
            break;
        }
        }
    }
    tell(text(keys::CertifyMissing) + " " + names.join("; ") + ".");
    return false;
}

void ParameterActions::certifiedDates(bool check)
{
    const std::array<cert::BoxForm, 2> boxes = certificates(check);
    for (int block = 1; block <= (link_.typeR7() ? 2 : 1); ++block)
        session_.CertifiedDate(check, block, fmt::dateToStr(boxes[size_t(block - 1)].date));
}

void ParameterActions::Send()
{
    const Panel panel = visiblePanel();
    if (panel != Panel::Settings && panel != Panel::Service)
        return;
    writeBatch(panel, [this](BatchOutcome o) {
        if (BatchFailed(o))
            tellFailed(keys::StepSend);
    });
}

// ---- the action button

bool ParameterActions::waitForBatch()
{
    if (link_.Outcome() == BatchOutcome::Running) {
        TfrmPasek& pasek = areas_.progress();
        pasek.Start({}, 0);
        // The pumps move the batch on; one of them must be looking.
        link_.KeepPumping();
        pasek.ShowModal(); // ended with the batch's outcome
    }
    return link_.Outcome() == BatchOutcome::Done;
}

void ParameterActions::spb_raportClick()
{
    session_.AcceptBuzzerReplyAgain();
    const Panel panel = visiblePanel();
    if (panel == Panel::None)
        return;
    const TextKey step = panel == Panel::Check         ? keys::StepCertifyCheck
                         : panel == Panel::Calibration ? keys::StepCertifyCalibration
                                                       : keys::StepSend;
    // 1. The send or certify: the owner tells a failure itself, once.
    if (!writeBatch(panel, {}, true))
        return;
    if (!waitForBatch()) {
        tellFailed(step);
        return;
    }
    if (panel == Panel::Check || panel == Panel::Calibration)
        certifiedDates(panel == Panel::Check);
    if (panel == Panel::Service)
        areas_.settings.ShowSerialSent(areas_.service.SendForm().serial);

    // 2. The day's snapshot, of what went through; it keeps the certificate fields the instrument does not store.
    // A file that cannot be written now is told with what went to the instrument before it.
    const bool snapshotWritten = areas_.snapshot.btn_u_doClick(text(keys::WrittenFileNotSaved));

    // 3. Everything read back, as one batch.
    if (!link_.BeginBatch([this](BatchOutcome o) { readEnded(o, Telling::Quiet); })) {
        tellBusy(keys::StepReadBack);
        return;
    }
    issueRead(panel);
    if (panel == Panel::Service)
        areas_.service.btn_us2_odczrejblClick();
    link_.EndBatch();
    const bool readBack = waitForBatch();
    readEnded(link_.Outcome(), Telling::Quiet);
    if (!readBack) {
        tellFailed(keys::StepReadBack);
        return;
    }
    // A line of the read-back that could not be applied: the report would not show what the instrument holds.
    if (!lastReadWhole()) {
        tell(incompleteText() + "\r\n" + text(keys::StepFailed) + " " + text(keys::StepReadBack));
        return;
    }
    // 4. The report of the panel (the settings panel has none), and the snapshot's certificate fields again.
    if (panel != Panel::Settings)
        areas_.reports.spb_raport_oldClick(text(keys::WrittenFileNotSaved));
    if (snapshotWritten)
        areas_.snapshot.btn_u_zClick();
}
