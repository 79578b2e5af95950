/*
 * Declares the password prompt and exposes its label, entry field and two buttons as public
 * pointers, so callers can clear and read the field.
 */
#pragma once
#include "platform/form.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TfrmPass : public Form {
    Q_OBJECT
public:
    explicit TfrmPass(QWidget* parent = nullptr);
    QLabel* lab_pytanie = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* btn_Potwierdz = nullptr;
    QPushButton* btn_Anuluj = nullptr;
};
