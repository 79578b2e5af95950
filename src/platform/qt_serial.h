#pragma once
// The serial port over QSerialPort, for real devices and pseudo-terminals.
#include "platform/serial.h"

class QSerialPort;

// The device a stored port name means here: "COMn" (any case) is the n-th system serial port
// /dev/ttyS(n-1); anything else, a device path above all, is used as it is.
QString DeviceForPortName(const QString& name);

// The system's ports in the system's order, then the paths of extraPorts (separated by ":"),
// each listed once.
QStringList PortListOf(const QStringList& systemPorts, const QString& extraPorts);
// The same for this machine, with TEVRALUX_EXTRA_PORTS.
QStringList SystemPortList();

class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void discardInput() override;
    QString errorText() const override { return error_; }
    QStringList portList() const override { return SystemPortList(); }

private:
    // Empty when the device took every line setting; else which one it refused.
    QString applyLineSettings();
    void received();
    void failed(int error);

    std::unique_ptr<QSerialPort> sp_;
    QByteArray rx_;
    QString error_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // scheduled receive events check it
};

// The open failure for a line setting the device refused ("the device refuses stop bits 1.5").
QString RefusedSettingText(const QString& setting, const QString& value);

std::unique_ptr<SerialPort> MakeQtSerialPort();
