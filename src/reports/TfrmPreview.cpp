#include "reports/TfrmPreview.h"

TfrmPreview::TfrmPreview(const FormTexts& texts, QWidget* parent) : Form("frmPreview", texts, parent)
{
    setWindowTitle("");
    resize(800, 600);
    chbBW = makeControl<CheckBox>(this, "chbBW", 8, 8, 120, 17);
}
