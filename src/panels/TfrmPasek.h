/*
 * Declares the progress window; its bar and label pointers stay null until construction.
 */
#pragma once
#include "platform/form.h"
#include <QLabel>
#include <QProgressBar>

class TfrmPasek : public Form {
    Q_OBJECT
public:
    explicit TfrmPasek(QWidget* parent = nullptr);
    QProgressBar* prg_postep = nullptr;
    QLabel* labKomunikat = nullptr;
};
