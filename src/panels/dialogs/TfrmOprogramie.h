#pragma once
// The About box: the program's version and, on a double click of the icon, the credits.
#include "platform/form.h"
#include <QLabel>
#include <QPushButton>

class TfrmOprogramie : public Form {
    Q_OBJECT
public:
    explicit TfrmOprogramie(const FormTexts& texts, QWidget* parent = nullptr);

    void FormCreate();
    void zamknijClick() { setModalResult(mrOk); }
    // Escape closes the box with OK.
    void FormKeyPress(QChar& key);
    // Shows the four credit labels.
    void ProgramIconDblClick();

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* labVersion = nullptr;
    QLabel *autor = nullptr, *Label2 = nullptr, *wspolpraca = nullptr, *Label5 = nullptr;
    QPushButton* zamknij = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
