#include "panels/shared/numeric_keys.h"
#include "core/utils.h"
#include "panels/shared/field_rules.h"

#include "platform/ui.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

namespace {

class NumericKeyFilter : public QObject {
public:
    explicit NumericKeyFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != edit_ || e->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        if (typed.size() != 1 || !typed[0].isPrint())
            return false; // editing and navigation keys
        QChar key = typed[0];
        FilterNumericKey(key);
        if (key.isNull())
            return true;
        if (key == typed[0])
            return false;
        edit_->insert(QString(key));
        return true;
    }

private:
    QLineEdit* edit_;
};

// A paste (the paste key, the context menu, the middle button, a drop) runs through here: when the edit's
// rules refused it, the edit keeps what it had and the user is told once, with the field's name.
class PasteWatch : public QObject {
public:
    enum class Why { None, TooLong, NotANumber, NotTenths };

    PasteWatch(QObject* parent, PasteRefusal tell, int limit, std::function<QString()> current,
               std::function<void(const QString&)> restore)
        : QObject(parent), tell_(std::move(tell)), limit_(limit), current_(std::move(current)),
          restore_(std::move(restore))
    {
    }
    void watch(QWidget* w) { w->installEventFilter(this); }
    // The rules refused an edit; counts only inside a paste.
    void refused(Why why)
    {
        if (inside_)
            why_ = why;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (inside_ || !isPaste(e))
            return false;
        const QString before = current_();
        inside_ = true;
        why_ = Why::None;
        QCoreApplication::sendEvent(watched, e);
        inside_ = false;
        const QString after = current_();
        // Text that broke the rules before the paste (a loaded value) is not guarded by the edit itself: a
        // paste that only shortened it stands, anything else is undone here.
        if (why_ == Why::None || (why_ == Why::TooLong && after != before && after.size() <= before.size()))
            return true;
        if (after != before)
            restore_(before);
        const TextKey& rule = why_ == Why::TooLong     ? keys::PasteTooLong
                              : why_ == Why::NotTenths ? keys::PasteNotTenths
                                                       : keys::PasteNotANumber;
        QString msg = GetText(tell_.texts, rule) + " " + tell_.field();
        if (why_ == Why::TooLong)
            msg += " (" + QString::number(limit_) + ")";
        UiServices::current().showMessage(msg);
        return true;
    }

private:
    static bool isPaste(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::KeyPress: return static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste);
        case QEvent::ContextMenu:
        case QEvent::Drop: return true;
        case QEvent::MouseButtonRelease: return static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton;
        default: return false;
        }
    }

    PasteRefusal tell_;
    int limit_;
    std::function<QString()> current_;
    std::function<void(const QString&)> restore_;
    bool inside_ = false;
    Why why_ = Why::None;
};

PasteWatch* watchPastes(QLineEdit* edit, PasteRefusal tell, int width)
{
    auto* w = new PasteWatch(edit, std::move(tell), width, [edit] { return edit->text(); },
                             [edit](const QString& t) { edit->setText(t); });
    w->watch(edit);
    return w;
}

// Holds what the user types or pastes to the edit's rules; text set by code passes (it is checked when sent).
class EditRules : public QValidator {
public:
    EditRules(QObject* parent, PasteWatch* watch, bool numeric, int width, bool tenths)
        : QValidator(parent), watch_(watch), numeric_(numeric), width_(width), tenths_(tenths)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (numeric_)
            input.replace(u',', u'.');
        const bool tooLong = width_ >= 0 && fieldrules::TooWide(input, width_);
        const bool fits = numeric_ ? fieldrules::FitsNumericEdit(input, width_, tenths_) : !tooLong;
        if (!fits)
            watch_->refused(tooLong   ? PasteWatch::Why::TooLong
                            : tenths_ ? PasteWatch::Why::NotTenths
                                      : PasteWatch::Why::NotANumber);
        return fits ? Acceptable : Invalid;
    }

private:
    PasteWatch* watch_;
    bool numeric_;
    int width_;
    bool tenths_;
};

// Puts back the last text that fitted, with its cursor, when an edit made the memo too long.
class NoteLimiter : public QObject {
public:
    NoteLimiter(QPlainTextEdit* memo, int limit, PasteWatch* watch)
        : QObject(memo), memo_(memo), limit_(limit), watch_(watch)
    {
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { changed(); });
        connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            if (memo_->toPlainText() == last_)
                cursor_ = memo_->textCursor().position();
        });
    }

private:
    void changed()
    {
        if (restoring_)
            return;
        const QString t = memo_->toPlainText();
        // Text set by code leaves nothing to undo: it stays whole, and keys may still shorten it.
        const bool edited = memo_->document()->isUndoAvailable();
        if (!edited || t.size() <= limit_ || t.size() <= last_.size()) {
            last_ = t;
            cursor_ = memo_->textCursor().position();
            return;
        }
        // A key or a paste is refused whole, the cursor staying where it was.
        watch_->refused(PasteWatch::Why::TooLong);
        const int at = std::min(cursor_, int(last_.size()));
        restoring_ = true;
        memo_->setPlainText(last_);
        QTextCursor c = memo_->textCursor();
        c.setPosition(at);
        memo_->setTextCursor(c);
        restoring_ = false;
        cursor_ = at;
    }

    QPlainTextEdit* memo_;
    int limit_;
    PasteWatch* watch_;
    QString last_;
    int cursor_ = 0;
    bool restoring_ = false;
};

} // namespace

void InstallNumericKeys(QLineEdit* edit, PasteRefusal tell, int width, bool tenths)
{
    edit->installEventFilter(new NumericKeyFilter(edit));
    edit->setValidator(new EditRules(edit, watchPastes(edit, std::move(tell), width), true, width, tenths));
}

void LimitWidth(QLineEdit* edit, int width, PasteRefusal tell)
{
    edit->setValidator(new EditRules(edit, watchPastes(edit, std::move(tell), width), false, width, false));
}

void LimitNoteLength(QPlainTextEdit* memo, int limit, PasteRefusal tell)
{
    // The memo's own text is kept by the limiter; keys reach the memo, the mouse and drops its viewport.
    auto* w = new PasteWatch(memo, std::move(tell), limit, [memo] { return memo->toPlainText(); },
                             [](const QString&) {});
    w->watch(memo);
    w->watch(memo->viewport());
    new NoteLimiter(memo, limit, w);
}
