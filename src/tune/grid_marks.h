#pragma once

#include "tune/grid_edit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace th {

// What the map cells are marked with beyond their values: the bytes changed since the
// calibration was last saved (or read whole), and the bytes that differ from a calibration
// opened for comparison.
class GridMarks {
public:
    using Image = std::array<std::uint8_t, kCalImageSize>;

    // The image as it stands now counts as saved: no cell is marked changed.
    void setSaved(CalImage image);
    [[nodiscard]] bool changedSinceSave(CalImage image, int address) const;
    [[nodiscard]] int changedSinceSaveCount(CalImage image) const;

    void setCompared(CalImage image, std::string name);
    void clearCompared() { compared_.reset(); }
    [[nodiscard]] bool comparing() const { return compared_.has_value(); }
    [[nodiscard]] const std::string& comparedName() const { return comparedName_; }
    // The compared calibration's byte where it differs from the image; nothing where it agrees.
    [[nodiscard]] std::optional<std::uint8_t> comparedDiffers(CalImage image, int address) const;
    [[nodiscard]] int differingCells(const CalGrid& grid, CalImage image) const;
    // The edit that gives the rectangle's cells the compared calibration's bytes.
    [[nodiscard]] GridEdit takeCompared(
        const CalGrid& grid, CalImage image, const GridRect& rect) const;
    // A cell's tooltip while comparing: both values; empty where they agree.
    [[nodiscard]] std::string comparedText(
        const CalGrid& grid, CalImage image, int row, int col) const;

private:
    Image saved_{};
    std::optional<Image> compared_;
    std::string comparedName_;
};

// Where a cell's value stands between the grid's lowest and highest value, 0 to 1 (0.5 when
// all are equal): the heat map's colour scale.
[[nodiscard]] double HeatFraction(const CalGrid& grid, CalImage image, int row, int col);

} // namespace th
