#include "logfile/log_writer.h"

#include "logfile/atomic_file.h"

#include <cerrno>
#include <cstring>

namespace th {

WriteResult WriteLogFile(const std::filesystem::path& target, const LogHeader& header,
    std::span<const std::uint8_t> calibration, std::span<const std::uint8_t> records)
{
    const bool withCalibration = header.CalibrationFlag();
    if ((withCalibration && calibration.size() != kCalBlockSize)
        || records.size() % kLogRecordSize != 0) {
        return {false, target.string(), std::strerror(EINVAL)};
    }
    const std::span<const std::uint8_t> block
        = withCalibration ? calibration : std::span<const std::uint8_t>();
    return WriteFileAtomically(target, {header.Bytes(), block, records});
}

} // namespace th
