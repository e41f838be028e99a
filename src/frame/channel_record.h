#pragma once

#include "frame/padded_text.h"

#include <cstdint>

namespace th {

inline constexpr std::size_t kTagLength = 4;
inline constexpr std::size_t kLongNameLength = 30;
inline constexpr std::size_t kShortNameLength = 14;

// One displayable channel: where its raw value sits in the frame, how it converts, how the
// chart scales it and what it is called. Single-byte channels name frame byte 0 (always 0)
// as their high byte.
struct ChannelRecord {
    std::uint8_t highByte = 0;
    std::uint8_t lowByte = 0;
    std::uint8_t conversionId = 0;
    float scaleTop = 0.0f;
    float scaleBottom = 0.0f;
    std::int32_t chartDecimals = 0;
    PaddedText<kTagLength> tag;
    std::int32_t displayDecimals = 0;
    PaddedText<kLongNameLength> longName;
    PaddedText<kShortNameLength> shortName;
};

} // namespace th
