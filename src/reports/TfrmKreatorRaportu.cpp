#include "reports/TfrmKreatorRaportu.h"

TfrmKreatorRaportu::TfrmKreatorRaportu(const FormTexts& texts, QWidget* parent) : Form("frmKreatorRaportu", texts, parent)
{
    setWindowTitle("");
    resize(500, 400);
}
