#include "panels/shared/numeric_keys.h"
#include "core/utils.h"
#include "panels/shared/field_rules.h"

#include <QKeyEvent>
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

// Holds what the user types or pastes to the edit's rules; text set by code passes (it is checked when sent).
class EditRules : public QValidator {
public:
    EditRules(QObject* parent, bool numeric, int width, bool tenths)
        : QValidator(parent), numeric_(numeric), width_(width), tenths_(tenths)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (numeric_) {
            input.replace(u',', u'.');
            return fieldrules::FitsNumericEdit(input, width_, tenths_) ? Acceptable : Invalid;
        }
        return width_ >= 0 && fieldrules::TooWide(input, width_) ? Invalid : Acceptable;
    }

private:
    bool numeric_;
    int width_;
    bool tenths_;
};

// Puts back the last text that fitted, with its cursor, when an edit made the memo too long.
class NoteLimiter : public QObject {
public:
    NoteLimiter(QPlainTextEdit* memo, int limit) : QObject(memo), memo_(memo), limit_(limit)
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
        const QString t = memo_->toPlainText();
        if (t.size() <= limit_ || restoring_) {
            last_ = t;
            cursor_ = memo_->textCursor().position();
            return;
        }
        // A key or a paste is refused whole, the cursor staying where it was; text set by code (it leaves
        // nothing to undo) is cut at the end.
        const bool edited = memo_->document()->isUndoAvailable();
        const QString keep = edited ? last_ : t.left(limit_);
        const int at = edited ? std::min(cursor_, int(keep.size())) : int(keep.size());
        restoring_ = true;
        memo_->setPlainText(keep);
        QTextCursor c = memo_->textCursor();
        c.setPosition(at);
        memo_->setTextCursor(c);
        restoring_ = false;
        last_ = keep;
        cursor_ = at;
    }

    QPlainTextEdit* memo_;
    int limit_;
    QString last_;
    int cursor_ = 0;
    bool restoring_ = false;
};

class TypedDate : public QObject {
public:
    explicit TypedDate(QDateEdit* picker) : QObject(picker), picker_(picker) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != picker_ || e->type() != QEvent::KeyPress || inside_)
            return false;
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        if (typed.size() != 1 || !typed[0].isPrint()) {
            moved_ = false;
            return false;
        }
        if (typed[0] >= u'0' && typed[0] <= u'9') {
            const auto* line = picker_->findChild<QLineEdit*>();
            if (line && !line->text().isEmpty() && line->selectedText() == line->text())
                picker_->setSelectedSection(picker_->sectionAt(0));
            const auto before = picker_->currentSection();
            inside_ = true;
            picker_->event(e);
            inside_ = false;
            moved_ = picker_->currentSection() != before;
            return true;
        }
        if (moved_) {
            moved_ = false;
            return true; // the section moved on with its last digit: this separator is already done
        }
        return false;
    }

private:
    QDateEdit* picker_;
    bool inside_ = false, moved_ = false;
};

} // namespace

void AcceptTypedDates(QDateEdit* picker) { picker->installEventFilter(new TypedDate(picker)); }

void InstallNumericKeys(QLineEdit* edit, int width, bool tenths)
{
    edit->installEventFilter(new NumericKeyFilter(edit));
    edit->setValidator(new EditRules(edit, true, width, tenths));
}

void LimitWidth(QLineEdit* edit, int width) { edit->setValidator(new EditRules(edit, false, width, false)); }

void LimitNoteLength(QPlainTextEdit* memo, int limit) { new NoteLimiter(memo, limit); }
