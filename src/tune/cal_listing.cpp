/*
 * Writes a plain-text listing of a calibration view: each map, then each table, then the
 * parameters, in the order kCalMaps and CalTables() give. Maps and tables first build all their
 * texts so that a common column width can be chosen. They then print a header, a label row and
 * value rows, right-aligned with setw.
 */
#include "tune/cal_listing.h"

#include "tune/cal_info.h"
#include "tune/cal_layout.h"
#include "tune/cal_shown.h"

#include <algorithm>
#include <iomanip>
#include <string>
#include <string_view>
#include <vector>

namespace th {
namespace {

constexpr int kMapLabelWidth = 6;
constexpr int kMapCellWidth = 7;
constexpr int kTableHeaderWidth = 10;
constexpr int kTableCellWidth = 7;

void Cell(std::ostream& out, std::string_view text, int width)
{
    out << std::setw(width) << text;
}

// The usual width, or wider where a text would fill it: values never run together.
int ColumnWidth(int usual, const std::vector<std::string>& texts)
{
    // With usual 7 and a longest text of 8 characters, the width becomes 9, which leaves at least
    // one space before each text.
    int width = usual;
    for (const std::string& text : texts)
        width = std::max(width, static_cast<int>(text.size()) + 1);
    return width;
}

void WriteMap(std::ostream& out, const CalView& cal, const CalMapInfo& map)
{
    std::vector<std::string> labels;
    std::vector<std::string> cells;
    for (int i = 0; i < map.cols; ++i)
        labels.push_back(MapColumnLabel(cal.image, i));
    // Cells are gathered top row first, starting from the last row-axis entry, exactly as the
    // print loop below consumes them through one iterator. The two loops must keep the same order.
    for (int j = map.rows - 1; j >= 0; --j) {
        for (int i = 0; i < map.cols; ++i) {
            const auto byte = cal.image[static_cast<std::size_t>(MapCellAddress(map, j, i))];
            cells.push_back(MapCellText(byte, map));
        }
    }
    // Cells start from width 0, so only their own length plus the gap counts. The larger of the
    // two widths then serves every column.
    const int width = std::max(ColumnWidth(kMapCellWidth, labels), ColumnWidth(0, cells));
    out << map.name << " (byte " << map.base << "; rows: row axis / 100, columns: column axis)\n";
    Cell(out, "", kMapLabelWidth);
    for (const std::string& label : labels)
        Cell(out, label, width);
    out << '\n';
    auto cell = cells.begin();
    for (int j = map.rows - 1; j >= 0; --j) {
        Cell(out, MapRowLabel(cal.image, j), kMapLabelWidth);
        for (int i = 0; i < map.cols; ++i)
            Cell(out, *cell++, width);
        out << '\n';
    }
    out << '\n';
}

void WriteTable(std::ostream& out, const CalView& cal, const CalTableInfo& table)
{
    // The axis labels are kept in front of the cell texts so that one width fits both rows. The
    // cell texts start at index axisLabels.size().
    std::vector<std::string> texts(table.axisLabels.begin(), table.axisLabels.end());
    for (int c = 0; c < table.count; ++c) {
        const auto byte = cal.image[static_cast<std::size_t>(table.address + c)];
        texts.push_back(TableCellText(byte, table));
    }
    const int width = ColumnWidth(kTableCellWidth, texts);
    out << table.title << " (byte " << table.address << ")\n";
    // The header is left-aligned in its field, and right alignment is then restored for every
    // following cell.
    out << std::left << std::setw(kTableHeaderWidth) << table.header << std::right;
    for (const auto label : table.axisLabels)
        Cell(out, label, width);
    out << '\n';
    Cell(out, "", kTableHeaderWidth);
    for (std::size_t c = table.axisLabels.size(); c < texts.size(); ++c)
        Cell(out, texts[c], width);
    out << "\n\n";
}

void WriteParams(std::ostream& out, const CalView& cal)
{
    out << "Parameters\n";
    for (const CalParamInfo& param : CalParams()) {
        // The stored name begins with a space, which separates it from the two-wide index.
        out << std::setw(2) << param.index << param.name.view() << "  "
            << ParamValueText(cal.params[static_cast<std::size_t>(param.index)], param) << '\n';
    }
}

} // namespace

void WriteCalListing(std::ostream& out, const CalView& cal)
{
    for (const CalMapInfo& map : kCalMaps)
        WriteMap(out, cal, map);
    for (const CalTableInfo& table : CalTables())
        WriteTable(out, cal, table);
    WriteParams(out, cal);
}

} // namespace th
