#pragma once
#include "platform/form.h"


class TfrmKreatorRaportu : public Form {
    Q_OBJECT
public:
    explicit TfrmKreatorRaportu(const FormTexts& texts, QWidget* parent = nullptr);

};
