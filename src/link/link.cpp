#include "link/link.h"

LinkWindow::~LinkWindow() = default;

Link::Link() = default;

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
}
