#pragma once
// The progress window the request queues drive: borderless, on top, centred over the main window.
// Shown modally or not; CloseWithResult ends either kind of showing from outside.
#include "link/batch.h"
#include "platform/form.h"
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

class TfrmPasek : public Form {
    Q_OBJECT
public:
    TfrmPasek(const FormTexts& texts, const QWidget* mainWindow);

    void FormShow() override;
    // Sets the modal result and closes the window, whether shown modally or not.
    void CloseWithResult(int result);

    QProgressBar* prg_postep = nullptr;
    QLabel* labKomunikat = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The window manager's close is refused: only the queue pumps (or the link's failure) end the window.
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<const QWidget> mainWindow_;
};

// The modal result the progress window closes with for an outcome: mrOk only for Done.
int ProgressResultOf(BatchOutcome outcome);

// Where a window of size `own` goes to be centred over one at `pos` of size `size`: halves to even.
int CentredPosition(int pos, int size, int own);
