/*
 * Finds controls by objectName under a list of root widgets and reads or writes their values by
 * the control's Qt type, not by its name prefix. Every accessor goes through control, which
 * reports a missing name through WiringFault and returns null. A missing control then reads as
 * empty, false, NullDate or clNone, and a write does nothing.
 */
#include "platform/panel_fields.h"
#include "platform/formats.h"
#include "platform/wiring.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

QWidget* PanelFields::control(const QString& name) const
{
    QWidget* w = find(name);
    if (!w)
        WiringFault("no control named " + name);
    return w;
}

QWidget* PanelFields::find(const QString& name) const
{
    // Roots are searched in order and findChild searches recursively, so for a name under two
    // roots the first root wins; a null root is skipped.
    for (QWidget* root : roots_) {
        if (!root)
            continue;
        if (root->objectName() == name)
            return root;
        if (auto* w = root->findChild<QWidget*>(name))
            return w;
    }
    return nullptr;
}

QString PanelFields::text(const QString& name) const
{
    QWidget* w = control(name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* d = qobject_cast<QDateEdit*>(w))
        return fmt::dateToStr(d->date());
    // A button that is not checkable falls through and reads as empty text.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
        return b->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

void PanelFields::setText(const QString& name, const QString& value) const
{
    QWidget* w = control(name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(value);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(value);
    else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        if (const auto date = fmt::strToDate(value.trimmed()))
            d->setDate(*date);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
        b->setChecked(value.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(value);
}

QDate PanelFields::date(const QString& name) const
{
    // A missing name is a wiring fault, but a control of another type quietly gives NullDate.
    if (auto* d = get<QDateEdit>(name))
        return d->date();
    return fmt::NullDate();
}

void PanelFields::setDate(const QString& name, const QDate& date) const
{
    if (auto* d = get<QDateEdit>(name))
        d->setDate(date);
}

bool PanelFields::checked(const QString& name) const
{
    auto* b = get<QAbstractButton>(name);
    return b && b->isChecked();
}

void PanelFields::setChecked(const QString& name, bool on) const
{
    if (auto* b = get<QAbstractButton>(name))
        b->setChecked(on);
}

QStringList PanelFields::lines(const QString& name) const
{
    const QString t = text(name);
    // An empty memo gives no lines rather than one empty line; "a\n" gives "a" and an empty last
    // line.
    return t.isEmpty() ? QStringList{} : t.split(QLatin1Char('\n'));
}

TColor PanelFields::color(const QString& name) const
{
    QWidget* w = control(name);
    return w ? colorOf(w) : clNone;
}

void PanelFields::setColor(const QString& name, TColor c) const
{
    if (QWidget* w = control(name))
        ::setColor(w, c);
}

bool PanelFields::shown(const QString& name) const
{
    QWidget* w = control(name);
    // isVisibleTo the parent counts a control on a hidden panel as shown when it would appear with
    // the panel. A top-level control uses its own hidden flag.
    return w && (w->parentWidget() ? w->isVisibleTo(w->parentWidget()) : !w->isHidden());
}

bool PanelFields::enabled(const QString& name) const
{
    QWidget* w = control(name);
    return w && w->isEnabled();
}
