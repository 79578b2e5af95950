/*
 * Filters each single printable character typed into a line edit through FilterNumericKey. A null
 * result swallows the key, a changed one is inserted in its place, and an unchanged one reaches
 * the edit as usual.
 */
#include "panels/numeric_key_filter.h"
#include "core/utils.h"

#include <QKeyEvent>

namespace {
class NumericKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->text().size() == 1 && k->text()[0].isPrint()) {
                QChar key = k->text()[0];
                FilterNumericKey(key);
                if (key.isNull())
                    return true; // swallowed
                if (key != k->text()[0]) {
                    edit->insert(QString(key));
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, e);
    }
};
} // namespace

// The filter is the edit's child, so it is deleted with the edit.
void InstallNumericKeyFilter(QLineEdit* edit) { edit->installEventFilter(new NumericKeyFilter(edit)); }
