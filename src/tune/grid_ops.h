#pragma once

#include "tune/grid_edit.h"

namespace th {

enum class InterpolateAlong { Rows, Columns, Both };

// The operations of a selection. Each works from the image as it is and returns the bytes it
// changes; nothing is stored or sent here. A rectangle outside the grid changes nothing.

// Every cell gets the value.
[[nodiscard]] GridEdit FillSelection(
    const CalGrid& grid, CalImage image, const GridRect& rect, double value);
// Every cell's value plus the amount.
[[nodiscard]] GridEdit AddToSelection(
    const CalGrid& grid, CalImage image, const GridRect& rect, double amount);
// Every cell's value times the factor; a percentage p is the factor 1 + p / 100.
[[nodiscard]] GridEdit MultiplySelection(
    const CalGrid& grid, CalImage image, const GridRect& rect, double factor);
[[nodiscard]] GridEdit ChangeSelectionByPercent(
    const CalGrid& grid, CalImage image, const GridRect& rect, double percent);

// Straight lines between the selection's edge cells, which keep their bytes. Along rows each
// row runs from its left to its right cell; along columns each column from its top to its
// bottom cell; both is bilinear from the four corners. Cells are placed by a map's axis values
// (the distance a tuner reads off the labels); where those do not rise or fall steadily across
// the selection, and in one-row tables, the cells count as evenly spaced.
[[nodiscard]] GridEdit InterpolateSelection(
    const CalGrid& grid, CalImage image, const GridRect& rect, InterpolateAlong along);

// Every cell becomes the mean of itself and its neighbours (up to eight) inside the selection,
// all taken from the values before smoothing.
[[nodiscard]] GridEdit SmoothSelection(const CalGrid& grid, CalImage image, const GridRect& rect);

} // namespace th
