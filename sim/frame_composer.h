#pragma once

#include "sim/drive_script.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace th {

inline constexpr std::size_t kShortFrameLength = 123; // frame type 'P'
inline constexpr std::size_t kLongFrameLength = 180; // frame type 'G'

[[nodiscard]] std::size_t frameLengthFor(std::uint8_t frameType);

// Lays one live frame out as the logger sends it: the engine state in the ECM's and the
// analog inputs' raw units, the logger's millisecond time and a running frame counter.
// With the trouble code suppressed (cleared by the console) the state's code is not shown.
[[nodiscard]] std::vector<std::uint8_t> composeFrame(const EngineState& state, std::uint32_t timeMs,
    std::uint8_t counter, std::uint8_t frameType, bool showTroubleCode = true);

} // namespace th
