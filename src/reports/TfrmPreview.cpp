#include "reports/TfrmPreview.h"

TfrmPreview::TfrmPreview(QWidget* parent) : Form("frmPreview", parent)
{
    setWindowTitle("");
    resize(800, 600);
    chbBW = makeControl<CheckBox>(this, "chbBW", 8, 8, 120, 17);
}
