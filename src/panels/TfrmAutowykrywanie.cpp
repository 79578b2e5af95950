/*
 * Constructs the frmAutowykrywanie form with an empty caption and a 300 by 120 starting size.
 */
#include "panels/TfrmAutowykrywanie.h"

TfrmAutowykrywanie::TfrmAutowykrywanie(QWidget* parent) : Form("frmAutowykrywanie", parent)
{
    setWindowTitle("");
    resize(300, 120);
}
