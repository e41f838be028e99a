#pragma once

#include "link/protocol.h"

#include <cstdint>

namespace th {

// Milliseconds the bytes take on the wire at 115200 baud, ten bits a byte, rounded up.
[[nodiscard]] constexpr std::uint32_t WireTimeMs(std::uint32_t bytes)
{
    return (bytes * 10u * 1000u + kBaudRate - 1) / kBaudRate;
}

} // namespace th
