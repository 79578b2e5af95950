#pragma once
// The parameter panels' controls by the names the instrument's table lines, the snapshot file and the reports use
// ("edi_u_t" + 3, "dtp_b1_sp", "mem_b2_us_err"). The panels build and own the controls; this only finds them by
// name under the roots it is given and reads or writes their values, so the file and report code need no panel's
// members and tests can give it a few named controls of their own.
//
// Control kinds by name: edi_ QLineEdit; mem_ QPlainTextEdit; dtp_ QDateEdit; chb_ CheckBox; rbt_ QRadioButton;
// lab_ QLabel; stg_ QTableWidget; lib_ QListWidget.
#include "platform/controls.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class PanelFields {
public:
    PanelFields() = default;
    explicit PanelFields(std::vector<QWidget*> roots) : roots_(std::move(roots)) {}
    void addRoot(QWidget* root) { roots_.push_back(root); }

    // The control of that name under any root. A name that none holds is a wiring fault (logged, and a failure
    // in tests); the value functions below then read as empty and write nothing.
    QWidget* control(const QString& name) const;
    QWidget* control(const QString& prefix, int n) const { return control(prefix + QString::number(n)); }
    template <typename T>
    T* get(const QString& name) const
    {
        return qobject_cast<T*>(control(name));
    }
    // Whether a control of that name is there: the one quiet look-up, for a control that may rightly be absent.
    bool has(const QString& name) const { return find(name) != nullptr; }

    // The value as text: an edit's or a memo's text, a date picker's date in the short date format, "True" or
    // "False" for a check box or a radio button, a label's caption.
    QString text(const QString& name) const;
    // Sets the value from text of the same forms; a date text that is no date leaves the picker as it was.
    void setText(const QString& name, const QString& value) const;

    QDate date(const QString& name) const; // NullDate for a control that is no date picker
    void setDate(const QString& name, const QDate& d) const;
    bool checked(const QString& name) const;
    void setChecked(const QString& name, bool on) const;

    // The memo's lines, as stored (not as wrapped on screen).
    QStringList lines(const QString& name) const;

    // The colour that carries state (clWindow when never set) and the control's own visible flag (whether it
    // would show with its panel), as the sends and the snapshot choose by them.
    TColor color(const QString& name) const;
    void setColor(const QString& name, TColor c) const;
    bool shown(const QString& name) const;
    bool enabled(const QString& name) const;

private:
    QWidget* find(const QString& name) const;
    std::vector<QWidget*> roots_;
};
