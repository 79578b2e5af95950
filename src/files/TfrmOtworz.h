#pragma once
#include "platform/form.h"


class TfrmOtworz : public Form {
    Q_OBJECT
public:
    explicit TfrmOtworz(const FormTexts& texts, QWidget* parent = nullptr);

};
