#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace th {

// What the simulated logger has seen and done, for tests and the demo.
struct SimCounters {
    int identifyRequests = 0; // "VV"
    int shortFrameRequests = 0; // one-byte "K"
    int frameRequestBlocks = 0; // 35-byte frame requests with a good checksum
    int badFrameRequests = 0; // 35-byte frame requests with a wrong checksum
    int framesSent = 0;
    std::array<int, 256> commands{}; // command and write packets taken, by type
    int badCommands = 0; // wrong checksum, or a write packet of 0 bytes
    int refusedCommands = 0; // good packets not acted on: unknown type, oversized log read
    int repliesSent = 0; // everything answered, frames included
    int ignoredWhileSilent = 0; // requests that found the logger silent
    std::uint64_t skippedBytes = 0; // input passed over while finding the next request
    bool troubleCodesCleared = false;
    std::vector<std::uint32_t> logReadLengths; // each log memory read asked for, in order
};

} // namespace th
