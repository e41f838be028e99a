#pragma once

#include "base/write_result.h"
#include "logfile/log_header.h"
#include "logfile/log_loader.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace th {

// The readable part of a loaded log, written as a proper log: the header as read (a short one
// padded with zeros), the calibration block only when it was read whole (its flag cleared when
// it was cut), then the whole records read. records is the store the load filled.
[[nodiscard]] WriteResult WriteRepairedLog(const std::filesystem::path& target,
    const LoadResult& loaded, const LogHeader& header, std::span<const std::uint8_t> records);

} // namespace th
