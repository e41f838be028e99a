#pragma once

#include "link/log_directory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace th {

// What an earlier download from a logger brought before it stopped (a lost link, a cancel, an
// exit): the logger's serial number and directory then, and the memory's first whole chunks.
struct DownloadResume {
    std::uint16_t serial = 0;
    LogDirectory directory;
    std::vector<std::uint8_t> memory;
};

// The bytes of a log memory of the directory's blocks that a download reads (no more than the
// console reads at all).
[[nodiscard]] std::size_t LogMemoryBytes(const LogDirectory& directory);

// Of the bytes received from the start of a memory of total bytes, those in whole chunks: what
// a later download need not ask for again.
[[nodiscard]] std::size_t WholeChunkBytes(std::size_t received, std::size_t total);

// Why the kept part cannot go on with the logger of this serial number and directory (another
// logger, a directory that changed since, a size that does not fit it); nullopt when it can.
[[nodiscard]] std::optional<std::string> ResumeRefusal(
    const DownloadResume& kept, std::uint16_t serial, const LogDirectory& directory);

} // namespace th
