#pragma once

#include "base/atomic_file.h"
#include "base/calibration_state.h"
#include "base/file_writes.h"
#include "base/write_result.h"
#include "logfile/log_header.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace th {

// Writes a log file: the header, the 8192-byte calibration block exactly when the header's
// calibration flag is set, then the records (a whole number of 128-byte records) in one write.
// calibration may be empty only when the flag is clear.
[[nodiscard]] WriteResult WriteLogFile(const std::filesystem::path& target, const LogHeader& header,
    std::span<const std::uint8_t> calibration, std::span<const std::uint8_t> records,
    WriteMode mode = WriteMode::Replace);

// The same write made ready to run elsewhere: the bytes are copied now, so the store and the
// header may change while the file is written.
[[nodiscard]] FileWriter::Work LogFileWork(const std::filesystem::path& target,
    const LogHeader& header, std::span<const std::uint8_t> calibration,
    std::span<const std::uint8_t> records, WriteMode mode = WriteMode::Replace);

} // namespace th
