#pragma once
#include "platform/form.h"
#include "platform/controls.h"
#include <QLineEdit>

class TfrmKonfiguracja : public Form {
    Q_OBJECT
public:
    explicit TfrmKonfiguracja(QWidget* parent = nullptr);
    CheckBox* chb_autozapis = nullptr;
    QLineEdit* edi_nazwa = nullptr;
    CheckBox* chbAutoPort = nullptr;
    int UserIndex = -1;
};
