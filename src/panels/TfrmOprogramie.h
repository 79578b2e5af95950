/*
 * Declares a form type whose only own member is its constructor.
 */
#pragma once
#include "platform/form.h"


class TfrmOprogramie : public Form {
    Q_OBJECT
public:
    explicit TfrmOprogramie(QWidget* parent = nullptr);

};
