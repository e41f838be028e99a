#pragma once

#include <cstdint>

namespace th {

// The active trouble codes of a frame (or frame record): bytes 64, 63, 62 and 112 from the
// lowest mask byte up. Bit 24 is a logger code that is never reported, so it is cleared.
[[nodiscard]] inline std::uint32_t DtcMaskFromFrame(const std::uint8_t* frame)
{
    const std::uint32_t mask = std::uint32_t{frame[64]} | std::uint32_t{frame[63]} << 8
        | std::uint32_t{frame[62]} << 16 | std::uint32_t{frame[112]} << 24;
    return mask & ~(std::uint32_t{1} << 24);
}

} // namespace th
