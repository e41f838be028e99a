/*
 * Holds a log header as a fixed 1024-byte array and reads or writes its fields in place, at the
 * offsets given in log_byte: the comment, three flag bytes, the serial number and the analog
 * settings. SetSerial and SetAnalog each raise their own flag as they write, so a caller never
 * sets those two flags separately.
 */
#include "logfile/log_header.h"

#include <algorithm>

namespace th {

LogHeader LogHeader::Initial()
{
    LogHeader header;
    // Only the text's 19 characters are copied, so the rest of the comment field stays zero rather
    // than padded with spaces as SetComment would pad it.
    std::copy(kInitialComment.begin(), kInitialComment.end(), header.bytes_.begin());
    return header;
}

void LogHeader::Parse(std::span<const std::uint8_t> bytes)
{
    const std::size_t n = std::min(bytes.size(), kLogHeaderSize);
    std::copy_n(bytes.begin(), n, bytes_.begin());
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), std::uint8_t{0});
}

std::string LogHeader::Comment() const
{
    return std::string(bytes_.begin(), bytes_.begin() + kLogCommentLength);
}

void LogHeader::SetComment(std::string_view text)
{
    const std::size_t n = std::min(text.size(), kLogCommentLength);
    std::copy_n(text.begin(), n, bytes_.begin());
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.begin() + kLogCommentLength,
        std::uint8_t{' '});
}

std::uint16_t LogHeader::Serial() const
{
    // High byte first: 0x12 at offset 67 and 0x34 at offset 68 give 0x1234, which is 4660.
    return static_cast<std::uint16_t>(
        bytes_[log_byte::kSerial] << 8 | bytes_[log_byte::kSerial + 1]);
}

void LogHeader::SetCalibrationFlag(bool follows)
{
    bytes_[log_byte::kCalibrationFlag] = follows ? 1 : 0;
}

void LogHeader::SetSerial(std::uint16_t serial)
{
    bytes_[log_byte::kSerialFlag] = 1;
    bytes_[log_byte::kSerial] = static_cast<std::uint8_t>(serial >> 8);
    bytes_[log_byte::kSerial + 1] = static_cast<std::uint8_t>(serial & 0xFFu);
}

void LogHeader::SetAnalog(const AnalogConfig& analog)
{
    bytes_[log_byte::kAnalogFlag] = 1;
    // One byte per sensor type, so a value above 255 keeps only its low 8 bits.
    for (std::size_t i = 0; i < analog.sensorType.size(); ++i)
        bytes_[log_byte::kSensorTypes + i] = static_cast<std::uint8_t>(analog.sensorType[i]);
    bytes_[log_byte::kMafRange] = static_cast<std::uint8_t>(analog.mafRangeIndex);
    bytes_[log_byte::kWotSpark] = analog.wotSpark ? 1 : 0;
}

void LogHeader::ApplyAnalogTo(AnalogConfig& analog) const
{
    for (std::size_t i = 0; i < analog.sensorType.size(); ++i)
        analog.sensorType[i] = bytes_[log_byte::kSensorTypes + i];
    analog.mafRangeIndex = bytes_[log_byte::kMafRange];
    analog.wotSpark = bytes_[log_byte::kWotSpark] != 0;
}

} // namespace th
