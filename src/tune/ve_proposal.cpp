/*
 * Derives a VE cell's shown values from its stored bytes and applies a proposal, either to a whole
 * image or as an edit limited to a selection of cells.
 */
#include "tune/ve_proposal.h"

#include "tune/cal_scaling.h"

#include <algorithm>

namespace th {

double VeCell::oldVe() const
{
    return DecodeCalByte(oldByte, kCalMaps[0].code);
}

double VeCell::newVe() const
{
    return DecodeCalByte(newByte, kCalMaps[0].code);
}

double VeCell::changePercent() const
{
    const double before = oldVe();
    // Example: old VE 80 and new VE 84 give 5 %. An old VE of 0 gives 0 rather than a division by
    // zero.
    return before > 0.0 ? (newVe() / before - 1.0) * 100.0 : 0.0;
}

std::size_t VeProposal::adjustedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(cells.begin(), cells.end(), [](const VeCell& c) { return c.adjusted; }));
}

void VeProposal::applyTo(std::span<std::uint8_t, kCalImageSize> image) const
{
    const CalMapInfo& ve = kCalMaps[0];
    // Writes every VE cell, but an unadjusted cell's newByte equals its oldByte, so only adjusted
    // cells can differ.
    for (int k = 0; k < kMapCells; ++k)
        image[static_cast<std::size_t>(ve.base + k)] = cells[static_cast<std::size_t>(k)].newByte;
}

GridEdit VeProposalEdit(const VeProposal& proposal, CalImage image, const GridRect& selection)
{
    const CalGrid grid = CalGrid::map(0);
    GridEdit edit;
    // A selection not contained in the VE grid gives an empty edit.
    if (!grid.contains(selection))
        return edit;
    for (int row = selection.top; row <= selection.bottom; ++row) {
        for (int col = selection.left; col <= selection.right; ++col) {
            const int address = grid.address(row, col);
            const VeCell& cell
                = proposal.cells[static_cast<std::size_t>(address - kCalMaps[0].base)];
            const std::uint8_t now = image[static_cast<std::size_t>(address)];
            // A cell edited since the analysis (byte no longer oldByte) is skipped, and so is a
            // cell whose new byte would change nothing.
            if (cell.adjusted && now == cell.oldByte && cell.newByte != now)
                edit.changes.push_back({address, grid.rowStart(row), now, cell.newByte});
        }
    }
    return edit;
}

} // namespace th
