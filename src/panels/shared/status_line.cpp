/*
 * Records a shown curve file in the Session, then has the derived view display it.
 */
#include "panels/shared/status_line.h"

StatusLine::~StatusLine() = default;

void StatusLine::ShowCurveFile(Curve c, const QString& path)
{
    session_.loadedFileSlot(c) = path;
    showCurveFile(c, path);
}
