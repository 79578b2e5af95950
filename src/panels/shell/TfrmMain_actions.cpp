// The read action of the parameter panels: a fixed sequence of read requests per visible panel, one batch of
// the parameter actions.
#include "panels/shell/TfrmMain.h"

void TfrmMain::btn_u_odczClick() { areas_->actions->Read(); }
