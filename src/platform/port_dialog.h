#pragma once
// The port setup dialog: a port from the list or typed as a device path, speed, data bits, parity,
// stop bits and flow control, in the value forms of the ini section "port".
#include "platform/serial.h"
#include <QDialog>

class QComboBox;
class QSpinBox;

class PortSetupDialog : public QDialog {
    Q_OBJECT
public:
    PortSetupDialog(const SerialSettings& settings, const QStringList& ports, QWidget* parent = nullptr);

    // The settings as the controls now hold them.
    SerialSettings settings() const;

    QComboBox *cobPort, *cobBaudRate, *cobDataBits, *cobParity, *cobStopBits, *cobFlowControl;
    QSpinBox* speCustomBaudRate;

private:
    SerialSettings start_;
};

// Shows the dialog modally; true with the settings changed when the user confirmed.
bool ShowPortSetupDialog(SerialSettings& settings, const QStringList& ports);
