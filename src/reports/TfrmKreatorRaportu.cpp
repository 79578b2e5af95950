#include "reports/TfrmKreatorRaportu.h"

TfrmKreatorRaportu::TfrmKreatorRaportu(QWidget* parent) : Form("frmKreatorRaportu", parent)
{
    setWindowTitle("");
    resize(500, 400);
}
