#pragma once
// The checks every action makes before its first frame (a send, certify, the thermometer's write, a
// certificate): what it will send to the instrument, save in the instrument's data file and print, in that
// order. The decision is a plain function over a plain form; the areas fill the form from their widgets, and a
// panel's own value rules (whole degrees, times, widths) run before it with their own messages.
#include "core/language.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace checks {

// A text an action sends, saves or prints, with the name a refusal gives it.
struct Field {
    QString name;
    QString text;
};

struct ActionForm {
    std::vector<Field> sent;    // to the instrument
    std::vector<Field> saved;   // into the instrument's data file (the snapshot)
    std::vector<Field> printed; // into a certificate
    // The standard identifiers the service send writes: only firmware that keeps them may get one.
    std::vector<Field> standardIds;
    bool standardIdsKept = true;
    // The serial number the data file is named after, when one is saved.
    std::optional<Field> fileSerial;
    // The certificate's template, when one is printed, and whether it loads with text in it.
    QString templatePath;
    bool templateUsable = true;
    // The thermometer certificate: A and B as shown, each a number; their names when they come from a
    // recompute the thermometer has not been given since.
    std::vector<Field> coefficients;
    QStringList recomputed;
};

enum class Fault {
    UncarriedSent,
    IdNotKept,
    UncarriedSaved,
    FileName,
    UncarriedPrinted,
    Template,
    NotANumber,
    ABRecomputed
};
struct Refusal {
    Fault fault;
    QString field;      // the field's name; the template's path
    QString chars = {}; // the characters the code page cannot carry
    bool operator==(const Refusal&) const = default;
};

// The first thing that stops the action; none when everything may go.
std::optional<Refusal> Check(const ActionForm& form);
// What the user is told: the rule, then the field.
QString RefusalText(const Refusal& r, const TextSource& texts);
// A field of another panel as a refusal names it: "Check: identifier (Block 1)".
QString OnPanel(const QString& panel, const QString& field);

} // namespace checks
