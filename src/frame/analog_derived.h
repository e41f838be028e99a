#pragma once

#include "settings/analog_config.h"

#include <array>
#include <cstdint>

namespace th {

// The values the analog configuration hands to the conversions and to the logger's frame
// request block, recomputed whenever the settings are applied.
struct AnalogDerived {
    float referenceVoltage = kReferenceVoltageDefault; // limited to its range
    float referenceScale = 0.0f; // reference voltage x 0.2
    std::uint8_t referenceByte = 0;
    std::array<std::uint8_t, 5> offsetBytes{};
    std::array<std::uint8_t, 5> smoothingCodes{};
    int mafScaleTop = 256;
};

// Reference voltage (limited first) x 0.2.
[[nodiscard]] float ReferenceScale(float referenceVoltage);
// (reference voltage - 5) x 510 + 128, truncated; 102 for 4.95 V.
[[nodiscard]] std::uint8_t AnalogReferenceByte(float referenceVoltage);
// Offset x 254 + 128, truncated; an offset outside -0.5 ... +0.5 V counts as 0.
[[nodiscard]] std::uint8_t AnalogOffsetByte(float offsetVolts);
// 256, 512 or 768 by MAF display range; 256 for an unknown range.
[[nodiscard]] int MafScaleTop(int mafRangeIndex);
// The logger's smoothing code: None 0, Light 100, Medium 50, Heavy 25; unknown values None.
[[nodiscard]] std::uint8_t AnalogSmoothingCode(int smoothing);

[[nodiscard]] AnalogDerived DeriveAnalog(const AnalogConfig& config);

} // namespace th
