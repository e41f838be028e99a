#pragma once

#include "frame/channel_record.h"
#include "settings/settings.h"

#include <array>
#include <cstdint>
#include <span>

namespace th {

class Converter;

// Channel ids the program addresses directly.
namespace channel {
constexpr int kInput4 = 0;
constexpr int kInput5 = 1;
constexpr int kIntakeAir = 2;
constexpr int kWidebandAfr = 3;
constexpr int kThrottle = 4;
constexpr int kEngineSpeed = 5;
constexpr int kMassAirflow = 6;
constexpr int kManifoldPressure = 12;
constexpr int kBoost = 13;
constexpr int kVehicleSpeed = 17;
constexpr int kCorrection = 22;
} // namespace channel

// The 23 channels the charts can show. Starts with the built-in table; the analog set-up
// rewrites entries 0-2 and the scales of entries 3, 6 and 13.
class ChannelCatalogue {
public:
    ChannelCatalogue();

    // n is kept within 0..22.
    [[nodiscard]] const ChannelRecord& Entry(int n) const;
    [[nodiscard]] ChannelRecord& Entry(int n);
    [[nodiscard]] std::span<const ChannelRecord, kCatalogueSize> Entries() const
    {
        return entries_;
    }

private:
    std::array<ChannelRecord, kCatalogueSize> entries_;
};

// Converts channel n's raw value of a frame, ring slot or frame record. A channel id outside
// 0..22 reads 0.
[[nodiscard]] float ChannelValue(const ChannelCatalogue& catalogue, const Converter& converter,
    int n, const std::uint8_t* frame);

} // namespace th
