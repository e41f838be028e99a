/*
 * Reads the log directory reply, cuts downloaded log memory into runs of blocks whose sequence
 * numbers follow on, and builds each log's file name and bytes. SplitLogs yields the runs that
 * LogFileBytes turns into files, and NextFreeLogNumber picks the first number whose .dat name is
 * not yet taken.
 */
#include "link/log_directory.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace th {

namespace {

constexpr std::size_t kSequenceByte = 4;
constexpr std::size_t kRecordBytes = 128;

} // namespace

LogDirectory ParseLogDirectory(std::span<const std::uint8_t, kLogDirectoryReplySize> reply)
{
    // Byte 0 is the log count and bytes 2 and 3 the block count, high byte first: 0x01, 0x2C gives
    // 300. More than 7936 is cut to 7936.
    const int blocks = reply[2] * 256 + reply[3];
    return {reply[0], std::min(blocks, kMaxLogBlocks)};
}

std::string LogStatusText(const LogDirectory& directory)
{
    return std::to_string(directory.blocks) + " frames, " + std::to_string(directory.logs)
        + " logs";
}

std::vector<LogRun> SplitLogs(std::span<const std::uint8_t> memory)
{
    const int blocks = static_cast<int>(memory.size() / kLogBlockBytes);
    std::vector<LogRun> runs;
    const auto sequence = [&memory](int block) {
        return memory[static_cast<std::size_t>(block) * kLogBlockBytes + kSequenceByte];
    };
    for (int b = 0; b < blocks; ++b) {
        // The sequence sits at byte 4 of each block, and the cast makes it wrap, so 255 then 0
        // still continues a run. A repeated or skipped number starts a new run.
        const bool follows = b > 0 && sequence(b) == static_cast<std::uint8_t>(sequence(b - 1) + 1);
        if (follows)
            ++runs.back().blocks;
        else
            runs.push_back({b, 1});
    }
    return runs;
}

std::string LogBaseName(int day, std::string_view shortMonth, int year)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", day);
    std::string base = "GLCG_Log ";
    base += digits;
    base += shortMonth;
    std::snprintf(digits, sizeof digits, "%04d", year);
    return base + digits + "  ";
}

int NextFreeLogNumber(const std::filesystem::path& folder, const std::string& base, int from)
{
    for (int n = from;; ++n) {
        std::error_code error;
        const auto name = folder / (base + std::to_string(n) + ".dat");
        // A dangling symbolic link counts as taken, and the error_code overload keeps a failed
        // status check from throwing.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error)))
            return n;
    }
}

std::vector<std::uint8_t> LogFileBytes(std::span<const std::uint8_t> header,
    std::span<const std::uint8_t> calibration, std::span<const std::uint8_t> memory,
    const LogRun& run)
{
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), calibration.begin(), calibration.end());
    for (int b = run.firstBlock; b < run.firstBlock + run.blocks; ++b) {
        const auto block
            = memory.subspan(static_cast<std::size_t>(b) * kLogBlockBytes, kRecordBytes);
        const std::size_t at = bytes.size();
        bytes.insert(bytes.end(), block.begin(), block.end());
        // at marks this record's first byte in the output, after the header, the calibration and
        // the earlier 128-byte records.
        bytes[at] = 0;
    }
    return bytes;
}

} // namespace th
