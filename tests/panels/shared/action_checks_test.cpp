// The checks every action makes before its first frame, as a table: the first refusal, in the order the action
// sends, saves and prints.
#include "panels/shared/action_checks.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

namespace {

using checks::ActionForm;
using checks::Fault;
using checks::Field;
using checks::Refusal;

TEST(ActionChecks, TheFirstRefusalInTheOrderTheActionSendsSavesAndPrints)
{
    // The cases depend on this code page: the good field's letters are carried by it and the bad
    // field's character is not, so with any other code page the table would refuse in different
    // places.
    ASSERT_EQ(text::codePage(), "windows-1250");
    const QString zhe(QChar(0x436)); // no windows-1250 character
    const Field good{"Good", QString::fromUtf8("Zażółć 12")};
    // The uncarried character sits between carried text, and each refusal below names the field
    // and that single character, not the whole value.
    const Field bad{"Bad", "Nr " + zhe + "1"};
    struct Case {
        const char* what;
        ActionForm form;
        std::optional<Refusal> refusal;
    };
    // Each case starts from a default ActionForm and changes only what it names, so a refusal can
    // only come from those fields; the defaults let an identifier through, as the case where it is
    // kept shows.
    const auto form = [](auto set) {
        ActionForm f;
        set(f);
        return f;
    };
    const std::vector<Case> cases = {
        {"nothing wrong: Polish letters are in the code page", form([&](ActionForm& f) {
             f.sent = f.saved = f.printed = {good};
             // An identifier with an empty value is not refused even when the firmware does not
             // keep identifiers; only "Id 2", which has a value, is refused in the next case.
             f.standardIds = {{"Id", ""}};
             f.standardIdsKept = false;
             f.fileSerial = Field{"Serial", "trk0001"};
             f.templatePath = "t.rtf";
         }),
         std::nullopt},
        {"a sent field", form([&](ActionForm& f) { f.sent = {good, bad}; }), Refusal{Fault::UncarriedSent, "Bad", zhe}},
        {"an identifier the firmware does not keep",
         form([&](ActionForm& f) {
             f.standardIds = {{"Id 1", ""}, {"Id 2", "WZ1"}};
             f.standardIdsKept = false;
         }),
         Refusal{Fault::IdNotKept, "Id 2"}},
        {"the same identifier where it is kept", form([&](ActionForm& f) { f.standardIds = {{"Id 2", "WZ1"}}; }),
         std::nullopt},
        {"a saved field", form([&](ActionForm& f) { f.saved = {bad}; }), Refusal{Fault::UncarriedSaved, "Bad", zhe}},
        {"a serial that cannot name the file", form([&](ActionForm& f) { f.fileSerial = Field{"Serial", "trk/001"}; }),
         Refusal{Fault::FileName, "Serial"}},
        {"a printed field", form([&](ActionForm& f) { f.printed = {bad}; }),
         Refusal{Fault::UncarriedPrinted, "Bad", zhe}},
        {"a template missing or empty", form([&](ActionForm& f) {
             f.templatePath = "/x/t.rtf";
             // A path with an unusable template is refused by that path, while the case below,
             // which leaves the default path, is not refused at all.
             f.templateUsable = false;
         }),
         Refusal{Fault::Template, "/x/t.rtf"}},
        {"no template printed", form([&](ActionForm& f) { f.templateUsable = false; }), std::nullopt},
        {"A and B numbers, as read or loaded", form([&](ActionForm& f) { f.coefficients = {{"A", "1.0169"}, {"B", "-1E-5"}}; }),
         std::nullopt},
        {"B empty", form([&](ActionForm& f) { f.coefficients = {{"A", "1"}, {"B", " "}}; }),
         Refusal{Fault::NotANumber, "B"}},
        {"A not a number", form([&](ActionForm& f) { f.coefficients = {{"A", "1,5"}, {"B", "0"}}; }),
         Refusal{Fault::NotANumber, "A"}},
        {"A and B recomputed and not written", form([&](ActionForm& f) {
             // Both recomputed coefficients are reported in a single refusal, their names joined
             // as "A, B"; the cases above show that a blank B and a comma in A are not numbers
             // here, while "-1E-5" is one.
             f.coefficients = {{"A", "1.01694918"}, {"B", "-0.847457647"}};
             f.recomputed = {"A", "B"};
         }),
         Refusal{Fault::ABRecomputed, "A, B"}},
        // What goes out first is refused first.
        {"sent before the identifier", form([&](ActionForm& f) {
             f.sent = {bad};
             f.standardIds = {{"Id", "WZ"}};
             f.standardIdsKept = false;
         }),
         Refusal{Fault::UncarriedSent, "Bad", zhe}},
        {"the identifier before what is saved", form([&](ActionForm& f) {
             f.standardIds = {{"Id", "WZ"}};
             f.standardIdsKept = false;
             f.saved = {bad};
         }),
         Refusal{Fault::IdNotKept, "Id"}},
        {"saved before printed", form([&](ActionForm& f) {
             // The good saved field passes and the next one is reported, so the first failing
             // field within a list is the one named.
             f.saved = {good, Field{"Saved", zhe}};
             f.printed = {bad};
             f.templatePath = "t.rtf";
             f.templateUsable = false;
         }),
         Refusal{Fault::UncarriedSaved, "Saved", zhe}},
        {"printed before the template", form([&](ActionForm& f) {
             f.printed = {bad};
             f.templatePath = "t.rtf";
             f.templateUsable = false;
             // An empty A that was also recomputed would be refused, but the printed field comes
             // first and wins.
             f.coefficients = {{"A", ""}};
             f.recomputed = {"A"};
         }),
         Refusal{Fault::UncarriedPrinted, "Bad", zhe}},
    };
    // The whole optional is compared, so fault, field name and character must all match, and a
    // case expecting no refusal fails on any refusal.
    for (const Case& c : cases)
        EXPECT_EQ(checks::Check(c.form), c.refusal) << c.what;
}

} // namespace
