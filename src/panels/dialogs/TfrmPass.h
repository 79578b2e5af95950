#pragma once
// The access-code dialog: Ask shows it modally with an empty edit and gives the typed code, or nothing on
// Cancel; the callers compare the code.
#include "platform/form.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

class TfrmPass : public Form {
    Q_OBJECT
public:
    explicit TfrmPass(const FormTexts& texts, QWidget* parent = nullptr);

    // The code typed and confirmed (OK or Enter, even empty); nothing for Cancel or the close box. The edit
    // is empty before and after, so no code stays in the dialog.
    std::optional<QString> Ask();

    void FormShow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void btn_PotwierdzClick() { setModalResult(mrOk); }
    void btn_AnulujClick() { setModalResult(mrCancel); }
    // Enter acts as the confirm button.
    void Edit1KeyPress(QChar& key);

    QLabel* lab_pytanie = nullptr;
    QLineEdit* Edit1 = nullptr; // every character shows as "*"
    QPushButton* btn_Potwierdz = nullptr;
    QPushButton* btn_Anuluj = nullptr;
};
