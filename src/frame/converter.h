#pragma once

#include "settings/settings.h"

#include <cstdint>

namespace th {

// Turns a raw frame field into an engineering value by conversion id. Reads, at every call,
// the settings some ids depend on: vehicle speed scale, barometer, the analog sensor types,
// the reference voltage, the MAF display range and the custom sensors. Never fails.
class Converter {
public:
    explicit Converter(const Settings& settings)
        : settings_(settings)
    {
    }

    [[nodiscard]] float Convert(std::uint32_t raw, std::uint8_t id) const;

    // Reference voltage (limited to its range) x 0.2: 1.0 at exactly 5 V.
    [[nodiscard]] float ReferenceScale() const;

private:
    [[nodiscard]] float ConvertEcm(std::uint32_t raw, std::uint8_t id) const;
    [[nodiscard]] float ConvertAnalog(std::uint32_t raw, std::uint8_t id) const;

    const Settings& settings_;
};

} // namespace th
