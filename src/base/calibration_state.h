#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace th {

inline constexpr int kCalImageSize = 4096;
inline constexpr int kParamBlockSize = 35;
inline constexpr int kCalBlockSize = 8192;
// What a calibration read delivers: the image, then the parameter block.
inline constexpr int kCalReadSize = kCalImageSize + kParamBlockSize;

// The changes the logger has not confirmed: the window shows them, the logger may not hold them.
struct UnconfirmedMarks {
    std::bitset<kCalImageSize> image;
    std::bitset<kParamBlockSize> params;
    bool memory = false;

    void clear()
    {
        image.reset();
        params.reset();
        memory = false;
    }
};

// The calibration the tune window holds: the 8192-byte block (image, parameter block, zeros),
// the working parameter block, whether a calibration is held at all, and the marks of changes
// not confirmed.
struct CalibrationState {
    std::array<std::uint8_t, kCalBlockSize> calBlock{};
    std::array<std::uint8_t, kParamBlockSize> paramBlock{};
    bool calLoaded = false;
    UnconfirmedMarks unconfirmed;

    // The one way to replace the calibration wholesale (a connect, the Tune button, a
    // download, an upload, a log load, the firmware launch): block goes to the start of the
    // calBlock, params (when given) to the working parameter block. The marks described the
    // calibration before and go with it.
    void adopt(std::span<const std::uint8_t> block, std::span<const std::uint8_t> params = {},
        bool held = true)
    {
        std::copy_n(
            block.begin(), std::min<std::size_t>(block.size(), calBlock.size()), calBlock.begin());
        std::copy_n(params.begin(), std::min<std::size_t>(params.size(), paramBlock.size()),
            paramBlock.begin());
        calLoaded = held;
        unconfirmed.clear();
    }
};

} // namespace th
