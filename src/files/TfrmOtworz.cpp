#include "files/TfrmOtworz.h"

TfrmOtworz::TfrmOtworz(QWidget* parent) : Form("frmOtworz", parent)
{
    setWindowTitle("");
    resize(400, 350);
}
