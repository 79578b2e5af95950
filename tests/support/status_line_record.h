#pragma once
// The status line as one area tells it, kept by meaning, for an area's tests without the window.
#include "panels/shared/status_line.h"

#include <array>
#include <map>

struct StatusLineRecord : StatusLine {
    explicit StatusLineRecord(Session& session) : StatusLine(session) {}
    void ShowBlockState(int block, const QString& digit) override { state[size_t(block)] = digit; }
    void ShowBlockTemp(int block, const QString& text) override { temp[size_t(block)] = text; }
    void showCurveFile(Curve c, const QString& path) override { curveFile[c] = path; }

    std::array<QString, 2> state, temp; // index 0 is block 1
    std::map<Curve, QString> curveFile; // as told, for each curve
};
