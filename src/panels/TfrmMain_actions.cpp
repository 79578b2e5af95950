// The read action of the parameter panels: a fixed sequence of read requests per visible panel, built by the
// certificate area with each panel's preparation.
#include "panels/TfrmMain.h"

void TfrmMain::btn_u_odczClick() { areas_->certificates->Read(); }
