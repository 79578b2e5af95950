/*
 * Keeps a modal result beside QDialog's own: setModalResult closes a visible modal form, and done
 * and closeEvent set the result only while it is unset, with a rejection or the close box giving
 * Cancel.
 */
#include "platform/form.h"
#include <QCloseEvent>
#include <QShowEvent>

FormTexts::~FormTexts() = default;

Form::Form(const QString& name, const FormTexts& texts, QWidget* parent) : QDialog(parent), texts_(texts)
{
    setObjectName(name);
}

void Form::setModalResult(int r)
{
    modalResult_ = r;
    if (r != mrNone && modal_ && isVisible())
        QDialog::done(r);
}

int Form::ShowModal() { return UiServices::current().showModal(*this); }

void Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows the program asks for run FormShow; spontaneous shows from the window system do
    // not.
    if (!e->spontaneous())
        FormShow();
}

void Form::closeEvent(QCloseEvent* e)
{
    // The close box gives Cancel, as a dialog's close box does.
    if (modal_ && modalResult_ == mrNone)
        modalResult_ = mrCancel;
    QDialog::closeEvent(e);
}

void Form::done(int r)
{
    if (modalResult_ == mrNone)
        modalResult_ = r == QDialog::Rejected ? mrCancel : r;
    QDialog::done(r);
}
