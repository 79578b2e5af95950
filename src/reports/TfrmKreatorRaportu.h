#pragma once
#include "platform/form.h"


class TfrmKreatorRaportu : public Form {
    Q_OBJECT
public:
    explicit TfrmKreatorRaportu(QWidget* parent = nullptr);

};
