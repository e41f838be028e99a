#include "logfile/log_writer.h"

#include <system_error>

namespace th {

WriteResult WriteLogFile(const std::filesystem::path& target, const LogHeader& header,
    std::span<const std::uint8_t> calibration, std::span<const std::uint8_t> records,
    WriteMode mode)
{
    const bool withCalibration = header.CalibrationFlag();
    if ((withCalibration && calibration.size() != kCalBlockSize)
        || records.size() % kLogRecordSize != 0) {
        const auto invalid = std::make_error_code(std::errc::invalid_argument);
        return {false, target.string(), invalid.message(), invalid};
    }
    const std::span<const std::uint8_t> block
        = withCalibration ? calibration : std::span<const std::uint8_t>();
    return WriteFileAtomically(target, {header.Bytes(), block, records}, mode);
}

} // namespace th
