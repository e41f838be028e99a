#pragma once

namespace th {

// The Graph page's strip charts, one above the other.
inline constexpr int kChartCount = 4;

} // namespace th
