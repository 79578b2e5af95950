/*
 * Tracks reads as letter sets held in plain strings: valid_ holds reads completed whole, userForm_
 * the tables last read in the user form, and running_, done_ and spoiled_ follow the read under
 * way. readStarts must come first; lineStarts and lineEnds then bracket each line, so
 * lineNotApplied and lineInUserForm know which read the line belongs to.
 */
#include "instrument/read_validity.h"
#include "platform/formats.h"

#include <QRegularExpression>

namespace {
void add(QString& set, QChar c)
{
    // Appends only an absent letter, so each string stays a set.
    if (!set.contains(c))
        set += c;
}
void remove(QString& set, const QString& letters)
{
    for (QChar c : letters)
        set.remove(c);
}
} // namespace

bool ReadValidity::valid(const QString& letters) const
{
    for (QChar c : letters)
        if (!valid_.contains(c))
            return false;
    return true;
}

void ReadValidity::forget()
{
    valid_.clear();
    userForm_.clear();
}

void ReadValidity::stale(const QString& letters) { remove(valid_, letters); }

void ReadValidity::readStarts(const QString& letters)
{
    remove(valid_, letters);
    remove(userForm_, letters);
    running_ = letters;
    done_.clear();
    spoiled_.clear();
}

void ReadValidity::lineStarts(std::optional<Read> read, bool lastLine)
{
    line_ = read;
    if (!read || !lastLine)
        return;
    const QChar letter = LetterOf(*read);
    // A letter outside the running read, or one already spoiled by an earlier line, does not
    // complete.
    if (!running_.contains(letter) || spoiled_.contains(letter))
        return;
    add(done_, letter);
    add(valid_, letter);
}

void ReadValidity::lineNotApplied()
{
    // A poll's line between the reads changes nothing: only a read under way is spoiled.
    if (!line_ || !running_.contains(LetterOf(*line_)))
        return;
    const QChar letter = LetterOf(*line_);
    add(spoiled_, letter);
    // lineStarts records completion before the last line's handler runs, so a failure on that line
    // must withdraw it from done_ and valid_.
    done_.remove(letter);
    valid_.remove(letter);
}

void ReadValidity::lineInUserForm()
{
    if (line_)
        add(userForm_, LetterOf(*line_));
}

QString ReadValidity::userForm(const QString& letters) const
{
    QString out;
    for (QChar c : letters)
        if (userForm_.contains(c))
            out += c;
    return out;
}

namespace replyform {

bool IsDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d$"));
    return form.match(text.trimmed()).hasMatch();
}

std::optional<QDate> Date(const QString& text)
{
    const QString t = text.trimmed();
    const std::optional<int> d = fmt::strToInt(t.mid(0, 2)), m = fmt::strToInt(t.mid(3, 2)),
                             y = fmt::strToInt(t.mid(6, 2));
    // "14.02.24" gives 14 Feb 2024; "00.00.00" builds an invalid QDate and returns none.
    if (t.size() < 8 || !d || !m || !y)
        return std::nullopt;
    const QDate date(2000 + *y, *m, *d);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

bool IsVersion(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d+$"));
    return form.match(text.trimmed()).hasMatch();
}

} // namespace replyform
