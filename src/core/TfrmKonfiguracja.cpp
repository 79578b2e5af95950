#include "core/TfrmKonfiguracja.h"

TfrmKonfiguracja::TfrmKonfiguracja(QWidget* parent) : Form("frmKonfiguracja", parent)
{
    setWindowTitle("");
    resize(420, 320);
    chb_autozapis = makeControl<CheckBox>(this, "chb_autozapis", 8, 8, 200, 17);
    edi_nazwa = makeControl<QLineEdit>(this, "edi_nazwa", 8, 32, 200, 22);
    chbAutoPort = makeControl<CheckBox>(this, "chbAutoPort", 8, 64, 300, 17);
}
