#include "core/TfrmJezyki.h"

TfrmJezyki::TfrmJezyki(QWidget* parent) : Form("frmJezyki", parent)
{
    setWindowTitle("");
    resize(250, 300);
}
