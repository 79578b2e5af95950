#include "link/link.h"

LinkWindow::~LinkWindow() = default;
LinkDetection::~LinkDetection() = default;

Link::Link()
{
    tim_TimeOut.OnTimer = [this] { tim_TimeOutTimer(); };
    tim_OdczytTemperatury.OnTimer = [this] { tim_OdczytTemperaturyTimer(); };
    timBufor_zapisu.OnTimer = [this] { timBufor_zapisuTimer(); };
    timBufor_odczytu.OnTimer = [this] { timBufor_odczytuTimer(); };
    tmrZajmijSieTekstem.OnTimer = [this] { tmrZajmijSieTekstemTimer(); };
}

void Link::resetState()
{
    WriteReady = true;
    ReadReady = true;
    TypeRk = false;
    TypeTh = false;
    TypeR7 = false;
    Online = false;
    OnlineB2 = false;
    TestListFlag = false;
    identSentToThermo_ = false;
}
