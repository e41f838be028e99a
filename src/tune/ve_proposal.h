#pragma once

#include "base/calibration_state.h"
#include "tune/cal_grid.h"
#include "tune/cal_layout.h"
#include "tune/grid_edit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace th {

inline constexpr int kMapCells = kMapSize * kMapSize;
// Records: about half a second of steady running at the console's frame rate.
inline constexpr double kDefaultVeMinWeight = 10.0;

// How many records were read and why those left out were left out (the first reason found).
struct VeCounts {
    std::size_t records = 0;
    std::size_t used = 0;
    std::size_t noRate = 0; // first of a log, or after a gap in the frame times
    std::size_t stopped = 0;
    std::size_t cold = 0;
    std::size_t enrichment = 0;
    std::size_t fuelCut = 0;
    std::size_t throttleRate = 0;
    std::size_t mapRate = 0;
    std::size_t noMixture = 0; // no usable air/fuel ratio
};

// One VE cell's proposal. ratio is the weighted mean of actual over target times the
// correction (1 where the cell has no weight).
struct VeCell {
    double weight = 0.0;
    double ratio = 1.0;
    double targetAfr = 0.0; // the Target AFR map's cell
    std::uint8_t oldByte = 0;
    std::uint8_t newByte = 0;
    bool adjusted = false; // enough weight: newByte is the proposal

    [[nodiscard]] double oldVe() const;
    [[nodiscard]] double newVe() const;
    // New against old VE in percent, after the new value is stored as a byte.
    [[nodiscard]] double changePercent() const;
};

// The proposed VE map, cells by stored index (row-axis entry j x 17 + column-axis entry i).
struct VeProposal {
    std::array<VeCell, kMapCells> cells{};
    VeCounts counts;
    double minWeight = kDefaultVeMinWeight;

    [[nodiscard]] const VeCell& at(int j, int i) const
    {
        return cells[static_cast<std::size_t>(j * kMapSize + i)];
    }
    [[nodiscard]] std::size_t adjustedCount() const;
    // The image with the proposal in its VE map; every other byte as it was.
    void applyTo(std::span<std::uint8_t, kCalImageSize> image) const;
};

// The edit that applies the proposal to the VE cells of a selection (the VE grid's rows and
// columns, top row 0): the adjusted cells whose byte is still the one analysed. A cell edited
// since keeps its new value, as the proposal was made for the old one.
[[nodiscard]] GridEdit VeProposalEdit(
    const VeProposal& proposal, CalImage image, const GridRect& selection);

} // namespace th
