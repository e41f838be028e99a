/*
 * Builds an editable grid from a map's or a table's layout and converts between screen cells,
 * image addresses and shown values. Screen row 0 is the top, while the image stores a map's first
 * row-axis entry first. For that reason address, rowPosition and rowLabel all reverse the row:
 * with 4 rows and 5 columns, row 0, column 2 lies at base + 5 * 3 + 2 = base + 17. Values decode
 * through the grid's scaling code, and nearestByte inverts that decoding by search.
 */
#include "tune/cal_grid.h"

#include "tune/cal_info.h"
#include "tune/cal_scaling.h"
#include "tune/cal_text.h"

#include <algorithm>
#include <cmath>

namespace th {

// The clamp picks the layout only; number_ keeps the number as given.
CalGrid CalGrid::map(int number)
{
    const CalMapInfo& info
        = kCalMaps[static_cast<std::size_t>(std::clamp(number, 0, kMapCount - 1))];
    CalGrid grid;
    grid.number_ = number;
    grid.base_ = info.base;
    grid.rows_ = info.rows;
    grid.cols_ = info.cols;
    grid.code_ = info.code;
    grid.lower_ = info.lower;
    grid.upper_ = info.upper;
    return grid;
}

CalGrid CalGrid::table(int number)
{
    const CalTableInfo& info
        = CalTables()[static_cast<std::size_t>(std::clamp(number, 0, kTableCount - 1))];
    CalGrid grid;
    grid.isMap_ = false;
    grid.number_ = number;
    grid.base_ = info.address;
    grid.rows_ = 1;
    grid.cols_ = info.count;
    grid.code_ = info.code;
    grid.decimals_ = 2;
    grid.lower_ = info.lower;
    grid.upper_ = info.upper;
    return grid;
}

bool CalGrid::contains(const GridRect& rect) const
{
    return rect.top >= 0 && rect.left >= 0 && rect.top <= rect.bottom && rect.left <= rect.right
        && rect.bottom < rows_ && rect.right < cols_;
}

int CalGrid::address(int row, int col) const
{
    // The first row-axis entry is the bottom row on screen.
    return base_ + cols_ * (rows_ - 1 - row) + col;
}

double CalGrid::value(CalImage image, int row, int col) const
{
    return decoded(image[static_cast<std::size_t>(address(row, col))]);
}

double CalGrid::decoded(std::uint8_t byte) const
{
    return DecodeCalByte(byte, code_);
}

std::string CalGrid::text(std::uint8_t byte) const
{
    return FixedText(decoded(byte), decimals_);
}

// NaN has no place in the range, so it becomes the lower limit.
double CalGrid::held(double value) const
{
    if (std::isnan(value))
        return lower_;
    return std::clamp(value, lower_, upper_);
}

// Tries all 256 bytes, and the strict < keeps the earlier byte on a tie. Because the target is
// held first, an entry such as 1e6 lands on the byte nearest upper_.
std::uint8_t CalGrid::nearestByte(double value) const
{
    const double target = held(value);
    int best = 0;
    double bestDistance = std::abs(decoded(0) - target);
    for (int b = 1; b < 256; ++b) {
        const double distance = std::abs(decoded(static_cast<std::uint8_t>(b)) - target);
        if (distance < bestDistance) {
            best = b;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

double CalGrid::columnPosition(CalImage image, int col) const
{
    return isMap_ ? ColumnAxisValue(image, col) : col;
}

// The row is reversed as in address, so screen row 0 reads the last row-axis entry.
double CalGrid::rowPosition(CalImage image, int row) const
{
    return isMap_ ? RowAxisValue(image, rows_ - 1 - row) : row;
}

std::string CalGrid::columnLabel(CalImage image, int col) const
{
    if (isMap_)
        return MapColumnLabel(image, col);
    return std::string(
        CalTables()[static_cast<std::size_t>(number_)].axisLabels[static_cast<std::size_t>(col)]);
}

std::string CalGrid::rowLabel(CalImage image, int row) const
{
    if (isMap_)
        return MapRowLabel(image, rows_ - 1 - row);
    return std::string(CalTables()[static_cast<std::size_t>(number_)].header);
}

} // namespace th
