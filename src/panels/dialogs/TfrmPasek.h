#pragma once
// The progress window the request queues drive: borderless, on top, centred over the main window.
// Its owner starts it with a label and a count (0: the count comes with the first request) and shows it,
// modally or not; the steps advance it and Finish ends either kind of showing from outside.
#include "platform/form.h"
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

class TfrmPasek : public Form {
    Q_OBJECT
public:
    TfrmPasek(const FormTexts& texts, const QWidget* mainWindow);

    void FormShow() override;

    // Shows `label` and a count of `max` steps (0: no count yet, the bar only shows that work goes on).
    void Start(const QString& label, int max);
    // The count is over; the label stays until the next Start.
    void ClearCount();
    // Whether a count runs.
    bool Counting() const;
    // One step; the position stops at the count.
    void Step();
    // Sets the modal result and closes the window, whether shown modally or not.
    void Finish(int result);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The window manager's close is refused: only the queue pumps (or the link's failure) end the window.
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<const QWidget> mainWindow_;
    QProgressBar* prg_postep = nullptr;
    QLabel* labKomunikat = nullptr;
};

// Where a window of size `own` goes to be centred over one at `pos` of size `size`: halves to even.
int CentredPosition(int pos, int size, int own);
