/*
 * Builds the frameless, always-on-top progress window: a message label above a progress bar,
 * placed at fixed pixel positions in a 320 by 60 window.
 */
#include "panels/TfrmPasek.h"

TfrmPasek::TfrmPasek(QWidget* parent) : Form("frmPasek", parent)
{
    setWindowTitle("");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(320, 60);
    prg_postep = new QProgressBar(this);
    prg_postep->setObjectName("prg_postep");
    prg_postep->setGeometry(8, 30, 304, 20);
    labKomunikat = new QLabel(this);
    labKomunikat->setObjectName("labKomunikat");
    labKomunikat->setGeometry(8, 6, 304, 20);
}
