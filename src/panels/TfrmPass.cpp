/*
 * Builds the password prompt: a question label, a masked entry field and confirm and cancel
 * buttons, placed at fixed pixel positions in a 260 by 110 window. Because of the password echo
 * mode, Edit1 shows masks instead of the typed characters, though its text holds them as typed.
 */
#include "panels/TfrmPass.h"

TfrmPass::TfrmPass(QWidget* parent) : Form("frmPass", parent)
{
    setWindowTitle("");
    resize(260, 110);
    lab_pytanie = new QLabel(this);
    lab_pytanie->setObjectName("lab_pytanie");
    lab_pytanie->setGeometry(8, 8, 244, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(8, 32, 244, 22);
    Edit1->setEchoMode(QLineEdit::Password);
    btn_Potwierdz = new QPushButton(this);
    btn_Potwierdz->setObjectName("btn_Potwierdz");
    btn_Potwierdz->setGeometry(40, 72, 90, 25);
    btn_Anuluj = new QPushButton(this);
    btn_Anuluj->setObjectName("btn_Anuluj");
    btn_Anuluj->setGeometry(140, 72, 90, 25);
}
