/*
 * Converts between grid selections and tab-separated text. Copying walks the selection row by row
 * and reads each cell through the grid's address and text. Pasting runs in two steps.
 * ParseGridText reads the whole text into rows of optional values and fails at the first
 * unreadable cell. PasteIntoGrid then places those values, starting from a given cell, into a
 * GridEdit. The two Text functions turn these outcomes into messages for the user.
 */
#include "tune/grid_text.h"

#include "tune/cal_text.h"

#include <algorithm>

namespace th {
namespace {

// Always yields at least one part: "1<tab><tab>2" gives "1", "" and "2", and empty text gives a
// single empty part.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A cell with one decimal comma and no point reads as a decimal ("12,5").
std::optional<double> CellValue(std::string_view cell)
{
    std::string text(cell);
    // Only this case is rewritten: "1,5" becomes "1.5", while "1,234.5" or "1,2,3" reach
    // ParseCellNumber unchanged.
    if (std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string::npos)
        std::replace(text.begin(), text.end(), ',', '.');
    return ParseCellNumber(text);
}

std::vector<std::string_view> Lines(std::string_view text)
{
    // Blank lines inside the text are kept, and each becomes a row of one empty cell.
    std::vector<std::string_view> lines = Split(text, '\n');
    // The line end after the last line (a spreadsheet always writes one) ends no row.
    while (!lines.empty() && Trimmed(lines.back()).empty())
        lines.pop_back();
    return lines;
}

} // namespace

std::string CopySelectionText(
    const CalGrid& grid, CalImage image, const GridRect& rect, bool withAxes)
{
    if (!grid.contains(rect))
        return {};
    std::string text;
    if (withAxes) {
        // The corner is empty for a map; otherwise it takes the label of row 0.
        text += grid.isMap() ? std::string() : grid.rowLabel(image, 0);
        for (int col = rect.left; col <= rect.right; ++col)
            text += '\t' + grid.columnLabel(image, col);
        text += '\n';
    }
    for (int row = rect.top; row <= rect.bottom; ++row) {
        if (withAxes)
            text += grid.rowLabel(image, row) + '\t';
        for (int col = rect.left; col <= rect.right; ++col) {
            text += grid.text(image[static_cast<std::size_t>(grid.address(row, col))]);
            text += col == rect.right ? '\n' : '\t';
        }
    }
    return text;
}

ParsedPaste ParseGridText(std::string_view text)
{
    PastedValues values;
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::vector<std::optional<double>> row;
        const std::vector<std::string_view> cells = Split(lines[l], '\t');
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string_view cell = Trimmed(cells[c]);
            // Keeping the empty place holds every later cell in its own column.
            if (cell.empty()) {
                row.emplace_back();
                continue;
            }
            const std::optional<double> value = CellValue(cell);
            if (!value)
                return {std::nullopt,
                    PasteError{
                        static_cast<int>(l + 1), static_cast<int>(c + 1), std::string(cell)}};
            row.push_back(value);
        }
        values.rows.push_back(std::move(row));
    }
    // Empty text, or text made only of line ends, fails with an empty text, which PasteErrorText
    // reads as nothing given.
    if (values.rows.empty())
        return {std::nullopt, PasteError{1, 1, {}}};
    return {std::move(values), std::nullopt};
}

std::string PasteErrorText(const PasteError& error)
{
    if (error.text.empty())
        return "Nothing to paste: no values were given";
    return "Nothing pasted: \"" + error.text + "\" in line " + std::to_string(error.line)
        + ", column " + std::to_string(error.column) + " is not a number";
}

GridEdit PasteIntoGrid(
    const CalGrid& grid, CalImage image, int row, int col, const PastedValues& values)
{
    GridEdit edit;
    for (std::size_t r = 0; r < values.rows.size(); ++r) {
        const auto& line = values.rows[r];
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (!line[c])
                continue;
            const int at = row + static_cast<int>(r);
            const int to = col + static_cast<int>(c);
            // With 16 columns, three values pasted from column 14 put two in and count one
            // outside; skipped empty cells are never counted.
            if (at < 0 || to < 0 || at >= grid.rows() || to >= grid.cols()) {
                ++edit.cellsOutside;
                continue;
            }
            AddCellValue(edit, grid, image, at, to, *line[c]);
        }
    }
    return edit;
}

std::string HeldValuesText(const CalGrid& grid, const GridEdit& edit)
{
    std::string text;
    for (const HeldValue& held : edit.held) {
        // Rows and columns are shown from 1, and the held value is shown through its nearest byte,
        // as the grid would display it.
        text += "row " + std::to_string(held.row + 1) + ", column " + std::to_string(held.col + 1)
            + ": " + GeneralText(held.entered) + " held to "
            + grid.text(grid.nearestByte(held.held)) + '\n';
    }
    return text;
}

} // namespace th
