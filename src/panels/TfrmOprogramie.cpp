/*
 * Constructs the frmOprogramie form with an empty title, sized 360 by 220 pixels.
 */
#include "panels/TfrmOprogramie.h"

TfrmOprogramie::TfrmOprogramie(QWidget* parent) : Form("frmOprogramie", parent)
{
    setWindowTitle("");
    resize(360, 220);
}
