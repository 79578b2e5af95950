#pragma once
#include "platform/form.h"


class TfrmJezyki : public Form {
    Q_OBJECT
public:
    explicit TfrmJezyki(QWidget* parent = nullptr);

};
