#pragma once

#include "sim/default_calibration.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace th {

// A saved log, held for the simulated logger to serve its frames again.
struct ReplayLog {
    std::vector<std::uint8_t> records; // whole 128-byte records, oldest first
    std::optional<std::uint16_t> serialNumber; // the header's, when it carries one
    std::optional<CalibrationImage> image; // from the log's calibration block
    std::optional<ParameterBlock> parameters;
    std::string note; // what was not served as a whole (over 100000 records); empty when all

    [[nodiscard]] std::size_t recordCount() const;
    // The logger's clock in record i, in milliseconds.
    [[nodiscard]] std::uint32_t timeMs(std::size_t i) const;
};

struct ReplayLoad {
    std::shared_ptr<const ReplayLog> log; // null when refused
    std::string error; // why the file was refused
};

// Reads a log with the console's own loader and refuses what it would not serve: a file that
// cannot be read, a short header, a cut calibration block, a cut record, no records, or bytes
// no log written by the console holds (header flags other than 0 and 1, a record whose first
// byte is not 0).
[[nodiscard]] ReplayLoad LoadReplayLog(const std::filesystem::path& path);

// How a log is served: at its own pace scaled by speed, once or over and over.
struct ReplaySettings {
    std::shared_ptr<const ReplayLog> log; // none: the scripted drive
    double speed = 1.0;
    bool loop = false;
};

// Which record the logger shows at a moment. The replay's clock starts at the first frame
// request; the record shown is the one whose scaled time is nearest, so a console polling at
// the pace the log was recorded at gets every record once, a faster replay skips records and
// a slower one repeats them. A looped replay goes on with the first record one average frame
// gap after the last, its clock counting on; a single replay ends after its last record.
class ReplayCursor {
public:
    explicit ReplayCursor(ReplaySettings settings);

    // The frame for a request at ms, of the given type's length: the record's bytes (first
    // byte 'K'), the bytes past the record from idle (the frame time shifted on every loop);
    // none once a single replay is over.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> frameAt(
        std::uint64_t ms, std::uint8_t frameType);
    [[nodiscard]] bool finished() const { return finished_; }

private:
    // Milliseconds of the log from its first record; never running backwards.
    [[nodiscard]] double logOffset(std::size_t i) const { return offsets_[i]; }
    [[nodiscard]] std::size_t nearestRecord(double logMs) const;

    ReplaySettings settings_;
    std::vector<double> offsets_;
    double periodMs_ = 0; // one pass, with the gap back to the first record
    std::optional<std::uint64_t> startMs_;
    bool finished_ = false;
};

} // namespace th
