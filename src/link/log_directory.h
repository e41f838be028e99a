#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace th {

inline constexpr int kLogDirectoryReplySize = 10;
inline constexpr int kLogBlockBytes = 256;
// The logger reports more blocks than its memory can hold back; the console reads no more.
inline constexpr int kMaxLogBlocks = 7936;

// The reply to the log directory request: stored logs and stored frame blocks.
struct LogDirectory {
    int logs = 0;
    int blocks = 0;
    friend bool operator==(const LogDirectory&, const LogDirectory&) = default;
};

[[nodiscard]] LogDirectory ParseLogDirectory(
    std::span<const std::uint8_t, kLogDirectoryReplySize> reply);

// "300 frames, 3 logs".
[[nodiscard]] std::string LogStatusText(const LogDirectory& directory);

// A run of consecutive blocks whose sequence numbers follow one another.
struct LogRun {
    int firstBlock = 0;
    int blocks = 0;
    friend bool operator==(const LogRun&, const LogRun&) = default;
};

// Cuts the downloaded memory (whole 256-byte blocks) into logs at every sequence break.
[[nodiscard]] std::vector<LogRun> SplitLogs(std::span<const std::uint8_t> memory);

// "GLCG_Log " + two-digit day, short month name, four-digit year and two spaces.
[[nodiscard]] std::string LogBaseName(int day, std::string_view shortMonth, int year);

// The first number whose file does not exist yet; later numbers are looked at afresh too, so no
// earlier download is ever replaced.
[[nodiscard]] int NextFreeLogNumber(
    const std::filesystem::path& folder, const std::string& base, int from = 1);

// One log file: the header, the calibration block when one was read, then each block's first
// 128 bytes with byte 0 set to 0.
[[nodiscard]] std::vector<std::uint8_t> LogFileBytes(std::span<const std::uint8_t> header,
    std::span<const std::uint8_t> calibration, std::span<const std::uint8_t> memory,
    const LogRun& run);

} // namespace th
