#pragma once

#include "base/calibration_state.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

namespace th {

// Reads the logger's calibration (image and parameter block) into the given bytes; true on
// success. The console passes ReadCalibration on its port; an empty reader means no logger.
using CalibrationReader = std::function<bool(std::span<std::uint8_t, kCalReadSize>)>;

// An 8192-byte block cleared to zeros with the read in front. False when there is no reader or
// the read failed; the block then stays zeros.
[[nodiscard]] inline bool ReadCalibrationBlock(
    const CalibrationReader& reader, std::span<std::uint8_t, kCalBlockSize> block)
{
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    if (!reader || !reader(block.template first<kCalReadSize>())) {
        std::fill(block.begin(), block.end(), std::uint8_t{0});
        return false;
    }
    return true;
}

} // namespace th
