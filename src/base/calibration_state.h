#pragma once

#include <array>
#include <cstdint>

namespace th {

inline constexpr int kCalImageSize = 4096;
inline constexpr int kParamBlockSize = 35;
inline constexpr int kCalBlockSize = 8192;
// What a calibration read delivers: the image, then the parameter block.
inline constexpr int kCalReadSize = kCalImageSize + kParamBlockSize;

// The calibration the tune window holds: the 8192-byte block (image, parameter block, zeros),
// the working parameter block, and whether a calibration is held at all.
struct CalibrationState {
    std::array<std::uint8_t, kCalBlockSize> calBlock{};
    std::array<std::uint8_t, kParamBlockSize> paramBlock{};
    bool calLoaded = false;
};

} // namespace th
