#pragma once
// Which reads of the instrument still hold: per read (by its letter), valid from its complete
// read until the instrument may have changed (an identification, a lost link, a write batch that touched it).
// Also the running read's progress: a letter completes when its reply ended with every line applied. A table read
// in the user form completes for the settings, but brings none of the service rows: that is kept on its own.
#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

// A read of the instrument's data, by what it brings. Its letter names it in a read sequence ("stchnukm").
enum class Read : char {
    ServiceData = 's',
    TemperatureTable = 't',
    TimeTable = 'c',
    Status = 'h',
    TestPoints = 'n',
    CalibrationPoints = 'u',
    CalibrationData = 'k',
    ErrorRegister = 'm',
};
inline QChar LetterOf(Read r) { return QChar::fromLatin1(char(r)); }

class ReadValidity {
public:
    // Every letter of `letters` read completely since the instrument may last have changed.
    bool valid(const QString& letters) const;
    // Nothing read before counts any more: a new identification, a lost link.
    void forget();
    // A write went to what these reads bring.
    void stale(const QString& letters);

    // A read of these letters starts: what they brought before is being replaced.
    void readStarts(const QString& letters);
    void readEnds() { running_.clear(); }

    // The reply frame applies a line of this read's reply (none: a line no read brings). The reply's last line
    // ends the read: it completes unless one of its lines did not count.
    void lineStarts(std::optional<Read> read, bool lastLine);
    void lineEnds() { line_.reset(); }
    // The line being applied does not count (refused, or damaged on the wire): its read does not complete.
    void lineNotApplied();
    // The line being applied is a table line in the user form (a settings entry, no service row).
    void lineInUserForm();
    // Of `letters`, the tables whose last read came in the user form, in that order.
    QString userForm(const QString& letters) const;
    // The letters of the running (or the last) read that completed.
    const QString& done() const { return done_; }

private:
    QString valid_;
    QString userForm_;
    QString running_, done_, spoiled_;
    std::optional<Read> line_;
};

// The forms of reply values that the replies check: a value out of its form was damaged on the wire, and the
// line does not count as read even where it is shown as the instrument's "no value".
namespace replyform {
// "dd.mm.yy" in digits, a valid date or not ("00.00.00" stands for none).
bool IsDate(const QString& text);
// A reply date "dd.mm.yy" (2000 + yy), read from its places whether it has the form or not; none when that is no
// valid date.
std::optional<QDate> Date(const QString& text);
// The firmware version as the service data give it: digits only ("2181").
bool IsVersion(const QString& text);
} // namespace replyform
