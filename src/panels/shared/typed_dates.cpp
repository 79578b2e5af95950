#include "panels/shared/typed_dates.h"
#include "core/language.h"

#include "platform/controls.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace dates {

namespace {

bool isSeparator(QChar c) { return c == u'-' || c == u'.' || c == u'/'; }

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

TypedDate ReadTypedDate(const QString& keys)
{
    TypedDate r;
    QStringList parts;
    static const QRegularExpression separator(QStringLiteral("[-./]"));
    if (keys.contains(separator)) {
        parts = keys.split(separator);
        // The year has its four digits before the first separator; no part is left out.
        if (parts.size() > 3 || parts[0].size() != 4 || (parts.size() == 3 && parts[1].isEmpty())) {
            r.impossible = true;
            return r;
        }
    } else {
        parts << keys.left(4);
        if (keys.size() > 4)
            parts << keys.mid(4, 2);
        if (keys.size() > 6)
            parts << keys.mid(6);
    }
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!allDigits(parts[i]) || parts[i].size() > (i == 0 ? 4 : 2)) {
            r.impossible = true;
            return r;
        }
    // A month is whole once it has two digits or the day has begun.
    const int month = parts.size() > 1 ? parts[1].toInt() : 0;
    const bool monthWhole = parts.size() > 1 && (parts[1].size() == 2 || parts.size() == 3);
    if (monthWhole && (month < 1 || month > 12)) {
        r.impossible = true;
        return r;
    }
    if (parts.size() < 3)
        return r;
    r.dayBegun = true;
    const QString& day = parts[2];
    if (day.isEmpty())
        return r;
    r.done = day.size() == 2;
    r.date = QDate(parts[0].toInt(), month, day.toInt());
    // A lone "0" may still become a day; nothing else that names no date can.
    if (!r.date.isValid())
        r.impossible = r.done || day != QLatin1String("0");
    return r;
}

} // namespace dates

namespace {

// Keys reach the picker (its line edit passes the focus on to it); clicks reach the line edit.
//
// The picker's own section editing cannot take a whole date: a year that fills its section moves on by itself
// and the separator typed after it skips the next section, a click leaves no section selected so digits go
// nowhere, and a day its month lacks becomes another day. So the keys of one typing (from the focus, a click
// or any other key until the next) are kept: the first two go to the section under the cursor as the picker
// takes them; a third digit in a row can only be a year, so the typing is a whole date, played again from the
// year section, and the keys name the date the picker ends with.
class TypedDates : public QObject {
public:
    TypedDates(QDateEdit* picker, PasteRefusal tell) : QObject(picker), picker_(picker), tell_(std::move(tell))
    {
        picker->installEventFilter(this);
        if (QLineEdit* line = lineEdit())
            line->installEventFilter(this);
        // A date set by code, the calendar or the wheel ends the typing: it is no longer what was typed.
        connect(picker, &QDateEdit::dateChanged, this, [this] {
            if (!inside_)
                typing_ = false;
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (inside_)
            return false;
        switch (e->type()) {
        case QEvent::FocusOut:
        case QEvent::FocusIn:
            // Another window for a while: the typing goes on when the focus comes back.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
                finish();
            return false;
        case QEvent::MouseButtonPress:
            finish();
            return false;
        case QEvent::KeyPress: return key(*static_cast<QKeyEvent*>(e));
        default: return false;
        }
    }

private:
    QLineEdit* lineEdit() const
    {
        return picker_->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"), Qt::FindDirectChildrenOnly);
    }

    bool key(const QKeyEvent& k)
    {
        const QString t = k.text();
        const QChar c = t.size() == 1 ? t[0] : QChar();
        const bool digit = c >= u'0' && c <= u'9';
        const bool plain = !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!plain || !(digit || (typing_ && dates::isSeparator(c)))) {
            switch (k.key()) {
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_Meta: break; // on their way to another key
            default: finish();
            }
            return false;
        }
        if (!typing_)
            begin();
        typed_ += c;
        if (!whole_ && leadingDigits() >= 3) {
            whole_ = true;
            set(before_);
            picker_->setSelectedSection(picker_->sectionAt(0));
            moved_ = false;
            for (QChar x : typed_)
                feed(x);
        } else {
            feed(c);
        }
        if (!whole_)
            return true;
        const dates::TypedDate r = dates::ReadTypedDate(typed_);
        if (r.done || r.impossible)
            finish();
        else if (r.date.isValid())
            set(r.date); // a one-digit day that may still grow: what a button pressed now would take
        return true;
    }

    void begin()
    {
        typing_ = true;
        whole_ = moved_ = false;
        typed_.clear();
        before_ = picker_->date();
        // Typing goes into one section: the first when the whole text is selected, the one under the cursor
        // when nothing is.
        if (QLineEdit* line = lineEdit()) {
            if (line->selectedText() == line->text())
                picker_->setSelectedSection(picker_->sectionAt(0));
            else if (!line->hasSelectedText())
                picker_->setSelectedSection(picker_->currentSection());
        }
    }

    int leadingDigits() const
    {
        int n = 0;
        while (n < typed_.size() && typed_[n].isDigit())
            ++n;
        return n;
    }

    // One key to the picker's own editing; a separator right after a section that filled up and moved on by
    // itself is already done.
    void feed(QChar c)
    {
        if (dates::isSeparator(c) && moved_) {
            moved_ = false;
            return;
        }
        const auto section = picker_->currentSection();
        const int code = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u'.' ? Qt::Key_Period
                                                                 : c == u'/' ? Qt::Key_Slash : Qt::Key_Minus;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        inside_ = true;
        picker_->event(&press);
        inside_ = false;
        moved_ = c.isDigit() && picker_->currentSection() != section;
    }

    void set(const QDate& d)
    {
        inside_ = true;
        picker_->setDate(d);
        inside_ = false;
    }

    // The typing is over: a whole date lands as typed, keys that name none leave the date as it was and say so.
    void finish()
    {
        if (!typing_)
            return;
        typing_ = false;
        if (!whole_)
            return; // a section's own editing
        const dates::TypedDate r = dates::ReadTypedDate(typed_);
        if (r.date.isValid() && r.date >= picker_->minimumDate() && r.date <= picker_->maximumDate()) {
            set(r.date);
            return;
        }
        if (!r.impossible && !r.dayBegun)
            return; // a year, or a year and a month, as the sections took them
        set(before_);
        UiServices::current().showMessage(GetText(tell_.texts, keys::NoSuchDate) + " " + typed_ + ". " +
                                          GetText(tell_.texts, keys::FieldLabel) + " " + tell_.field());
    }

    QDateEdit* picker_;
    PasteRefusal tell_;
    bool inside_ = false; // the picker is handling a key or a date of ours
    bool typing_ = false, whole_ = false, moved_ = false;
    QString typed_;
    QDate before_;
};

} // namespace

void AcceptTypedDates(QDateEdit* picker, PasteRefusal tell) { new TypedDates(picker, std::move(tell)); }

QDateEdit* MakeDatePicker(QWidget* parent, const QString& name, int x, int y, int width, PasteRefusal tell)
{
    auto* d = makeControl<QDateEdit>(parent, name, x, y, width, 22);
    d->setDisplayFormat(fmt::ShortDateFormat);
    d->setCalendarPopup(true);
    d->setDate(fmt::NullDate());
    AcceptTypedDates(d, std::move(tell));
    return d;
}
