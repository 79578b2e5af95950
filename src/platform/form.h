#pragma once
// Base of the program's dialogs: a named window, created once and kept to the end,
// shown modally or not, closed from inside or outside by setting a modal result.
#include "platform/ui.h"
#include <QDialog>
#include <functional>

// Where a window's texts come from: the language in use. A form gets it when it is created.
class FormTexts {
public:
    virtual ~FormTexts();
    // Sets every translated text of the window, found by the window's objectName.
    virtual void TranslateForm(QWidget& form) const = 0;
};

class Form : public QDialog {
    Q_OBJECT
public:
    Form(const QString& name, const FormTexts& texts, QWidget* parent = nullptr);

    int ModalResult() const { return modalResult_; }
    // A non-zero result closes a form that is shown modally, as the user's button would.
    void setModalResult(int r);
    bool showingModal() const { return modal_; }

    // Shows the form modally through the user-interface services; returns its modal result.
    int ShowModal();

    // Each window translates itself when created and when the language changes: by default every text its
    // rows name; a window with texts built from its state adds them in an override.
    virtual void Translate() { texts_.TranslateForm(*this); }
    const FormTexts& texts() const { return texts_; }

    // Runs each time the form is shown.
    virtual void FormShow() {}

    // Used by the user-interface services while the form is open modally.
    void beginModal() { modal_ = true; modalResult_ = mrNone; }
    void endModal() { modal_ = false; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    const FormTexts& texts_;
    int modalResult_ = mrNone;
    bool modal_ = false;
};
