#pragma once

#include <cstddef>

namespace th {

// Log file layout: header, optional calibration block, frame records. No magic number.
inline constexpr std::size_t kLogHeaderSize = 1024;
inline constexpr std::size_t kLogRecordSize = 128;
inline constexpr std::size_t kLogRecordLimit = 100000;
inline constexpr std::size_t kLogStoreBytes = kLogRecordLimit * kLogRecordSize; // 12,800,000
inline constexpr std::size_t kLogCommentLength = 64;

// Header byte offsets.
namespace log_byte {
constexpr std::size_t kComment = 0;
constexpr std::size_t kCalibrationFlag = 64;
constexpr std::size_t kAnalogFlag = 65;
constexpr std::size_t kSerialFlag = 66;
constexpr std::size_t kSerial = 67; // 16-bit, high byte first
constexpr std::size_t kSensorTypes = 80; // five bytes, inputs 1-5
constexpr std::size_t kMafRange = 85;
constexpr std::size_t kWotSpark = 86;
} // namespace log_byte

} // namespace th
