#pragma once

#include <string_view>

namespace th {

// The numeric read-out beside a chart.
class ChartReadout {
public:
    virtual ~ChartReadout() = default;

    // Only valid during the call.
    virtual void setLabel(std::string_view label) = 0;
    virtual void setDecimals(int decimals) = 0;
    virtual void setValue(float value) = 0;
};

} // namespace th
