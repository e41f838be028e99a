#pragma once

#include "tune/cal_info.h"
#include "tune/cal_layout.h"

#include <cstdint>
#include <string>

namespace th {

// The texts the tune window shows for stored bytes: map cells with one decimal, table cells
// with two, parameters with the precision their input takes.
[[nodiscard]] std::string TableCellText(std::uint8_t byte, const CalTableInfo& table);
[[nodiscard]] std::string ParamValueText(std::uint8_t byte, const CalParamInfo& param);

} // namespace th
