#pragma once

namespace th {

inline constexpr int kFrameRateMin = 5;
inline constexpr int kFrameRateMax = 18;

// The fast timer's period in ms for a frame rate input: truncated, held to 5..18 frames per
// second, 1000 / rate (18 gives 55 ms, 5 gives 200 ms). The caller sets and starts the timer.
[[nodiscard]] inline int SetFrameRate(double rate)
{
    int frames = kFrameRateMin;
    if (rate >= kFrameRateMax)
        frames = kFrameRateMax;
    else if (rate >= kFrameRateMin)
        frames = static_cast<int>(rate);
    return 1000 / frames;
}

} // namespace th
