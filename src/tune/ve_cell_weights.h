#pragma once

#include "tune/cal_layout.h"

#include <array>

namespace th {

// Where a value falls on one of the map's axes: between entries low and high (equal at and
// beyond the axis ends), with the share of high. A value exactly on an entry is that entry's
// alone.
struct AxisPlace {
    int low = 0;
    int high = 0;
    double share = 0.0;
};

[[nodiscard]] AxisPlace PlaceOnAxis(const std::array<double, kMapSize>& axis, double value);

// The four map cells around an operating point and their bilinear weights (summing to 1).
// Cells are stored indices (row-axis entry j times 17 plus column-axis entry i); a weight may
// be 0, and where the point lies on an entry, cells repeat with their weights split.
struct CellWeights {
    std::array<int, 4> cell{};
    std::array<double, 4> weight{};
};

// The map's axes as the tune window labels them: rows manifold pressure in kPa (stored x 100),
// columns engine speed.
class MapAxes {
public:
    explicit MapAxes(CalImage image);

    [[nodiscard]] CellWeights weightsAt(double rpm, double map) const;
    [[nodiscard]] const std::array<double, kMapSize>& rows() const { return rows_; }
    [[nodiscard]] const std::array<double, kMapSize>& columns() const { return columns_; }

private:
    std::array<double, kMapSize> rows_{};
    std::array<double, kMapSize> columns_{};
};

} // namespace th
