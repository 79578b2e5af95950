#include "files/TfrmOtworz.h"

TfrmOtworz::TfrmOtworz(const FormTexts& texts, QWidget* parent) : Form("frmOtworz", texts, parent)
{
    setWindowTitle("");
    resize(400, 350);
}
