#pragma once
// The service-code dialog: returns OK or Cancel with the typed code in Edit1; the callers compare it.
#include "platform/form.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TfrmPass : public Form {
    Q_OBJECT
public:
    explicit TfrmPass(const FormTexts& texts, QWidget* parent = nullptr);

    void FormCreate();
    void FormShow() override;
    void btn_PotwierdzClick() { setModalResult(mrOk); }
    void btn_AnulujClick() { setModalResult(mrCancel); }
    // Enter acts as the confirm button.
    void Edit1KeyPress(QChar& key);

    QLabel* lab_pytanie = nullptr;
    QLineEdit* Edit1 = nullptr; // every character shows as "*"
    QPushButton* btn_Potwierdz = nullptr;
    QPushButton* btn_Anuluj = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
