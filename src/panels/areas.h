#pragma once
// The areas the main window's shell owns, created after its form and before its replies are registered.
// The shell holds only this one member for them; each area adds its own line here.
#include "panels/ThermometerPanel.h"
#include <memory>

struct Areas {
    std::unique_ptr<ThermometerPanel> thermometer;
};
