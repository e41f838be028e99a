#include "tune/ve_cell_weights.h"

namespace th {

AxisPlace PlaceOnAxis(const std::array<double, kMapSize>& axis, double value)
{
    constexpr int last = kMapSize - 1;
    // Beyond the ends the ECM uses the edge entry, so such a record tells about that entry.
    if (!(value > axis[0]))
        return {0, 0, 0.0};
    for (int k = 0; k < last; ++k) {
        const double lo = axis[static_cast<std::size_t>(k)];
        const double hi = axis[static_cast<std::size_t>(k + 1)];
        // A step that does not rise (a damaged axis) never takes a share.
        if (value >= lo && value < hi)
            return {k, k + 1, (value - lo) / (hi - lo)};
    }
    return {last, last, 0.0};
}

MapAxes::MapAxes(CalImage image)
{
    for (int k = 0; k < kMapSize; ++k) {
        rows_[static_cast<std::size_t>(k)] = RowAxisValue(image, k) / 100.0;
        columns_[static_cast<std::size_t>(k)] = ColumnAxisValue(image, k);
    }
}

CellWeights MapAxes::weightsAt(double rpm, double map) const
{
    const AxisPlace c = PlaceOnAxis(columns_, rpm);
    const AxisPlace r = PlaceOnAxis(rows_, map);
    CellWeights w;
    w.cell = {r.low * kMapSize + c.low, r.low * kMapSize + c.high, r.high * kMapSize + c.low,
        r.high * kMapSize + c.high};
    w.weight = {(1 - r.share) * (1 - c.share), (1 - r.share) * c.share, r.share * (1 - c.share),
        r.share * c.share};
    return w;
}

} // namespace th
