#pragma once
// The serial port as the program uses it: a name and settings, open, close, write bytes,
// and a receive event delivered on the GUI thread through the scheduler.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IniFile;

enum class StopBits { One, OnePointFive, Two };
enum class Parity { None, Odd, Even, Mark, Space };
enum class FlowControl { Hardware, Software, None, Custom };
enum class SyncMethod { WindowSync, ThreadSync, None };

struct SerialSettings {
    QString Port = "COM1";
    int BaudRate = 2400;          // 0 means "Custom": CustomBaudRate is used
    int CustomBaudRate = 9600;
    int DataBits = 8;
    StopBits Stop = StopBits::One;
    Parity Par = Parity::None;
    FlowControl Flow = FlowControl::Custom; // designed: DTR and RTS on, no handshake
    int effectiveBaud() const { return BaudRate == 0 ? CustomBaudRate : BaudRate; }
    bool operator==(const SerialSettings&) const = default;
};

// Why an open failed: a user may be told what to do about a port they may not open.
enum class OpenError { None, NotFound, PermissionDenied, Busy, Settings, Other };

class SerialPort {
public:
    virtual ~SerialPort();

    SerialSettings settings;
    SyncMethod syncMethod = SyncMethod::WindowSync;
    int inputBufferSize = 9182;
    int outputBufferSize = 9182;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes the bytes; false when the port is closed or the write fails.
    virtual bool write(const QByteArray& bytes) = 0;
    // Takes every byte received so far.
    virtual QByteArray readAll() = 0;
    // Drops every byte received and not yet taken, here and in the device's own buffer.
    virtual void discardInput() = 0;
    // Why the last open or write failed, for the user and the logs.
    virtual QString errorText() const { return {}; }
    // The kind of the last open's failure; None after a successful open.
    OpenError openError() const { return openError_; }
    // The settings the port was opened with: a change of name or line settings means a reopen.
    const SerialSettings& openedWith() const { return openedWith_; }

    // The delivery mode cannot change while the port is open.
    bool setSyncMethod(SyncMethod m);

    // Runs on the GUI thread when bytes have arrived (count available).
    std::function<void(int count)> OnRxChar;
    // Run after the port has opened, and after an open port has closed.
    std::function<void()> AfterOpen, AfterClose;
    // Run when an open port has gone away by itself (adapter pulled, terminal hung up); the port is
    // closed by then (AfterClose has run).
    std::function<void()> OnLost;

    // The ports this kind of port can reach, in the order detection and the setup dialog offer them.
    virtual QStringList portList() const { return {}; }

    const QString& name() const { return settings.Port; }

protected:
    OpenError openError_ = OpenError::None;
    SerialSettings openedWith_;
};

// The port's settings in the ini section "port", in the key forms of the serial settings dialog.
// Missing keys leave the settings as they are.
void LoadPortSettings(SerialPort& port, const QString& iniPath);
bool StorePortSettings(const SerialPort& port, const QString& iniPath);

// An in-process port pair end for tests and the simulator: what one end writes, the other
// receives through the scheduler after the delay the peer chooses.
class LoopbackPort : public SerialPort {
public:
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void discardInput() override { rx_.clear(); }

    // The device side: what the program writes goes here (when the port is open).
    std::function<void(const QByteArray&)> onWrite;
    // The device side delivers bytes to the program (dropped while the port is closed).
    void deliver(const QByteArray& bytes);

    QStringList ports;       // what portList() offers
    QStringList portList() const override { return ports; }

    bool failOpen = false;   // the next opens fail
    bool failWrite = false;  // writes fail
    bool denyOpen = false;   // opens fail for lack of permission

    // Names with no device behind them: opening one fails as a port that does not exist.
    QStringList absent;
    // The device of the current name goes away (an adapter pulled, a terminal hung up): an open port closes
    // and reports the loss, opens of that name fail until it comes back.
    void vanish();
    // Every device that went away is back.
    void reappear() { absent.clear(); }
    QString errorText() const override { return error_; }
    int openCount = 0;
    QByteArray written;      // everything the program wrote, for tests

private:
    bool open_ = false;
    QString error_;
    QByteArray rx_;
    // Receive events still queued when the port goes away must not touch it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
