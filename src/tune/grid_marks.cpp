/*
 * Keeps two copies of the image beside the live one: a saved copy, against which bytes are marked
 * changed, and an optional compared copy with its name, against which cells are marked, counted,
 * described and taken into an edit. Each test reads the live image and the copy at the same
 * address, so addresses must lie inside the image. HeatFraction separately places a cell between
 * the grid's lowest and highest value.
 */
#include "tune/grid_marks.h"

#include <algorithm>

namespace th {

void GridMarks::setSaved(CalImage image)
{
    std::copy(image.begin(), image.end(), saved_.begin());
}

bool GridMarks::changedSinceSave(CalImage image, int address) const
{
    const auto at = static_cast<std::size_t>(address);
    return image[at] != saved_[at];
}

int GridMarks::changedSinceSaveCount(CalImage image) const
{
    int n = 0;
    // Counts over the whole image, not only one grid's cells.
    for (std::size_t k = 0; k < saved_.size(); ++k)
        n += image[k] != saved_[k] ? 1 : 0;
    return n;
}

void GridMarks::setCompared(CalImage image, std::string name)
{
    compared_.emplace();
    std::copy(image.begin(), image.end(), compared_->begin());
    comparedName_ = std::move(name);
}

std::optional<std::uint8_t> GridMarks::comparedDiffers(CalImage image, int address) const
{
    const auto at = static_cast<std::size_t>(address);
    // Nothing both when no calibration is compared and where the bytes agree, so callers need test
    // only one optional.
    if (!compared_ || (*compared_)[at] == image[at])
        return std::nullopt;
    return (*compared_)[at];
}

int GridMarks::differingCells(const CalGrid& grid, CalImage image) const
{
    int n = 0;
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.cols(); ++col)
            n += comparedDiffers(image, grid.address(row, col)) ? 1 : 0;
    }
    return n;
}

GridEdit GridMarks::takeCompared(const CalGrid& grid, CalImage image, const GridRect& rect) const
{
    GridEdit edit;
    if (!compared_ || !grid.contains(rect))
        return edit;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int col = rect.left; col <= rect.right; ++col) {
            const int address = grid.address(row, col);
            // Only differing bytes become changes, before the live byte and after the compared
            // one, so a rectangle that already agrees gives an empty edit.
            if (const auto byte = comparedDiffers(image, address))
                edit.changes.push_back(
                    {address, grid.rowStart(row), image[static_cast<std::size_t>(address)], *byte});
        }
    }
    return edit;
}

std::string GridMarks::comparedText(const CalGrid& grid, CalImage image, int row, int col) const
{
    const int address = grid.address(row, col);
    const auto byte = comparedDiffers(image, address);
    if (!byte)
        return {};
    // Reads "Here X, in NAME Y", both bytes shown in the grid's own text.
    return "Here " + grid.text(image[static_cast<std::size_t>(address)]) + ", in " + comparedName_
        + " " + grid.text(*byte);
}

double HeatFraction(const CalGrid& grid, CalImage image, int row, int col)
{
    // Seeded from the first cell, then every cell is scanned on each call.
    double low = grid.value(image, 0, 0);
    double high = low;
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c) {
            low = std::min(low, grid.value(image, r, c));
            high = std::max(high, grid.value(image, r, c));
        }
    }
    // A flat grid would divide by zero; otherwise low 10, high 30 and a value of 25 give 0.75.
    if (high <= low)
        return 0.5;
    return (grid.value(image, row, col) - low) / (high - low);
}

} // namespace th
