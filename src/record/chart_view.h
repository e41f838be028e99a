#pragma once

#include <optional>
#include <string_view>

namespace th {

// One strip chart as the charts' model drives it. The Qt layer implements it on its strip
// chart widget; the model hands over finished values and never asks the widget to compute.
class ChartView {
public:
    virtual ~ChartView() = default;

    virtual void setXRange(double lo, double hi) = 0;
    virtual void setYRange(double bottom, double top) = 0;
    // One line through (x0 + i, values[i]) for i = 0 .. n - 1. The values are only valid
    // during the call: the widget copies what it keeps.
    virtual void setLine(const float* values, int n, double x0) = 0;
    virtual void clearLine() = 0;
    // Only valid during the call.
    virtual void setCaption(std::string_view caption) = 0;
    virtual void setGridSpacing(double spacing) = 0;
    virtual void setAxisDecimals(int decimals) = 0;
    virtual void setCursorVisible(bool visible) = 0;
    virtual void setCursorX(double x) = 0;
    virtual void setMouseEnabled(bool enabled) = 0;
    virtual void repaint() = 0;

    // A second run's line under the chart's own, drawn dimmed; a NaN value leaves a gap. Only
    // valid during the call.
    virtual void setGhostLine(const float* /*values*/, int /*n*/, double /*x0*/) { }
    virtual void clearGhostLine() { }
    // The compare cursors A and B at their x; none hides one.
    virtual void setCompareCursors(std::optional<double> /*a*/, std::optional<double> /*b*/) { }
};

} // namespace th
