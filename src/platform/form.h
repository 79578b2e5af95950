#pragma once
// Base of the program's dialogs: a named window, created once and kept to the end,
// shown modally or not, closed from inside or outside by setting a modal result.
#include "platform/ui.h"
#include <QDialog>
#include <functional>

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(const QString& name, QWidget* parent = nullptr);

    int ModalResult() const { return modalResult_; }
    // A non-zero result closes a form that is shown modally, as the user's button would.
    void setModalResult(int r);
    bool showingModal() const { return modal_; }

    // Shows the form modally through the user-interface services; returns its modal result.
    int ShowModal();

    // Each window translates itself when created and when the language changes.
    virtual void Translate() {}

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
    int modalResult_ = mrNone;
    bool modal_ = false;
};
