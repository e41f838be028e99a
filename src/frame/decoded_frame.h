#pragma once

#include "frame/live_values.h"
#include "frame/status_flags.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace th {

// The status bar's elapsed time of a reviewed frame, e.g. "2.345 Sec". Not shown while
// monitoring or recording.
struct ElapsedTime {
    bool shown = false;
    float seconds = 0.0f;
    std::array<char, 64> chars{};
    std::size_t length = 0;

    [[nodiscard]] std::string_view Text() const { return {chars.data(), length}; }
};

// Everything DecodeFrame derives from the frame on display.
struct DecodedFrame {
    LiveValues live;
    TuneDebugValues tune;
    TuneFeed tuneFeed;
    StatusFlags flags;
    std::uint32_t dtcMask = 0;
    std::array<std::uint8_t, 16> blockLearnCells{};
    int activeCell = 0; // 0..15 highlights that cell; other values highlight none
    ElapsedTime elapsed;
};

} // namespace th
