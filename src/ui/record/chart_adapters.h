#pragma once

#include "record/chart_readout.h"
#include "record/chart_view.h"
#include "record/event_markers.h"

#include <array>
#include <functional>
#include <vector>

namespace th {

class NumericLabel;
class StripChart;

// Where the markers stand on a chart whose x range is [lo, hi]; the core computes them.
using ChartMarkSource = std::function<void(double lo, double hi, std::vector<ChartMark>& out)>;

// The charts' model draws through these onto the widget kit.
class StripChartView final : public ChartView {
public:
    void setMarkSource(ChartMarkSource source) { markSource_ = std::move(source); }
    // The markers again, for the chart's present x range.
    void refreshMarks();

    explicit StripChartView(StripChart& chart)
        : chart_(chart)
    {
    }
    void setXRange(double lo, double hi) override;
    void setYRange(double bottom, double top) override;
    void setLine(const float* values, int n, double x0) override;
    void clearLine() override;
    void setCaption(std::string_view caption) override;
    void setGridSpacing(double spacing) override;
    void setAxisDecimals(int decimals) override;
    void setCursorVisible(bool visible) override;
    void setCursorX(double x) override;
    void setMouseEnabled(bool enabled) override;
    void repaint() override;
    void setGhostLine(const float* values, int n, double x0) override;
    void clearGhostLine() override;
    void setCompareCursors(std::optional<double> a, std::optional<double> b) override;

private:
    StripChart& chart_;
    ChartMarkSource markSource_;
    std::vector<ChartMark> marks_;
};

class NumericLabelReadout final : public ChartReadout {
public:
    explicit NumericLabelReadout(NumericLabel& label)
        : label_(label)
    {
    }
    void setLabel(std::string_view label) override;
    void setDecimals(int decimals) override { decimals_ = decimals; }
    void setValue(float value) override;

private:
    NumericLabel& label_;
    int decimals_ = 0;
    std::array<char, 32> digits_{};
};

} // namespace th
