#pragma once
// The key rules of the edits: FilterNumericKey's rule on every typed character of the edits that take
// numbers (a comma becomes a point; anything but digits, ".", "-" and the editing keys is dropped; a second
// point or a minus anywhere but in front is refused), the widths the wire carries, and the note memos' limit. Pasted text is held to the same rules as typed text,
// and a refused paste is told, naming the field; text set by code (a read, a loaded file) is never cut, so
// the screen shows what came in and a send or save can refuse it by name.
#include "core/language.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

// How a refused paste is told: the texts of the language in use and the field's name as the panel shows
// it, asked for when the paste comes.
struct PasteRefusal {
    const TextSource& texts;
    std::function<QString()> field;
};

// Filters the keys typed into the edit for as long as it lives; `width` (none when negative) and `tenths`
// (at most one digit after ".") refuse a key or a paste that would break them.
void InstallNumericKeys(QLineEdit* edit, PasteRefusal tell, int width = -1, bool tenths = false);
// Refuses a key or a paste that would make the edit's text longer than `width`.
void LimitWidth(QLineEdit* edit, int width, PasteRefusal tell);
// Refuses whatever would make the memo's text longer than `limit` and longer than it was; the text and the
// cursor stay as they were. Text set by code stays whole, however long.
void LimitNoteLength(QPlainTextEdit* memo, int limit, PasteRefusal tell);
