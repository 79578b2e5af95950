// The service send: every value is checked first, so a refused value stops it before the first write and
// nothing goes half-written; then the serial number, the compacted tables and the factory data.
#include "core/utils.h"
#include "link/link.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/shared/field_rules.h"
#include "panels/shared/session.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <map>

namespace service {

std::optional<FieldFault> CheckSendForm(const SendForm& f)
{
    // Only control characters and characters the code page cannot carry refuse the serial number,
    // so an empty serial passes.
    if (HasControlCharacters(f.serial))
        return FieldFault{Fault::ControlCharacters, FieldKind::Serial};
    if (const QString chars = fieldrules::Uncarried(f.serial); !chars.isEmpty())
        return FieldFault{Fault::Uncarried, FieldKind::Serial, 0, 0, chars};
    for (int i = 0; i < Rows; ++i) {
        const TableRow& r = f.temps[size_t(i)];
        // A row not in use is never checked, whatever its text, because the send writes it as "0".
        if (!r.inUse)
            continue;
        // The empty test comes first so that a blank row gets its own message; a text such as
        // "12.5" or "0" then fails IsServiceTemperature and is reported as not whole degrees.
        if (r.value.isEmpty())
            return FieldFault{Fault::EmptyValue, FieldKind::Temperature, i + 1};
        if (!IsServiceTemperature(r.value))
            return FieldFault{Fault::NotWholeDegrees, FieldKind::Temperature, i + 1};
    }
    // Measured values go out for the fixed rows in use, block 2 only where it is written.
    for (int b = 0; b < (f.twoBlocks ? 2 : 1); ++b)
        for (int i = 0; i < Rows; ++i) {
            const TableRow& r = f.temps[size_t(i)];
            if (!r.inUse || !r.fixed)
                continue;
            // Text that is no number says so, whatever follows its point.
            const QString& measured = r.measured[size_t(b)];
            bool number = false;
            measured.toDouble(&number);
            if (number && fieldrules::MoreThanTenths(measured))
                return FieldFault{Fault::MoreThanTenths, FieldKind::Measured, i + 1, b + 1};
            if (!EncodeTenths(measured))
                return FieldFault{Fault::NotANumber, FieldKind::Measured, i + 1, b + 1};
        }
    for (int i = 0; i < Rows; ++i) {
        const TableRow& r = f.times[size_t(i)];
        if (!r.inUse)
            continue;
        // Only Empty and Invalid refuse, so a clock time and "cont" both pass. For example, "0" in
        // a row in use is Empty, and "12:75" is Invalid.
        const TimeKind kind = ClassifyTime(r.value);
        if (kind == TimeKind::Empty)
            return FieldFault{Fault::EmptyValue, FieldKind::Time, i + 1};
        if (kind == TimeKind::Invalid)
            return FieldFault{Fault::NotATime, FieldKind::Time, i + 1};
    }
    // A coefficient must be at most eight characters and parse as a float. Block 2's pair is
    // checked only when block 2 is written.
    const auto coefficient = [](const QString& t) { return t.size() <= 8 && fmt::strToFloat(t).has_value(); };
    for (int b = 0; b < (f.twoBlocks ? 2 : 1); ++b) {
        if (!coefficient(f.a[size_t(b)]))
            return FieldFault{Fault::BadCoefficient, FieldKind::CoefficientA, 0, b + 1};
        if (!coefficient(f.b[size_t(b)]))
            return FieldFault{Fault::BadCoefficient, FieldKind::CoefficientB, 0, b + 1};
    }
    // The identifiers are checked under the same firmware condition as their writes in Send,
    // linear before factory and block 1 before block 2 within each. That is the order the writes
    // take, so the first fault found is the first write that would fail.
    if (f.standardIds)
        for (const auto& [kind, ids] : {std::pair{FieldKind::LinearId, &f.linearId},
                                        std::pair{FieldKind::FactoryId, &f.factoryId}})
            for (int b = 0; b < (f.twoBlocks ? 2 : 1); ++b) {
                const QString& id = (*ids)[size_t(b)];
                if (HasControlCharacters(id))
                    return FieldFault{Fault::ControlCharacters, kind, 0, b + 1};
                if (fieldrules::TooWide(id, fieldrules::StandardIdWidth))
                    return FieldFault{Fault::TooWide, kind, 0, b + 1};
                if (const QString chars = fieldrules::Uncarried(id); !chars.isEmpty())
                    return FieldFault{Fault::Uncarried, kind, 0, b + 1, chars};
            }
    // No fault was found, so every value checked can be written.
    return std::nullopt;
}

} // namespace service

bool ServicePanel::twoBlocks() const
{
    // The instrument's family, not what the panel shows: a one-block instrument refuses every block-2 write.
    return link_.typeR7();
}

// Everything comes straight from the controls at the time of the call. Send calls this once before
// the compaction and again after it, because the compaction moves the rows on the panel itself.
service::SendForm ServicePanel::SendForm() const
{
    service::SendForm f;
    f.serial = edi_b2_us_sn->text();
    for (size_t i = 0; i < size_t(service::Rows); ++i) {
        f.temps[i] = {chb_b2_us_tu[i]->isChecked(), chb_b2_us_ts[i]->isChecked(), edi_b2_us_t[i]->text(),
                      {edi_b1_us_z[i]->text(), edi_b2_us_z[i]->text()}};
        f.times[i] = {chb_b2_us_cu[i]->isChecked(), chb_b2_us_cs[i]->isChecked(), edi_b2_us_c[i]->text(), {}};
        // The edit's background colour is the only record of whether a measured value is written:
        // white means open.
        f.measuredOpen[i] = {colorOf(edi_b1_us_z[i]) == clWindow, colorOf(edi_b2_us_z[i]) == clWindow};
    }
    for (size_t b = 0; b < 2; ++b) {
        f.a[b] = edi_us_a[b]->text();
        f.b[b] = edi_us_b[b]->text();
        f.linearId[b] = edi_us_idwz[b]->text();
        f.factoryId[b] = edi_us_idwzp[b]->text();
        f.factoryCalibrationDate[b] = dtp_us_d1[b]->date();
        f.linearCalibrationDate[b] = dtp_us_data[b]->date();
    }
    f.productionDate = dtp_b2_us_dp->date();
    f.serviceDate = dtp_b2_us_ds->date();
    f.buzzerOn = rbt_b2_us_buzer_wl->isChecked();
    f.twoBlocks = twoBlocks();
    f.standardIds = KeepsStandardIds(session_.FirmwareVersionValue());
    return f;
}

QString ServicePanel::BlockSuffix(int block) const
{
    // Block 1 gives " (" + the block-1 caption + ")". Block 0 gives an empty text, so fields
    // outside the blocks get no suffix.
    return block == 0 ? QString() : " (" + GetText(host_, block == 1 ? keys::Block1Caption : keys::Block2Caption) + ")";
}

QString ServicePanel::FieldName(service::FieldKind field, int row, int block) const
{
    // The naming reads only the field, row and block, so the fault kind given here makes no
    // difference.
    return FieldName({service::Fault::TooWide, field, row, block});
}

QString ServicePanel::FieldName(const service::FieldFault& f) const
{
    using service::FieldKind;
    const auto caption = [](const QLabel* l) { return l->text().trimmed(); };
    // Both pieces are built every time, but the row is added only for table fields and the block
    // suffix only where the case appends it. For example, Measured, row 3, block 2 gives the
    // temperature caption, " 3, ", the block-2 measured caption and " (Block 2 caption)".
    const QString block = BlockSuffix(f.block);
    const QString row = " " + QString::number(f.row);
    switch (f.field) {
    case FieldKind::Serial: return caption(lab_us2_sn);
    case FieldKind::Temperature: return caption(lab_us2_temp) + row;
    case FieldKind::Time: return caption(lab_us2_czas) + row;
    case FieldKind::Measured:
        return caption(lab_us2_temp) + row + ", " + caption(f.block == 1 ? lab_us1_z : lab_us2_z) + block;
    case FieldKind::CoefficientA: return caption(lab_us2_a) + block;
    case FieldKind::CoefficientB: return caption(lab_us2_b) + block;
    // Each identifier's name joins the identifier caption with the caption of its calibration
    // group.
    case FieldKind::LinearId: return caption(lab_us2_idwz) + " " + caption(lab_us2_call) + block;
    case FieldKind::FactoryId: return caption(lab_us2_idwzp) + " " + caption(lab_us2_calp) + block;
    case FieldKind::FactoryCalibrationDate: return caption(lab_us1_datacalp) + block;
    case FieldKind::ProductionDate: return caption(lab_us2_dp) + block;
    case FieldKind::Buzzer: return caption(lab_us2_buzzer) + block;
    case FieldKind::LinearCalibrationDate: return caption(lab_us2_datacall) + block;
    case FieldKind::ServiceDate: return caption(lab_us2_ds) + block;
    }
    return {};
}

PasteRefusal ServicePanel::pasteRefusal(service::FieldKind field, int row, int block) const
{
    // The lambda builds the name each time it runs, so a refused paste shows the labels' text as
    // it stands at that moment, language included.
    return {host_, [this, field, row, block] { return FieldName({service::Fault::TooWide, field, row, block}); }};
}

QWidget* ServicePanel::FieldControl(const service::FieldFault& f) const
{
    using service::FieldKind;
    // Row and block are clamped to at least 1 before the shift to an index, so the fields that
    // carry 0 still give a valid index 0.
    const size_t row = size_t(std::max(f.row, 1) - 1), block = size_t(std::max(f.block, 1) - 1);
    switch (f.field) {
    case FieldKind::Serial: return edi_b2_us_sn;
    case FieldKind::Temperature: return edi_b2_us_t[row];
    case FieldKind::Time: return edi_b2_us_c[row];
    // Block index 0 means block 1, whose measured edits are edi_b1_us_z.
    case FieldKind::Measured: return (block == 0 ? edi_b1_us_z : edi_b2_us_z)[row];
    case FieldKind::CoefficientA: return edi_us_a[block];
    case FieldKind::CoefficientB: return edi_us_b[block];
    case FieldKind::LinearId: return edi_us_idwz[block];
    case FieldKind::FactoryId: return edi_us_idwzp[block];
    case FieldKind::FactoryCalibrationDate: return dtp_us_d1[block];
    case FieldKind::ProductionDate: return dtp_b2_us_dp;
    // A refused buzzer value would focus the "on" button.
    case FieldKind::Buzzer: return rbt_b2_us_buzer_wl;
    case FieldKind::LinearCalibrationDate: return dtp_us_data[block];
    case FieldKind::ServiceDate: return dtp_b2_us_ds;
    }
    return nullptr;
}

QString ServicePanel::UserFormRefusal() const
{
    QStringList tables;
    // Each character the reads return for "tc" names a table last read in the user form: 't' gives
    // the temperature table and any other gives the time table. With both, the text reads
    // "<ServiceUserForm> <temperature>, <time>.".
    for (QChar c : session_.reads().userForm(QStringLiteral("tc")))
        tables << GetText(host_, c == u't' ? keys::ReadTemperatureTable : keys::ReadTimeTable);
    return tables.isEmpty() ? QString() : GetText(host_, keys::ServiceUserForm) + " " + tables.join(", ") + ".";
}

bool ServicePanel::CheckSend()
{
    using service::Fault;
    // Sent anyway, every row would go out as not in use and erase the instrument's tables.
    if (const QString why = UserFormRefusal(); !why.isEmpty()) {
        // This refusal is shown without a field name and without moving the focus, because it
        // concerns whole tables.
        UiServices::current().showMessage(why);
        return false;
    }
    // The check runs on the rows before the compaction, so the row number in a refusal is the one
    // the user sees on the panel.
    const auto fault = service::CheckSendForm(SendForm());
    if (!fault)
        return true;
    // The map has an entry for each of the nine faults, so the at() call below always finds one.
    static const std::map<Fault, TextKey> why = {
        {Fault::EmptyValue, keys::ServiceEmptyValue},
        {Fault::NotWholeDegrees, keys::ServiceNotWholeDegrees},
        {Fault::NotATime, keys::ServiceNotATime},
        {Fault::NotANumber, keys::ServiceNotANumber},
        {Fault::BadCoefficient, keys::ServiceBadCoefficient},
        {Fault::ControlCharacters, keys::ServiceControlCharacters},
        {Fault::MoreThanTenths, keys::MoreThanTenths},
        {Fault::TooWide, keys::TooWide},
        {Fault::Uncarried, keys::Uncarried}};
    // The tail takes three forms. An uncarried fault gives " <chars>. <field label> <name>", too
    // wide gives " <name> (<width>)", and every other fault gives " <name>".
    QString tail = " " + FieldName(*fault);
    if (fault->fault == Fault::Uncarried)
        tail = " " + fault->chars + ". " + GetText(host_, keys::FieldLabel) + tail;
    else if (fault->fault == Fault::TooWide)
        tail += " (" + QString::number(fieldrules::StandardIdWidth) + ")";
    message(why.at(fault->fault), tail);
    if (QWidget* w = FieldControl(*fault))
        w->setFocus();
    return false;
}

bool ServicePanel::Send()
{
    // A refusal here means nothing has been written, which is the only case where Send returns
    // false.
    if (!CheckSend())
        return false;
    service::SendForm form = SendForm();
    // Any error on the way ends the sequence with the program's message. Once the batch has failed nothing
    // more goes out, and a write's own message would only repeat what its owner tells once.
    const bool inBatch = link_.Outcome() == BatchOutcome::Running;
    const auto failed = [&] { return inBatch && BatchFailed(link_.Outcome()); };
    const auto tellUnlessFailed = [&](const TextKey& k) {
        if (!failed())
            message(k);
    };
    // Each write carries the field it belongs to, which an "er" to it names.
    using service::FieldKind;
    // Each write is labelled just before it is made, so an "er" reply names the field of that
    // write.
    const auto label = [this](FieldKind k, int row = 0, int block = 0) { link_.LabelWrites(FieldName(k, row, block)); };
    try {
        Link& l = link_;
        const bool two = form.twoBlocks;
        label(FieldKind::Serial);
        // The serial number is stored in dralo.ini only when its write succeeded.
        if (!l.WriteSerialNumber(form.serial))
            tellUnlessFailed(keys::kom05);
        else
            WriteIniStrings(host_.appDir() + "dralo.ini", {"conf"}, {"sn"}, {form.serial});

        // Sending has begun, so a stop after a failed batch still returns true.
        if (failed())
            return true;
        // The compaction runs only after the serial write, so a batch that has already failed
        // leaves the panel's rows where they were.
        CompactServiceTemperatures(2);
        CompactServiceTimes(2);
        // The tables as the compaction left them.
        form = SendForm();
        for (size_t i = 0; i < size_t(service::Rows); ++i) {
            const service::TableRow& r = form.temps[i];
            label(FieldKind::Temperature, int(i) + 1);
            // All sixteen rows are written. A row not in use, or one with an empty value, goes out
            // as "0", which clears that slot on the instrument.
            l.WriteServiceTemperature(int(i), r.inUse, r.fixed, r.inUse && !r.value.isEmpty() ? r.value : "0");
        }
        if (failed())
            return true;
        // Only the open measured edits are written, and a value that does not encode is skipped.
        // Each block's factory calibration date follows its measured values, and block 2 is
        // written only for a two-block instrument.
        for (size_t b = 0; b < (two ? 2u : 1u); ++b) {
            for (size_t i = 0; i < size_t(service::Rows); ++i)
                if (form.measuredOpen[i][b])
                    if (const auto v = service::EncodeTenths(form.temps[i].measured[b])) {
                        label(FieldKind::Measured, int(i) + 1, int(b) + 1);
                        l.WriteMeasuredValue(int(b) + 1, int(i), *v);
                    }
            label(FieldKind::FactoryCalibrationDate, 0, int(b) + 1);
            l.WriteFactoryCalibrationDate(int(b) + 1, form.factoryCalibrationDate[b]);
        }
        if (failed())
            return true;
        for (size_t i = 0; i < size_t(service::Rows); ++i) {
            const service::TableRow& r = form.times[i];
            // For example, "07:30" goes out as "0730" and "cont" as "9960". Rows not in use, and
            // any time that does not encode, go out as "0000".
            const QString t = r.inUse ? service::EncodeTime(r.value).value_or("0000") : "0000";
            label(FieldKind::Time, int(i) + 1);
            l.WriteServiceTime(int(i), r.inUse, r.fixed, t);
        }
        if (failed())
            return true;
        label(FieldKind::ProductionDate);
        // A refused production date or buzzer write only shows its message; the sequence
        // continues.
        if (!l.WriteProductionDate(form.productionDate))
            tellUnlessFailed(keys::kom06);
        label(FieldKind::Buzzer);
        if (!l.WriteBuzzer(form.buzzerOn))
            tellUnlessFailed(keys::kom04);
        if (failed())
            return true;
        // The results of the coefficient writes are not tested here. Only the failed() check
        // before the identifiers, or an exception, stops what follows them.
        for (size_t b = 0; b < (two ? 2u : 1u); ++b) {
            label(FieldKind::CoefficientA, 0, int(b) + 1);
            l.WriteCoefficientA(int(b) + 1, form.a[b]);
            label(FieldKind::CoefficientB, 0, int(b) + 1);
            l.WriteCoefficientB(int(b) + 1, form.b[b]);
        }
        for (size_t b = 0; b < (two ? 2u : 1u); ++b) {
            label(FieldKind::LinearCalibrationDate, 0, int(b) + 1);
            if (!l.WriteLinearCalibrationDate(int(b) + 1, form.linearCalibrationDate[b]))
                tellUnlessFailed(keys::kom08);
        }
        label(FieldKind::ServiceDate);
        if (!l.WriteServiceDate(form.serviceDate))
            tellUnlessFailed(keys::kom09);
        // Standard identifiers are written only when the firmware keeps them and the batch has not
        // failed. Kind 0 is the linear identifier and kind 1 the factory identifier, passed on as
        // they are.
        if (form.standardIds && !failed())
            for (int kind = 0; kind < 2; ++kind)
                for (size_t b = 0; b < (two ? 2u : 1u); ++b) {
                    label(kind == 0 ? FieldKind::LinearId : FieldKind::FactoryId, 0, int(b) + 1);
                    if (!l.WriteStandardId(int(b) + 1, kind, (kind == 0 ? form.linearId : form.factoryId)[b]))
                        tellUnlessFailed(keys::kom10);
                }
    } catch (const std::exception&) {
        // Any std::exception ends the send here, including the std::invalid_argument the
        // compaction throws for a temperature that is no whole number next to a non-empty one.
        // Send still returns true.
        message(keys::kom10);
    }
    return true;
}
