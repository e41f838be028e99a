/*
 * Builds the selection operations as GridEdits from the image as it stands. Fill, add, multiply
 * and percent pass a value per cell to EditCells, and smoothing averages neighbours read from the
 * unchanged image. Interpolation turns each column's and row's axis position into a fraction 0..1
 * across the selection and mixes the edge cells' values by those fractions, leaving the edge cells
 * out of the edit. Every new value passes through AddCellValue, so it is held to the limits and
 * only changed bytes are kept.
 */
#include "tune/grid_ops.h"

#include <algorithm>
#include <vector>

namespace th {
namespace {

// Fractions 0..1 of each position between the first and the last; evenly spaced when the
// positions do not move steadily one way.
std::vector<double> Fractions(const std::vector<double>& positions)
{
    const std::size_t n = positions.size();
    std::vector<double> fractions(n, 0.0);
    // A single column or row sits at its start, fraction 0.
    if (n < 2)
        return fractions;
    bool steady = true;
    // Equal ends can never be steady, since falling steps cannot sum to zero, so span is never
    // zero where it divides.
    const bool rising = positions.back() > positions.front();
    for (std::size_t k = 1; k < n; ++k) {
        const double step = positions[k] - positions[k - 1];
        steady = steady && (rising ? step > 0.0 : step < 0.0);
    }
    const double span = positions.back() - positions.front();
    for (std::size_t k = 0; k < n; ++k) {
        // Positions 1000, 2000, 4000 give 0, 1/3, 1; positions 1000, 3000, 2000 rise and fall, so
        // they give 0, 0.5, 1.
        fractions[k] = steady ? (positions[k] - positions.front()) / span
                              : static_cast<double>(k) / static_cast<double>(n - 1);
    }
    return fractions;
}

std::vector<double> ColumnFractions(const CalGrid& grid, CalImage image, const GridRect& rect)
{
    std::vector<double> positions;
    for (int col = rect.left; col <= rect.right; ++col)
        positions.push_back(grid.columnPosition(image, col));
    return Fractions(positions);
}

std::vector<double> RowFractions(const CalGrid& grid, CalImage image, const GridRect& rect)
{
    std::vector<double> positions;
    for (int row = rect.top; row <= rect.bottom; ++row)
        positions.push_back(grid.rowPosition(image, row));
    return Fractions(positions);
}

double Between(double a, double b, double fraction)
{
    return a + (b - a) * fraction;
}

bool IsEdgeOf(const GridRect& rect, InterpolateAlong along, int row, int col)
{
    const bool rowEnd = col == rect.left || col == rect.right;
    const bool colEnd = row == rect.top || row == rect.bottom;
    // Along rows the left and right columns are kept, along columns the top and bottom rows, and
    // for both only the four corners.
    switch (along) {
    case InterpolateAlong::Rows:
        return rowEnd;
    case InterpolateAlong::Columns:
        return colEnd;
    case InterpolateAlong::Both:
        return rowEnd && colEnd;
    }
    // A value outside the enum skips the cell.
    return true;
}

} // namespace

GridEdit FillSelection(const CalGrid& grid, CalImage image, const GridRect& rect, double value)
{
    return EditCells(grid, image, rect, [value](int, int) { return value; });
}

GridEdit AddToSelection(const CalGrid& grid, CalImage image, const GridRect& rect, double amount)
{
    return EditCells(
        grid, image, rect, [&](int row, int col) { return grid.value(image, row, col) + amount; });
}

GridEdit MultiplySelection(const CalGrid& grid, CalImage image, const GridRect& rect, double factor)
{
    return EditCells(
        grid, image, rect, [&](int row, int col) { return grid.value(image, row, col) * factor; });
}

GridEdit ChangeSelectionByPercent(
    const CalGrid& grid, CalImage image, const GridRect& rect, double percent)
{
    // A percentage of -10 gives the factor 0.9.
    return MultiplySelection(grid, image, rect, 1.0 + percent / 100.0);
}

GridEdit InterpolateSelection(
    const CalGrid& grid, CalImage image, const GridRect& rect, InterpolateAlong along)
{
    GridEdit edit;
    if (!grid.contains(rect))
        return edit;
    // Fractions are worked out once for the whole rectangle, from the image before the edit.
    const std::vector<double> fx = ColumnFractions(grid, image, rect);
    const std::vector<double> fy = RowFractions(grid, image, rect);
    const auto v = [&](int row, int col) { return grid.value(image, row, col); };
    for (int row = rect.top; row <= rect.bottom; ++row) {
        // Indexed by the row's offset from the top, as the column fractions are by offset from the
        // left.
        const double y = fy[static_cast<std::size_t>(row - rect.top)];
        for (int col = rect.left; col <= rect.right; ++col) {
            // The cells the lines run between keep their bytes exactly.
            if (IsEdgeOf(rect, along, row, col))
                continue;
            const double x = fx[static_cast<std::size_t>(col - rect.left)];
            double value = 0.0;
            // Along rows with a left cell of 10, a right cell of 20 and x 0.25, the value is 12.5;
            // for both, the top and bottom rows are first mixed by x, then those two results by y.
            if (along == InterpolateAlong::Rows)
                value = Between(v(row, rect.left), v(row, rect.right), x);
            else if (along == InterpolateAlong::Columns)
                value = Between(v(rect.top, col), v(rect.bottom, col), y);
            else
                value = Between(Between(v(rect.top, rect.left), v(rect.top, rect.right), x),
                    Between(v(rect.bottom, rect.left), v(rect.bottom, rect.right), x), y);
            // Reads always come from the image, never from earlier cells of this edit, so the
            // order of cells does not matter.
            AddCellValue(edit, grid, image, row, col, value);
        }
    }
    return edit;
}

GridEdit SmoothSelection(const CalGrid& grid, CalImage image, const GridRect& rect)
{
    return EditCells(grid, image, rect, [&](int row, int col) {
        double sum = 0.0;
        int count = 0;
        for (int r = std::max(rect.top, row - 1); r <= std::min(rect.bottom, row + 1); ++r) {
            for (int c = std::max(rect.left, col - 1); c <= std::min(rect.right, col + 1); ++c) {
                sum += grid.value(image, r, c);
                ++count;
            }
        }
        // The cell itself is always counted, so count is at least 1: a corner of the selection
        // averages four cells, and a one-cell selection keeps its value.
        return sum / count;
    });
}

} // namespace th
