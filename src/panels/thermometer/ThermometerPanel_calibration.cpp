#include "panels/thermometer/ThermometerPanel.h"
#include "core/utils.h"
#include "link/commands.h"
#include "link/link.h"
#include "link/sending.h"
#include "panels/shared/session.h"
#include "panels/thermometer/thermometer_internal.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <array>
#include <cmath>
#include <tuple>

// The calibration: the recompute of A and B from two reference points, the write and the factory reset
// with the replies they wait for.

namespace thermo {

std::optional<Coefficients> Recompute(double a, double b, double w1, double w2, double t1, double t2)
{
    const double c = (w2 - w1) / (t2 - t1);
    const double d = w1 - c * t1;
    // A reference line far from W = T is a typing slip (or T1 near T2), never a calibration.
    if (!std::isfinite(c) || !std::isfinite(d) || std::abs(c - 1) > MaxSlopeOffset)
        return std::nullopt;
    // As the thermometer stores them: single precision, so what is shown is what is written and read back.
    const float fa = float(c * a), fb = float(c * b + d);
    if (!std::isfinite(fa) || !std::isfinite(fb))
        return std::nullopt;
    return Coefficients{fa, fb};
}

} // namespace thermo

bool ThermometerPanel::SendAccessCodeThen(Unlocked next)
{
    // The write and the factory reset go out only once the thermometer has taken the access code ("Service
    // mode."): a batch of their own after the code's batch, so a request queued ahead can never put them
    // before the code.
    session_.ThermoWriteCodeStarts();
    if (!link_.BeginBatch([this, next](BatchOutcome o) { AccessCodeEnded(o, next); })) {
        tellNotDone(QString(), keys::StepSend); // another batch is still running
        return false;
    }
    link_.SendAccessCode(session_.install.ThermoAccessCode);
    link_.EndBatch();
    return true;
}

void ThermometerPanel::AccessCodeEnded(BatchOutcome o, Unlocked next)
{
    if (o != BatchOutcome::Done) {
        tellNotDone(link_.OutcomeMessage(), keys::StepSend);
        return;
    }
    if (!session_.thermometer().serviceMode) {
        // "User mode.": the thermometer would not take the code, nothing was written and everything typed stays.
        message(keys::WriteRefused);
        return;
    }
    if (!link_.BeginBatch([this, next](BatchOutcome w) { UnlockedStepEnded(w, next); })) {
        tellNotDone(QString(), keys::StepSend);
        return;
    }
    const PendingWrite& p = pending_;
    stepSent_ = next == Unlocked::Write ? link_.WriteThermoCalibration(p.serial, p.version, p.a, p.b, p.date)
                                        : link_.RestoreFactorySettings();
    link_.EndBatch();
}

void ThermometerPanel::UnlockedStepEnded(BatchOutcome o, Unlocked step)
{
    if (o == BatchOutcome::Done && !stepSent_)
        return; // refused before it went out, with the link's own message: nothing to read back
    if (o != BatchOutcome::Done) {
        tellNotDone(link_.OutcomeMessage(), keys::StepSend);
        return;
    }
    // The thermometer holds the points now: recomputing them again would fold them in twice.
    if (step == Unlocked::Write) {
        session_.ThermoCalibrationWritten(pending_.points);
        abRecomputed_ = false;
    }
    ReadBack();
}

void ThermometerPanel::ReadBack()
{
    if (!link_.BeginBatch([this](BatchOutcome o) {
            if (o != BatchOutcome::Done)
                tellNotDone(link_.OutcomeMessage(), keys::StepReadBack);
            else if (session_.thermometer().readCodeRefused)
                message(keys::ThermoCodeRefused);
        })) {
        tellNotDone(QString(), keys::StepReadBack);
        return;
    }
    ReadFromThermometer();
    link_.EndBatch();
}

void ThermometerPanel::tellNotDone(const QString& why, const TextKey& step) const
{
    // One box: the link's own message, then the step that did not complete.
    const QString what = text(keys::ThermoNotDone) + " " + text(step);
    UiServices::current().showMessage(why.isEmpty() ? what : why + "\n" + what);
}

void ThermometerPanel::th_btn_fabryczneClick()
{
    // Yes cannot be undone: No is the default.
    const int r = UiServices::current().messageBox(text(keys::kom31), text(keys::kom02), Buttons::YesNoDefaultNo,
                                                   MsgIcon::Question);
    if (r != mrYes)
        return;
    SendAccessCodeThen(Unlocked::FactoryReset);
}

void ThermometerPanel::th_btn_wyczyscClick()
{
    for (QLineEdit* e : {th_edi_w1, th_edi_w2, th_edi_t1, th_edi_t2})
        e->clear();
}

void ThermometerPanel::StampCalibrationDate()
{
    if (colorOf(th_dtp_data_kal) == clYellow)
        return; // a date the user chose
    th_dtp_data_kal->setDate(Scheduler::current().wallNow().date());
    setColor(th_dtp_data_kal, clWhite);
}
void ThermometerPanel::th_btn_przeliczClick()
{
    // On-line the points fold into the A and B last read from the thermometer, so pressing again never
    // compounds and a loaded file's A and B are not what the thermometer holds; off-line, and when none was
    // read, into the shown ones.
    const Session::ThermoCalibration& cal = session_.thermoCalibration();
    const std::optional<std::pair<double, double>> readAB =
        link_.online() && link_.thermometer() ? cal.readAB : std::nullopt;
    const std::array<QString, 4> points{th_edi_w1->text(), th_edi_w2->text(), th_edi_t1->text(), th_edi_t2->text()};
    if (cal.usedPoints == points) {
        message(keys::ThermoPointsUsed);
        return;
    }
    std::array<double, 6> v{};
    const std::array<QLineEdit*, 6> fields{th_edi_a, th_edi_b, th_edi_w1, th_edi_w2, th_edi_t1, th_edi_t2};
    for (size_t i = readAB ? 2 : 0; i < fields.size(); ++i) {
        const auto n = fmt::strToFloat(fields[i]->text());
        if (!n) {
            message(keys::ThermoNotANumber);
            fields[i]->setFocus();
            return;
        }
        v[i] = *n;
    }
    if (v[4] == v[5]) {
        message(keys::ThermoSamePoints);
        return;
    }
    if (readAB)
        std::tie(v[0], v[1]) = *readAB;
    const auto c = thermo::Recompute(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (!c) {
        message(keys::ThermoPointsUnusable, " W1=" + points[0] + " W2=" + points[1] + " T1=" + points[2] +
                                                " T2=" + points[3]);
        return;
    }
    th_edi_a->setText(thermo::CoefficientText(c->a));
    th_edi_b->setText(thermo::CoefficientText(c->b));
    abRecomputed_ = true;
    StampCalibrationDate();
}

void ThermometerPanel::th_btn_zapiszClick()
{
    // Everything is checked before anything goes out: a refusal sends nothing and keeps what was typed.
    const thermo::Settings s = CurrentSettings();
    const auto a = fmt::strToFloat(s.a);
    const auto b = fmt::strToFloat(s.b);
    if (!a || !b) {
        message(keys::ThermoNotANumber);
        return;
    }
    if (s.version.isEmpty()) {
        message(keys::ThermoNoVersion);
        return;
    }
    PendingWrite p{s.serial, s.version[0], *a, *b, s.calibrationDate, {s.w1, s.w2, s.t1, s.t2}};
    // The long form carries the serial number: a character the code page cannot carry would reach the
    // thermometer as another one.
    checks::ActionForm sent;
    if (p.version > QChar(u'c'))
        sent.sent.push_back({FieldName(0), p.serial});
    if (const auto refusal = checks::Check(sent)) {
        UiServices::current().showMessage(checks::RefusalText(*refusal, host_));
        th_edi_sn->setFocus();
        return;
    }
    const ThermoCalibrationBody body = BuildThermoCalibration(p.serial, p.version, p.a, p.b, DateToDdmmyy(p.date));
    switch (body.status) {
    case ThermoCalibrationBody::Status::NotEncodable:
        message(keys::kom23, link_.portName());
        return;
    case ThermoCalibrationBody::Status::WrongLength:
        message(keys::kom22, body.parts);
        return;
    case ThermoCalibrationBody::Status::Ok:
        break;
    }
    pending_ = p;
    SendAccessCodeThen(Unlocked::Write);
}

checks::ActionForm ThermometerPanel::CertificateForm() const
{
    checks::ActionForm f;
    const thermo::Settings s = CurrentSettings();
    const QStringList lines = thermo::SettingsFileLines(s);
    for (int i = 0; i < int(lines.size()); ++i)
        f.printed.push_back({FieldName(i), lines[i]});
    // The certificate prints the panel as shown, read or loaded; A and B a recompute gave are a calibration
    // the thermometer does not hold until they are written.
    f.coefficients = {{FieldName(7), s.a}, {FieldName(8), s.b}};
    if (abRecomputed_)
        f.recomputed = {FieldName(7), FieldName(8)};
    return f;
}
