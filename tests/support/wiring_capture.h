#pragma once
// Collects the wiring faults told while it lives, instead of failing the test: for a test that causes them.
#include "platform/wiring.h"

#include <QStringList>

class WiringFaultCapture {
public:
    WiringFaultCapture() : prev_(wiringFaultHandler())
    {
        wiringFaultHandler() = [this](const QString& what) { faults << what; };
    }
    ~WiringFaultCapture() { wiringFaultHandler() = prev_; }
    WiringFaultCapture(const WiringFaultCapture&) = delete;
    WiringFaultCapture& operator=(const WiringFaultCapture&) = delete;

    QStringList faults;

private:
    std::function<void(const QString&)> prev_;
};
