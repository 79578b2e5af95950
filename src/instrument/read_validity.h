#pragma once
// Which reads of the instrument still hold: per read letter (s service data, t temperature table, c time table,
// h status, n check points, u calibration points, k calibration data, m error register), valid from its complete
// read until the instrument may have changed (an identification, a lost link, a write batch that touched it).
// Also the running read's progress: a letter completes when its reply ended with every line applied. A table read
// in the user form completes for the settings, but brings none of the service rows: that is kept on its own.
#include <QChar>
#include <QString>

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
    // A line of this read's reply could not be applied: the running read of it does not complete.
    void lineNotApplied(QChar letter);
    // This read's reply ended: it completes unless one of its lines could not be applied.
    void replyEnded(QChar letter);
    void readEnds() { running_.clear(); }
    // A line of this table came in the user form (a settings entry, no service row).
    void userFormLine(QChar letter);
    // Of `letters`, the tables whose last read came in the user form, in that order.
    QString userForm(const QString& letters) const;
    // The letters of the running (or the last) read that completed.
    const QString& done() const { return done_; }

private:
    QString valid_;
    QString userForm_;
    QString running_, done_, spoiled_;
};

// The forms of reply values that the replies check: a value out of its form was damaged on the wire, and the
// line does not count as read even where it is shown as the instrument's "no value".
namespace replyform {
// "dd.mm.yy" in digits, a valid date or not ("00.00.00" stands for none).
bool IsDate(const QString& text);
// The firmware version as the service data give it: digits only ("2181").
bool IsVersion(const QString& text);
} // namespace replyform
