#pragma once

#include "tune/cal_grid.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace th {

// One image byte an operation changes: what it held and what it holds after.
struct CellChange {
    int address = 0;
    int rowStart = 0; // the first byte of the stored row that holds it
    std::uint8_t before = 0;
    std::uint8_t after = 0;

    friend bool operator==(const CellChange&, const CellChange&) = default;
};

// A value that had to be held to the grid's limits.
struct HeldValue {
    int row = 0;
    int col = 0;
    double entered = 0.0;
    double held = 0.0;
};

// What an operation on a grid does to the image: only the bytes that change, and every value
// held to the limits on the way.
struct GridEdit {
    std::vector<CellChange> changes;
    std::vector<HeldValue> held;
    int cellsOutside = 0; // pasted values that fell beyond the grid's edge

    [[nodiscard]] bool empty() const { return changes.empty(); }
};

// The edit that gives each cell of the rectangle the value worked out for it (from the image
// as it is before the edit).
[[nodiscard]] GridEdit EditCells(const CalGrid& grid, CalImage image, const GridRect& rect,
    const std::function<double(int row, int col)>& valueAt);

// Adds one cell's new value to an edit (held to the limits, stored as the nearest byte).
void AddCellValue(
    GridEdit& edit, const CalGrid& grid, CalImage image, int row, int col, double value);

} // namespace th
