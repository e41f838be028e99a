#include "tune/cal_listing.h"

#include "tune/cal_info.h"
#include "tune/cal_layout.h"
#include "tune/cal_shown.h"

#include <iomanip>
#include <string_view>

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

void WriteMap(std::ostream& out, const CalView& cal, const CalMapInfo& map)
{
    out << map.name << " (byte " << map.base << "; rows: row axis / 100, columns: column axis)\n";
    Cell(out, "", kMapLabelWidth);
    for (int i = 0; i < map.cols; ++i)
        Cell(out, MapColumnLabel(cal.image, i), kMapCellWidth);
    out << '\n';
    for (int j = map.rows - 1; j >= 0; --j) {
        Cell(out, MapRowLabel(cal.image, j), kMapLabelWidth);
        for (int i = 0; i < map.cols; ++i) {
            const auto byte = cal.image[static_cast<std::size_t>(MapCellAddress(map, j, i))];
            Cell(out, MapCellText(byte, map), kMapCellWidth);
        }
        out << '\n';
    }
    out << '\n';
}

void WriteTable(std::ostream& out, const CalView& cal, const CalTableInfo& table)
{
    out << table.title << " (byte " << table.address << ")\n";
    out << std::left << std::setw(kTableHeaderWidth) << table.header << std::right;
    for (const auto label : table.axisLabels)
        Cell(out, label, kTableCellWidth);
    out << '\n';
    Cell(out, "", kTableHeaderWidth);
    for (int c = 0; c < table.count; ++c) {
        const auto byte = cal.image[static_cast<std::size_t>(table.address + c)];
        Cell(out, TableCellText(byte, table), kTableCellWidth);
    }
    out << "\n\n";
}

void WriteParams(std::ostream& out, const CalView& cal)
{
    out << "Parameters\n";
    for (const CalParamInfo& param : CalParams()) {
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
