#pragma once

#include "record/chart_count.h"

#include <array>
#include <string>
#include <vector>

namespace th {

class ChannelCatalogue;
class RunCompare;

inline constexpr std::size_t kCompareColumns = 8;

// The compare cursors' read-out as texts: per row, A in the main run, in the ghost, ghost -
// main; the same at B; then B - A in each run.
struct CompareRow {
    std::string name;
    std::array<std::string, kCompareColumns> cells;
};

[[nodiscard]] const std::array<std::string, kCompareColumns>& CompareColumnTitles();

// A first row of seconds from each run's start, then one row per chart channel with the
// channel's display decimals; a value a run does not have is an empty text.
[[nodiscard]] std::vector<CompareRow> CompareTable(const RunCompare& compare,
    const ChannelCatalogue& catalogue, const std::array<int, kChartCount>& channels);

} // namespace th
