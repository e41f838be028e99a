#pragma once

#include "tune/grid_edit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace th {

// A selection as tab-separated text in the order the screen shows it, top row first, each line
// ended by a line feed. With the axes, a first line of column labels and a row label ahead of
// each row (a table's header in the corner and ahead of its row).
[[nodiscard]] std::string CopySelectionText(
    const CalGrid& grid, CalImage image, const GridRect& rect, bool withAxes = false);

// Tab-separated values as a spreadsheet or another tool gives them: lines ended by CRLF or LF,
// a decimal point or a decimal comma, integers or decimals. An empty cell leaves its place as
// it is.
struct PastedValues {
    std::vector<std::vector<std::optional<double>>> rows;
};
struct PasteError {
    int line = 0; // from 1
    int column = 0; // from 1
    std::string text;
};
struct ParsedPaste {
    std::optional<PastedValues> values;
    std::optional<PasteError> error;
};
[[nodiscard]] ParsedPaste ParseGridText(std::string_view text);
// What to tell the user about a paste that cannot be read.
[[nodiscard]] std::string PasteErrorText(const PasteError& error);

// The values placed with their first one at the cell (row, col); values beyond the grid's edge
// are counted, not stored.
[[nodiscard]] GridEdit PasteIntoGrid(
    const CalGrid& grid, CalImage image, int row, int col, const PastedValues& values);

// One line per value held to the limits ("row 3, column 5: 130 held to 127.0").
[[nodiscard]] std::string HeldValuesText(const CalGrid& grid, const GridEdit& edit);

} // namespace th
