#include "platform/qt_serial.h"
#include "platform/scheduler.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

QString DeviceForPortName(const QString& name)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(name);
    if (!m.hasMatch())
        return name;
    return QStringLiteral("/dev/ttyS") + QString::number(m.captured(1).toInt() - 1);
}

QStringList PortListOf(const QStringList& systemPorts, const QString& extraPorts)
{
    QStringList out;
    const QStringList extra = extraPorts.split(':', Qt::SkipEmptyParts);
    for (const QStringList* list : {&systemPorts, &extra})
        for (const QString& p : *list)
            if (!out.contains(p))
                out << p;
    return out;
}

QStringList SystemPortList()
{
    QStringList system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system << info.systemLocation();
    return PortListOf(system, qEnvironmentVariable("TEVRALUX_EXTRA_PORTS"));
}

QtSerialPort::QtSerialPort() : sp_(std::make_unique<QSerialPort>())
{
    QObject::connect(sp_.get(), &QSerialPort::readyRead, [this] { received(); });
    QObject::connect(sp_.get(), &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError e) { failed(int(e)); });
}

QtSerialPort::~QtSerialPort()
{
    // No events for a port that is going away.
    AfterClose = nullptr;
    OnRxChar = nullptr;
    close();
}

bool QtSerialPort::open()
{
    error_.clear();
    if (sp_->isOpen())
        return true;
    sp_->setPortName(DeviceForPortName(settings.Port));
    if (!sp_->open(QIODevice::ReadWrite)) {
        error_ = sp_->errorString();
        switch (sp_->error()) {
        case QSerialPort::DeviceNotFoundError: openError_ = OpenError::NotFound; break;
        case QSerialPort::PermissionError:
            // Qt reports a port held by another program as a permission error too.
            openError_ = QFileInfo(DeviceForPortName(settings.Port)).isWritable() ? OpenError::Busy
                                                                                 : OpenError::PermissionDenied;
            break;
        default: openError_ = OpenError::Other; break;
        }
        sp_->clearError();
        return false;
    }
    if (const QString refused = applyLineSettings(); !refused.isEmpty()) {
        error_ = refused;
        openError_ = OpenError::Settings;
        sp_->clearError();
        sp_->close();
        return false;
    }
    openError_ = OpenError::None;
    openedWith_ = settings;
    // Nothing is flushed on open: drop what waited in the driver before us.
    sp_->clear();
    rx_.clear();
    if (AfterOpen)
        AfterOpen();
    return true;
}

QString RefusedSettingText(const QString& setting, const QString& value)
{
    return QStringLiteral("the device refuses %1 %2").arg(setting, value);
}

QString QtSerialPort::applyLineSettings()
{
    const SerialSettings& s = settings;
    QSerialPort& sp = *sp_;
    // A line setting the device refuses is reported: the instrument would not be understood with
    // another one. Only the modem lines may be missing (a pseudo-terminal has no DTR or RTS).
    const auto modemLine = [&sp](bool done) {
        if (!done)
            sp.clearError();
    };
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    static const char* const stopTexts[] = {"1", "1.5", "2"};
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    static const char* const parityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
    if (!sp.setBaudRate(s.effectiveBaud()) || sp.baudRate() != s.effectiveBaud())
        return RefusedSettingText("the speed", QString::number(s.effectiveBaud()));
    if (!sp.setDataBits(static_cast<QSerialPort::DataBits>(s.DataBits)))
        return RefusedSettingText("data bits", QString::number(s.DataBits));
    if (!sp.setParity(parities[int(s.Par)]))
        return RefusedSettingText("the parity", parityTexts[int(s.Par)]);
#ifndef Q_OS_WIN
    // A POSIX line has one or two stop bits; a driver may take 1.5 without complaint and send 2.
    if (s.Stop == StopBits::OnePointFive)
        return RefusedSettingText("stop bits", stopTexts[int(s.Stop)]);
#endif
    if (!sp.setStopBits(stops[int(s.Stop)]))
        return RefusedSettingText("stop bits", stopTexts[int(s.Stop)]);
    switch (s.Flow) {
    case FlowControl::Hardware:
        // The driver handles RTS itself.
        if (!sp.setFlowControl(QSerialPort::HardwareControl))
            return RefusedSettingText("flow control", "Hardware");
        modemLine(sp.setDataTerminalReady(true));
        break;
    case FlowControl::Software:
    case FlowControl::None:
        if (!sp.setFlowControl(s.Flow == FlowControl::Software ? QSerialPort::SoftwareControl
                                                               : QSerialPort::NoFlowControl))
            return RefusedSettingText("flow control", s.Flow == FlowControl::Software ? "Software" : "None");
        modemLine(sp.setDataTerminalReady(true));
        modemLine(sp.setRequestToSend(false));
        break;
    case FlowControl::Custom:
        // The designed line settings: DTR and RTS on, no handshake.
        if (!sp.setFlowControl(QSerialPort::NoFlowControl))
            return RefusedSettingText("flow control", "None");
        modemLine(sp.setDataTerminalReady(true));
        modemLine(sp.setRequestToSend(true));
        break;
    }
    return {};
}

void QtSerialPort::close()
{
    if (!sp_->isOpen())
        return;
    sp_->close();
    rx_.clear();
    if (AfterClose)
        AfterClose();
}

bool QtSerialPort::isOpen() const { return sp_->isOpen(); }

bool QtSerialPort::write(const QByteArray& bytes)
{
    if (!sp_->isOpen())
        return false;
    if (sp_->write(bytes) != bytes.size()) {
        error_ = sp_->errorString();
        // A device that is gone fails its writes: the error handler above has closed it already.
        return false;
    }
    return true;
}

QByteArray QtSerialPort::readAll()
{
    QByteArray out;
    out.swap(rx_);
    return out;
}

void QtSerialPort::discardInput()
{
    rx_.clear();
    // What the driver holds: a late reply still there would otherwise answer the next request.
    if (sp_->isOpen())
        sp_->clear(QSerialPort::Input);
}

void QtSerialPort::received()
{
    const QByteArray bytes = sp_->readAll();
    if (bytes.isEmpty())
        return;
    rx_ += bytes;
    // The receive event goes through the scheduler like every other event of the program.
    Scheduler::current().schedule(0, [this, alive = std::weak_ptr<int>(alive_), n = int(bytes.size())] {
        if (!alive.expired() && sp_->isOpen() && OnRxChar && !rx_.isEmpty())
            OnRxChar(n);
    });
}

void QtSerialPort::failed(int error)
{
    // A device that is gone (unplugged adapter, a pseudo-terminal whose other side closed) keeps raising
    // errors while it stays open; closing it lets the watchdog take the link down instead of spinning.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!sp_->isOpen())
        return;
    error_ = sp_->errorString();
    close();
    if (OnLost)
        OnLost();
}

std::unique_ptr<SerialPort> MakeQtSerialPort() { return std::make_unique<QtSerialPort>(); }
