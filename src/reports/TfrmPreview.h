#pragma once
#include "platform/form.h"
#include "platform/controls.h"

class TfrmPreview : public Form {
    Q_OBJECT
public:
    explicit TfrmPreview(const FormTexts& texts, QWidget* parent = nullptr);
    CheckBox* chbBW = nullptr;
};
