#pragma once
// The serial link's state and timers. It belongs to the link, not to widgets: the window reads it
// and the link talks back to the window through LinkWindow.
#include "platform/serial.h"
#include "platform/timer.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

// What the link needs of the main window; the window implements it.
class LinkWindow {
public:
    virtual ~LinkWindow();
};

class Link {
public:
    Link();

    // Gates and outstanding request.
    bool WriteReady = true;
    bool ReadReady = true;
    QString LastRequestCode; // empty until the first request is sent
    // Instrument type and live flags.
    bool TypeTh = false, TypeRk = false, TypeR7 = false;
    bool Online = false, OnlineB2 = false;
    bool TestListFlag = false;
    int CurrentBlock = 0;
    int PreviousBlock = 0;

    // Request queues: writes, reads and the request code of each queued read.
    QStringList memBufor_zapisu, memBufor_odczytu, memBufor_odczytuP;
    QByteArray ReceiveBuffer;

    Timer tim_TimeOut{"tim_TimeOut", 500};
    Timer tim_OdczytTemperatury{"tim_OdczytTemperatury", 200};
    Timer timBufor_zapisu{"timBufor_zapisu", 100};
    Timer timBufor_odczytu{"timBufor_odczytu", 150};

    // Set up by the program: the port (owned by the detection window), the log switch, the folder.
    SerialPort* port = nullptr;
    bool ServiceLogging = false;
    QString AppDir;
    LinkWindow* window = nullptr;

    // Start state of the link, as the main window's creation sets it.
    void resetState();

    // ---- framing and sending (sending.cpp)
    bool SendRequest(const QString& Prefix, const QString& Command, const QString& Arg1, const QString& Arg2,
                     const QString& RequestCode);
    bool OpenPort();

    // ---- command set (commands.cpp): one wrapper per request, e.g.
    bool RequestIdentification();
    bool RequestStatus();
    bool RequestReading();

    // ---- watchdog and polling (watchdog.cpp)
    void tim_TimeOutTimer();
    void tim_OdczytTemperaturyTimer();
};
