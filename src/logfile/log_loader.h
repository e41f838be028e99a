#pragma once

#include "base/calibration_state.h"
#include "logfile/byte_source.h"
#include "logfile/log_header.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace th {

// What a load found, for the caller to apply (titles, analog configuration, calibration,
// review) and to report. The header itself is read into the header buffer given to the load.
struct LoadResult {
    bool opened = false; // the file could be opened
    std::string fileName; // without directory
    std::string error; // the system's error text when opening or reading failed

    std::size_t headerBytes = 0; // of 1024
    bool calibrationFlag = false; // header byte 64 is 1
    bool calibrationComplete = false; // ... and the whole 8192-byte block was read
    std::size_t calibrationBytes = 0; // of the block, when flagged
    std::array<std::uint8_t, kCalBlockSize> calibration{};
    std::size_t recordCount = 0; // whole records read into the store
    bool partialRecord = false; // a trailing part-record was left out
    std::size_t partialBytes = 0; // ... of its 128 bytes
    bool overLimit = false; // the file holds more than 100000 records
    bool flagsRead = false; // the header reaches past its three flag bytes, each 0 or 1

    // A sentence on anything that was not loaded as a whole, saying how many frames were read;
    // empty for a sound file.
    [[nodiscard]] std::string StatusText() const;
    [[nodiscard]] bool HeaderComplete() const { return headerBytes == kLogHeaderSize; }
    // A log cut short in its header, its calibration block or its records: the whole records
    // before the cut were read.
    [[nodiscard]] bool Damaged() const;
    // Too short to hold even the header's flags, or flags no writer of logs sets: the file is
    // not taken for a damaged log. (A complete header is always taken as a log.)
    [[nodiscard]] bool NotALog() const { return !HeaderComplete() && !flagsRead; }
};

// Reads a log: the header into header (bytes beyond a short header become zeros), the
// calibration block when flagged, then at most 100000 records into store from its first slot
// in one read. A flagged but incomplete block ends the load: nothing after it is taken as
// records. store holds up to 100000 x 128 bytes.
[[nodiscard]] LoadResult LoadLog(
    ByteSource& source, LogHeader& header, std::span<std::uint8_t> store);

// The same from a file. A file that cannot be opened leaves header and store untouched.
[[nodiscard]] LoadResult LoadLogFile(
    const std::filesystem::path& path, LogHeader& header, std::span<std::uint8_t> store);

// Load: a complete block is adopted (image and parameter block) and sets CalLoaded; otherwise
// CalLoaded is cleared. Returns whether the tune window must be refreshed.
bool AdoptLoadedCalibration(const LoadResult& result, CalibrationState& state);

// A dropped file: the whole 8192-byte block becomes CalBlock, ParamBlock stays.
bool AdoptDroppedCalibration(const LoadResult& result, CalibrationState& state);

// The window title text after a Load: the serial number and the analog note when flagged.
[[nodiscard]] std::string LoadTitleText(const LogHeader& header);

// Bytes 110-111 of every record slot of the store recomputed from its own fields.
void RecomputeDutyRatios(std::span<std::uint8_t> store);

} // namespace th
