/*
 * Turns new cell values into a GridEdit: each value is held to the grid's limits, stored as the
 * grid's nearest byte, and recorded as a change only where that byte differs from the image.
 */
#include "tune/grid_edit.h"

namespace th {

void AddCellValue(
    GridEdit& edit, const CalGrid& grid, CalImage image, int row, int col, double value)
{
    const double held = grid.held(value);
    if (held != value)
        edit.held.push_back({row, col, value, held});
    const int address = grid.address(row, col);
    const std::uint8_t before = image[static_cast<std::size_t>(address)];
    const std::uint8_t after = grid.nearestByte(held);
    if (after != before)
        edit.changes.push_back({address, grid.rowStart(row), before, after});
}

GridEdit EditCells(const CalGrid& grid, CalImage image, const GridRect& rect,
    const std::function<double(int row, int col)>& valueAt)
{
    GridEdit edit;
    // A rectangle not wholly inside the grid gives an empty edit.
    if (!grid.contains(rect))
        return edit;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int col = rect.left; col <= rect.right; ++col)
            AddCellValue(edit, grid, image, row, col, valueAt(row, col));
    }
    return edit;
}

} // namespace th
