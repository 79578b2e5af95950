#pragma once
// Shared by the thermometer panel's source files only.
#include "panels/thermometer/ThermometerPanel.h"

// While code fills the controls, their change handlers neither mark them nor raise the unsaved flag.
struct ThermometerPanel::Filling {
    explicit Filling(ThermometerPanel& p) : p_(p) { ++p_.filling_; }
    ~Filling() { --p_.filling_; }
    ThermometerPanel& p_;
};
