#pragma once

#include <array>
#include <cstdint>

namespace th {

// The console's settings as carried by a 35-byte frame request.
struct FrameRequestSettings {
    std::array<std::uint8_t, 5> sensorTypes{};
    std::uint8_t barometerKpa = 0;
    std::uint8_t mafRange = 0;
    std::uint8_t speedScaleX128 = 0;
    std::uint8_t optionBits = 0;
    std::uint8_t tpsTrigger = 0; // volts × 50
    std::uint8_t knockTrigger = 0; // degrees × 5
    std::uint8_t recordSeconds = 0;
    std::array<std::uint8_t, 5> smoothing{};
    std::array<std::uint8_t, 5> offsets{};
    std::uint8_t ecmReference = 0;
    std::array<std::uint8_t, 35> raw{};

    [[nodiscard]] static FrameRequestSettings fromBlock(const std::array<std::uint8_t, 35>& block);
};

} // namespace th
