#pragma once
// What the areas show on the window's status bar, told by what it is: a block's reading, the curve file a
// chart was loaded from. Only the shell knows which panel shows what. A curve file shown is also the
// Session's loaded file: both change in the one call, so the two never disagree.
#include "panels/shared/session.h"

#include <QString>

class StatusLine {
public:
    explicit StatusLine(Session& session) : session_(session) {}
    virtual ~StatusLine();

    // A block's process state digit and actual temperature text; index 0 is block 1.
    virtual void ShowBlockState(int block, const QString& digit) = 0;
    virtual void ShowBlockTemp(int block, const QString& text) = 0;

    // The file a curve was loaded from; empty: none is loaded.
    void ShowCurveFile(Curve c, const QString& path);

protected:
    virtual void showCurveFile(Curve c, const QString& path) = 0;

private:
    Session& session_;
};
