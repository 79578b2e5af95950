#include "platform/qt_serial.h"
#include "platform/scheduler.h"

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
        return false;
    }
    if (!applyLineSettings()) {
        error_ = sp_->errorString();
        sp_->close();
        return false;
    }
    // Nothing is flushed on open: drop what waited in the driver before us.
    sp_->clear();
    rx_.clear();
    if (AfterOpen)
        AfterOpen();
    return true;
}

bool QtSerialPort::applyLineSettings()
{
    const SerialSettings& s = settings;
    QSerialPort& sp = *sp_;
    // A setting the device cannot take (DTR and RTS on a pseudo-terminal, 1.5 stop bits on some drivers)
    // leaves the port usable: only other failures make the open fail.
    const auto ok = [&sp](bool done) {
        if (done || sp.error() == QSerialPort::UnsupportedOperationError) {
            sp.clearError();
            return true;
        }
        return false;
    };
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    if (!ok(sp.setBaudRate(s.effectiveBaud())) ||
        !ok(sp.setDataBits(static_cast<QSerialPort::DataBits>(s.DataBits))) ||
        !ok(sp.setParity(parities[int(s.Par)])) || !ok(sp.setStopBits(stops[int(s.Stop)])))
        return false;
    switch (s.Flow) {
    case FlowControl::Hardware:
        // The driver handles RTS itself.
        return ok(sp.setFlowControl(QSerialPort::HardwareControl)) && ok(sp.setDataTerminalReady(true));
    case FlowControl::Software:
    case FlowControl::None:
        return ok(sp.setFlowControl(s.Flow == FlowControl::Software ? QSerialPort::SoftwareControl
                                                                   : QSerialPort::NoFlowControl)) &&
               ok(sp.setDataTerminalReady(true)) && ok(sp.setRequestToSend(false));
    case FlowControl::Custom:
        // The designed line settings: DTR and RTS on, no handshake.
        return ok(sp.setFlowControl(QSerialPort::NoFlowControl)) && ok(sp.setDataTerminalReady(true)) &&
               ok(sp.setRequestToSend(true));
    }
    return true;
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
    error_ = sp_->errorString();
    close();
}

std::unique_ptr<SerialPort> MakeQtSerialPort() { return std::make_unique<QtSerialPort>(); }
