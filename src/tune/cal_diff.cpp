/*
 * Compares two calibration views in passes over map cells, the row and column axes, tables and
 * parameters. Each pass yields named CalDifference items carrying the old and new shown text, so
 * items come out in pass order. The map, axis and table passes mark every image byte they
 * interpret in a bitset the size of the image. Afterwards any unmarked image byte that differs,
 * and any differing parameter byte from kParamCount up to kParamBlockSize, is only counted in
 * otherBytes, together with the position of the first such byte.
 */
#include "tune/cal_diff.h"

#include "tune/cal_info.h"
#include "tune/cal_layout.h"
#include "tune/cal_shown.h"

#include <bitset>

namespace th {
namespace {

using Interpreted = std::bitset<kCalImageSize>;

std::string Byte(int address)
{
    return "byte " + std::to_string(address);
}

// Every cell is marked seen before the equality test, so an unchanged map byte is never counted
// later as uninterpreted. Both texts sit under one place name built from b's labels.
void DiffMaps(const CalView& a, const CalView& b, CalDiff& diff, Interpreted& seen)
{
    for (const CalMapInfo& map : kCalMaps) {
        for (int j = 0; j < map.rows; ++j) {
            for (int i = 0; i < map.cols; ++i) {
                const int address = MapCellAddress(map, j, i);
                const auto at = static_cast<std::size_t>(address);
                seen.set(at);
                if (a.image[at] == b.image[at])
                    continue;
                diff.items.push_back({std::string(map.name) + " at row " + MapRowLabel(b.image, j)
                        + ", column " + MapColumnLabel(b.image, i) + " (entry " + std::to_string(j)
                        + ", " + std::to_string(i) + "; " + Byte(address) + ")",
                    MapCellText(a.image[at], map), MapCellText(b.image[at], map)});
            }
        }
    }
}

// Entry e spans two bytes, first + 2e and first + 2e + 1; entry 3, for example, covers first + 6
// and first + 7. Both bytes are marked seen, and the entry is compared as a decoded axis value
// rather than byte by byte. A column entry's text is its label alone.
void DiffAxis(const CalView& a, const CalView& b, bool rows, CalDiff& diff, Interpreted& seen)
{
    const int first = rows ? cal_address::kRowAxis : cal_address::kColumnAxis;
    for (int e = 0; e < kMapSize; ++e) {
        const int address = first + 2 * e;
        seen.set(static_cast<std::size_t>(address));
        seen.set(static_cast<std::size_t>(address + 1));
        const auto old = rows ? RowAxisValue(a.image, e) : ColumnAxisValue(a.image, e);
        const auto now = rows ? RowAxisValue(b.image, e) : ColumnAxisValue(b.image, e);
        if (old == now)
            continue;
        // A row label drops the remainder of its division, so the stored value goes with it.
        const auto text = [&](const CalView& v, std::uint16_t value) {
            return rows ? MapRowLabel(v.image, e) + " (" + std::to_string(value) + ")"
                        : MapColumnLabel(v.image, e);
        };
        diff.items.push_back({std::string(rows ? "row" : "column") + " axis entry "
                + std::to_string(e) + " (" + Byte(address) + ")",
            text(a, old), text(b, now)});
    }
}

void DiffTables(const CalView& a, const CalView& b, CalDiff& diff, Interpreted& seen)
{
    for (const CalTableInfo& table : CalTables()) {
        for (int c = 0; c < table.count; ++c) {
            const auto at = static_cast<std::size_t>(table.address + c);
            seen.set(at);
            if (a.image[at] == b.image[at])
                continue;
            diff.items.push_back({std::string(table.title) + " (" + std::string(table.header)
                    + ") at " + std::string(table.axisLabels[static_cast<std::size_t>(c)])
                    + " (cell " + std::to_string(c) + "; " + Byte(table.address + c) + ")",
                TableCellText(a.image[at], table), TableCellText(b.image[at], table)});
        }
    }
}

// Parameters live in their own array and are not tracked in seen. Parameter bytes from kParamCount
// up are checked after the passes.
void DiffParams(const CalView& a, const CalView& b, CalDiff& diff)
{
    for (const CalParamInfo& param : CalParams()) {
        const auto at = static_cast<std::size_t>(param.index);
        if (a.params[at] == b.params[at])
            continue;
        diff.items.push_back({"parameter " + std::to_string(param.index) + " "
                + std::string(TrimmedParamName(param)),
            ParamValueText(a.params[at], param), ParamValueText(b.params[at], param)});
    }
}

// Only the first differing byte found sets firstOtherByte. Because the scan rises through the
// image and then through the parameters, this is the lowest such position.
void CountOther(int blockAddress, bool differs, CalDiff& diff)
{
    if (!differs)
        return;
    if (diff.otherBytes == 0)
        diff.firstOtherByte = blockAddress;
    ++diff.otherBytes;
}

} // namespace

CalDiff DiffCalibrations(const CalView& before, const CalView& after)
{
    CalDiff diff;
    Interpreted seen;
    DiffMaps(before, after, diff, seen);
    DiffAxis(before, after, true, diff, seen);
    DiffAxis(before, after, false, diff, seen);
    DiffTables(before, after, diff, seen);
    DiffParams(before, after, diff);
    for (int address = 0; address < kCalImageSize; ++address) {
        const auto at = static_cast<std::size_t>(address);
        if (!seen.test(at))
            CountOther(address, before.image[at] != after.image[at], diff);
    }
    // Parameter byte k is reported as kCalImageSize + k, so the parameters follow the image in one
    // numbering.
    for (int k = kParamCount; k < kParamBlockSize; ++k) {
        const auto at = static_cast<std::size_t>(k);
        CountOther(kCalImageSize + k, before.params[at] != after.params[at], diff);
    }
    return diff;
}

std::string DifferenceLine(const CalDifference& difference)
{
    return difference.place + ": " + difference.oldText + " -> " + difference.newText;
}

} // namespace th
