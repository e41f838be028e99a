#pragma once

#include "link/block_read_job.h"

#include <array>
#include <cstdint>

namespace th {

// The logger's serial number: a memory read of the two bytes at address 606, answered with
// those bytes (high byte first) and one more.
inline constexpr std::uint8_t kMemoryReadType = 2;
inline constexpr std::uint32_t kSerialAddress = 606;
inline constexpr int kSerialReplySize = 3;
inline constexpr int kSerialWaitMs = 100;

using SerialReply = std::array<std::uint8_t, kSerialReplySize>;

[[nodiscard]] inline std::uint16_t SerialNumberFrom(const SerialReply& reply)
{
    return static_cast<std::uint16_t>(reply[0] * 256 + reply[1]);
}

// The read as a job outside polling (the command-line tool): the request, then up to the
// wait and the bytes' time on the wire for the reply.
[[nodiscard]] inline BlockReadJob SerialNumberJob(SerialReply& reply)
{
    return BlockReadJob(
        [](CommandBuffer& buffer, std::uint32_t, std::uint32_t) {
            return BuildCommand(buffer, kMemoryReadType, kSerialAddress, 2);
        },
        reply, kSerialWaitMs);
}

} // namespace th
