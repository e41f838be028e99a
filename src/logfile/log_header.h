#pragma once

#include "logfile/log_format.h"
#include "settings/analog_config.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace th {

// The 1024-byte header of a log file as raw bytes, with typed views of its fields. A flag
// counts as set only when its byte is exactly 1.
class LogHeader {
public:
    static constexpr std::string_view kInitialComment = " --==LogComment==--";

    // The header buffer at program start: the initial comment text, then zero bytes.
    [[nodiscard]] static LogHeader Initial();

    [[nodiscard]] std::span<const std::uint8_t, kLogHeaderSize> Bytes() const { return bytes_; }
    [[nodiscard]] std::span<std::uint8_t, kLogHeaderSize> Bytes() { return bytes_; }

    // Replaces the first bytes.size() bytes (at most 1024); the rest become zeros, so a short
    // header never mixes with the previous log's bytes.
    void Parse(std::span<const std::uint8_t> bytes);
    void Clear() { bytes_.fill(0); }

    // Bytes 0-63 exactly as stored.
    [[nodiscard]] std::string Comment() const;
    // Bytes 0-63 = the first 64 characters of text, padded with spaces.
    void SetComment(std::string_view text);

    [[nodiscard]] bool CalibrationFlag() const { return Flag(log_byte::kCalibrationFlag); }
    [[nodiscard]] bool AnalogFlag() const { return Flag(log_byte::kAnalogFlag); }
    [[nodiscard]] bool SerialFlag() const { return Flag(log_byte::kSerialFlag); }
    [[nodiscard]] std::uint16_t Serial() const;

    void SetCalibrationFlag(bool follows);
    void SetSerial(std::uint16_t serial); // also sets the serial flag
    void SetAnalog(const AnalogConfig& analog); // also sets the analog flag

    // Bytes 80-86 laid over an analog configuration: the five sensor types, the MAF range and
    // the WOT spark option (on when not 0). Smoothing, offsets and the rest are untouched.
    void ApplyAnalogTo(AnalogConfig& analog) const;

    [[nodiscard]] std::uint8_t Byte(std::size_t offset) const { return bytes_[offset]; }

    friend bool operator==(const LogHeader&, const LogHeader&) = default;

private:
    [[nodiscard]] bool Flag(std::size_t offset) const { return bytes_[offset] == 1; }

    std::array<std::uint8_t, kLogHeaderSize> bytes_{};
};

} // namespace th
