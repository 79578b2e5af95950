#pragma once
// Shared by the process chart's source files only.

namespace process_chart {

constexpr int kDefaultPlannedSamples = 2160;
constexpr double kDefaultSetTemp = 160;

// Modes 1 to 6 fix an axis by the view keys; with both axes so fixed, neither zoom nor scroll moves them.
inline bool inMarked(int mode) { return mode >= 1 && mode <= 6; }

} // namespace process_chart
