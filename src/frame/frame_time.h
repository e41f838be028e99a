#pragma once

#include "frame/float_ops.h"
#include "frame/frame_layout.h"

#include <cstdint>

namespace th {

// A frame's time in seconds, as the displays, the time zero and the text export all take it.
// The count becomes a float first, then the product is rounded: past 2^24 ms of logger uptime
// this drops digits, exactly as every other reader of these frames does.
[[nodiscard]] inline float FrameTimeSeconds(const std::uint8_t* frame)
{
    const auto milliseconds = static_cast<float>(ReadU32(frame, frame_byte::kFrameTime));
    return MulF(milliseconds, 0.001);
}

} // namespace th
