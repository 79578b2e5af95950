/*
 * Decides whether an action may go, and words the refusal when it may not. Check walks the form in
 * a fixed order and returns only the first problem found: sent texts, kept identifiers, saved
 * texts, the file serial, printed texts, the template, the coefficients, and finally recomputed
 * values. RefusalText turns that refusal into a message built from the language's texts.
 */
#include "panels/shared/action_checks.h"
#include "files/datafolder.h"
#include "panels/shared/field_rules.h"
#include "platform/formats.h"

namespace checks {

namespace {
// Vector order decides which field is named, and the result carries only that field's uncarried
// characters. An empty vector gives none.
std::optional<Refusal> firstUncarried(const std::vector<Field>& fields, Fault fault)
{
    for (const Field& f : fields)
        if (const QString chars = fieldrules::Uncarried(f.text); !chars.isEmpty())
            return Refusal{fault, f.name, chars};
    return std::nullopt;
}
} // namespace

std::optional<Refusal> Check(const ActionForm& f)
{
    if (auto r = firstUncarried(f.sent, Fault::UncarriedSent))
        return r;
    // The identifier would not be sent, yet it would be saved and printed as if the instrument held it.
    if (!f.standardIdsKept)
        for (const Field& id : f.standardIds)
            if (!id.text.isEmpty())
                return Refusal{Fault::IdNotKept, id.name};
    if (auto r = firstUncarried(f.saved, Fault::UncarriedSaved))
        return r;
    // Runs only when a serial is present.
    if (f.fileSerial && !IsSafeNamePart(f.fileSerial->text))
        return Refusal{Fault::FileName, f.fileSerial->name};
    if (auto r = firstUncarried(f.printed, Fault::UncarriedPrinted))
        return r;
    // An empty path means no template is printed, so templateUsable is then ignored.
    if (!f.templatePath.isEmpty() && !f.templateUsable)
        return Refusal{Fault::Template, f.templatePath};
    for (const Field& c : f.coefficients)
        if (!fmt::strToFloat(c.text))
            return Refusal{Fault::NotANumber, c.name};
    // The names are joined: {"A","B"} gives the field "A, B".
    if (!f.recomputed.isEmpty())
        return Refusal{Fault::ABRecomputed, f.recomputed.join(", ")};
    return std::nullopt;
}

QString RefusalText(const Refusal& r, const TextSource& texts)
{
    const auto field = [&](const TextKey& k) { return GetText(texts, k) + " " + r.field; };
    const auto uncarried = [&](const TextKey& k) {
        // For chars "xy" and field "Note", this gives the rule text, " xy. ", the label text, then
        // " Note".
        return GetText(texts, k) + " " + r.chars + ". " + GetText(texts, keys::FieldLabel) + " " + r.field;
    };
    switch (r.fault) {
    case Fault::UncarriedSent:
    case Fault::UncarriedSaved: return uncarried(keys::Uncarried);
    case Fault::UncarriedPrinted: return uncarried(keys::UncarriedPrinted);
    case Fault::IdNotKept: return field(keys::IdNotKept);
    case Fault::FileName: return field(keys::SnapshotNameUnusable);
    // The template's path goes on its own line, after a CRLF.
    case Fault::Template: return GetText(texts, keys::TemplateUnusable) + "\r\n" + r.field;
    case Fault::NotANumber: return field(keys::PrintedNotANumber);
    case Fault::ABRecomputed: return field(keys::ThermoABRecomputed);
    }
    // Reached only for a value outside the listed faults.
    return {};
}

QString OnPanel(const QString& panel, const QString& field) { return panel + ": " + field; }

} // namespace checks
