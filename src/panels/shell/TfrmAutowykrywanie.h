#pragma once
// The detection window: shows a detection pass (link/detection.h holds its logic and state, including
// Searching, FoundPort, tim_pyt and the program's one serial port `port`).
#include "link/detection.h"
#include "platform/form.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QToolButton;
class StatusBar;
class TfrmMain;

class TfrmAutowykrywanie : public Form, public Detection {
    Q_OBJECT
public:
    explicit TfrmAutowykrywanie(const FormTexts& texts, QWidget* parent = nullptr);

    // Placed over the main window, translated with its language; takes the link's port traffic.
    void attach(TfrmMain& main);

    void FormShow() override;
    void SpeedButton1Click() { Cancel(); }
    void FormKeyPress(QChar& key);

    QLabel* Label1;
    QProgressBar* prbPostep;
    QToolButton* SpeedButton1;
    QComboBox* ccbPort;
    StatusBar* StatusBar1;

protected:
    void keyPressEvent(QKeyEvent* e) override;

    // A new pass: the window was hidden for the give-up notice, so it shows again (and FormShow runs).
    void StartPass() override
    {
        if (isVisible())
            FormShow();
        else
            show();
    }
    void ShowProgress() override;
    void ShowTriedPort(const QString& text) override;
    void CloseWindow() override { hide(); }
    void EndStayOnTop() override;
    void TranslateWindow() override { Translate(); }

private:
    TfrmMain* main_ = nullptr;
};
