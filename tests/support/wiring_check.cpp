// A control looked up by a name nobody built, or a call between areas nobody wired, fails the test that met it.
#include "platform/wiring.h"
#include <gtest/gtest.h>

namespace {
const bool installed = [] {
    wiringFaultHandler() = [](const QString& what) { ADD_FAILURE() << "wiring fault: " << what.toStdString(); };
    return true;
}();
} // namespace
