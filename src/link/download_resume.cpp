/*
 * Checks whether the memory kept from a stopped download can carry on with the logger now
 * attached. LogMemoryBytes sizes the log memory from the directory's block count. WholeChunkBytes
 * rounds a received count down to whole chunks. ResumeRefusal matches the serial number and the
 * directory first, then uses both helpers to check the kept size.
 */
#include "link/download_resume.h"

#include "link/block_read_job.h"

#include <algorithm>

namespace th {

std::size_t LogMemoryBytes(const LogDirectory& directory)
{
    return static_cast<std::size_t>(std::clamp(directory.blocks, 0, kMaxLogBlocks))
        * kLogBlockBytes;
}

std::size_t WholeChunkBytes(std::size_t received, std::size_t total)
{
    constexpr auto chunk = static_cast<std::size_t>(BlockReadJob::kMaxChunk);
    // If the chunk were 64 bytes, 200 received of 1000 gives 192. A count at or past total gives
    // total itself, even when total is no multiple of the chunk.
    return received >= total ? total : received / chunk * chunk;
}

std::optional<std::string> ResumeRefusal(
    const DownloadResume& kept, std::uint16_t serial, const LogDirectory& directory)
{
    if (kept.serial != serial)
        return "the kept part came from the logger with serial number "
            + std::to_string(kept.serial) + ", this one has " + std::to_string(serial);
    if (!(kept.directory == directory))
        return "the logger's directory changed since (it read \"" + LogStatusText(kept.directory)
            + "\", now \"" + LogStatusText(directory) + "\")";
    const std::size_t total = LogMemoryBytes(directory);
    // Only whole chunks are kept, and never the whole memory: a size off those is no download's.
    if (kept.memory.empty() || kept.memory.size() >= total
        || WholeChunkBytes(kept.memory.size(), total) != kept.memory.size())
        return "the kept part (" + std::to_string(kept.memory.size())
            + " bytes) does not fit the directory's " + std::to_string(total) + " bytes";
    return std::nullopt;
}

} // namespace th
