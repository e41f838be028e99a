#include "logfile/log_repair.h"

#include "logfile/log_writer.h"

#include <algorithm>

namespace th {

WriteResult WriteRepairedLog(const std::filesystem::path& target, const LoadResult& loaded,
    const LogHeader& header, std::span<const std::uint8_t> records)
{
    LogHeader repaired = header;
    // A block cut short, or never reached when the header was cut, is not written.
    if (!loaded.calibrationComplete && repaired.CalibrationFlag())
        repaired.SetCalibrationFlag(false);
    const std::size_t bytes = std::min(records.size(), loaded.recordCount * kLogRecordSize);
    return WriteLogFile(target, repaired, loaded.calibration, records.first(bytes));
}

} // namespace th
