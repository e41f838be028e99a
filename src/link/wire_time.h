#pragma once

#include "link/protocol.h"

#include <algorithm>
#include <cstdint>

namespace th {

// Milliseconds the bytes take on the wire at 115200 baud, ten bits a byte, rounded up. In 64
// bits: a whole log memory (2 MB) would overflow 32.
[[nodiscard]] constexpr std::uint32_t WireTimeMs(std::uint32_t bytes)
{
    return static_cast<std::uint32_t>(
        (std::uint64_t{bytes} * 10u * 1000u + kBaudRate - 1) / kBaudRate);
}

static_assert(WireTimeMs(2031616) == 176356);

// How long an exchange waits for its reply: the logger's 500 ms plus the reply's own time on
// the wire, so a 16 KB chunk (1.42 s at 115200 baud) can come whole.
[[nodiscard]] constexpr int ReplyWaitMs(int replyLength)
{
    return 500 + static_cast<int>(WireTimeMs(static_cast<std::uint32_t>(std::max(replyLength, 0))));
}

} // namespace th
