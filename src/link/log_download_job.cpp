#include "link/log_download_job.h"

#include <algorithm>

namespace th {

LogDownloadJob::LogDownloadJob(int blocks)
    : memory_(static_cast<std::size_t>(std::clamp(blocks, 0, kMaxLogBlocks)) * kLogBlockBytes)
    , reader_(
          [](CommandBuffer& buffer, std::uint32_t offset, std::uint32_t length) {
              return BuildCommand(buffer, kLogReadType, offset, length);
          },
          memory_, kLeadMs)
{
}

} // namespace th
