#pragma once

#include "base/calibration_state.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace th {

// Addresses in the 4096-byte calibration image.
namespace cal_address {
constexpr int kRowAxis = 1445; // 17 unsigned 16-bit values, high byte first
constexpr int kColumnAxis = 1479;
constexpr int kTables = 1513;
} // namespace cal_address

inline constexpr int kMapSize = 17; // rows and columns of every map
inline constexpr int kMapCount = 3;

struct CalMapInfo {
    std::string_view name;
    int base = 0;
    int rows = kMapSize;
    int cols = kMapSize;
    int code = 0;
    // Entries are held to these before encoding; for Target AFR this is what keeps every
    // stored byte within 0..255.
    double lower = 0.0;
    double upper = 0.0;
};

// In map-number order: 0 VE, 1 Spark Advance, 2 Target AFR.
inline constexpr std::array<CalMapInfo, kMapCount> kCalMaps{{
    {"VE", 0, kMapSize, kMapSize, 8, 0.0, 127.0},
    {"Spark Advance", 289, kMapSize, kMapSize, 9, 15.0, 50.0},
    {"Target AFR", 578, kMapSize, kMapSize, 4, 9.9, 17.0},
}};

// The image byte of row-axis entry j and column-axis entry i: each stored row holds the
// column positions of one row-axis entry.
[[nodiscard]] constexpr int MapCellAddress(const CalMapInfo& map, int j, int i)
{
    return map.base + map.cols * j + i;
}

// On screen the first row-axis entry is the bottom row. Display rows count from 1 at the top
// (row 0 holds the column labels); display column i + 1 holds column-axis entry i.
[[nodiscard]] constexpr int MapDisplayRow(const CalMapInfo& map, int j)
{
    return map.rows - j;
}
[[nodiscard]] constexpr int MapEntryOfDisplayRow(const CalMapInfo& map, int displayRow)
{
    return map.rows - displayRow;
}
// The image byte shown at a display cell (row 1..rows, column 1..cols).
[[nodiscard]] constexpr int MapDisplayCellAddress(const CalMapInfo& map, int displayRow, int col)
{
    return MapCellAddress(map, MapEntryOfDisplayRow(map, displayRow), col - 1);
}

using CalImage = std::span<const std::uint8_t, kCalImageSize>;

[[nodiscard]] std::uint16_t RowAxisValue(CalImage image, int j);
[[nodiscard]] std::uint16_t ColumnAxisValue(CalImage image, int i);
// The row axis is shown divided by 100, remainder dropped; the column axis unchanged.
[[nodiscard]] std::string MapRowLabel(CalImage image, int j);
[[nodiscard]] std::string MapColumnLabel(CalImage image, int i);
// A map cell shows one decimal.
[[nodiscard]] std::string MapCellText(std::uint8_t byte, const CalMapInfo& map);

} // namespace th
