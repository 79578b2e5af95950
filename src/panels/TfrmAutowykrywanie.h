#pragma once
#include "platform/form.h"
#include "platform/serial.h"
#include "platform/timer.h"
#include <memory>

class TfrmAutowykrywanie : public Form {
    Q_OBJECT
public:
    explicit TfrmAutowykrywanie(QWidget* parent = nullptr);
    bool Searching = false;
    QString FoundPort;
    Timer tim_pyt{"tim_pyt", 500};
    // The one serial port of the program; every request goes out through it.
    std::unique_ptr<SerialPort> port;
};
