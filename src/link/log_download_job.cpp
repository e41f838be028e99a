/*
 * Allocates the log memory as the clamped block count times kLogBlockBytes, copies in as many kept
 * bytes as fit, and has the chunk reader fill the rest with kLogReadType commands, starting after
 * the kept bytes.
 */
#include "link/log_download_job.h"

#include <algorithm>

namespace th {

LogDownloadJob::LogDownloadJob(int blocks, std::span<const std::uint8_t> kept)
    : memory_(static_cast<std::size_t>(std::clamp(blocks, 0, kMaxLogBlocks)) * kLogBlockBytes)
    , reader_(
          [](CommandBuffer& buffer, std::uint32_t offset, std::uint32_t length) {
              return BuildCommand(buffer, kLogReadType, offset, length);
          },
          memory_, kLeadMs)
{
    const std::size_t n = std::min(kept.size(), memory_.size());
    std::copy_n(kept.begin(), n, memory_.begin());
    reader_.startAt(static_cast<std::uint32_t>(n));
}

} // namespace th
