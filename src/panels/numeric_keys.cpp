/*
 * Installs a per-edit filter that runs each single printable typed character through
 * FilterNumericKey. The character is swallowed, replaced by the changed character, or let through
 * unchanged.
 */
#include "panels/numeric_keys.h"
#include "core/utils.h"

#include <QKeyEvent>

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
        // An unchanged character goes on to the edit's own key handling, which inserts it.
        if (key == typed[0])
            return false;
        edit_->insert(QString(key));
        return true;
    }

private:
    QLineEdit* edit_;
};

} // namespace

void InstallNumericKeys(QLineEdit* edit) { edit->installEventFilter(new NumericKeyFilter(edit)); }
