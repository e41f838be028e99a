/*
 * Tests the log-directory helpers. It parses a directory reply into counts and status text, and
 * cuts log memory into runs wherever the block sequence numbers break. It also picks a log file
 * number that no existing file already uses, and assembles a log file from a header, an optional
 * calibration image and chosen memory blocks.
 */
#include "link/log_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace th {
namespace {

TEST(LogDirectory, CountsAndStatusText)
{
    struct Case {
        std::array<std::uint8_t, 10> reply;
        const char* text;
    };
    const Case cases[] = {
        {{3, 0, 0x01, 0x2C}, "300 frames, 3 logs"},
        {{9, 7, 0x20, 0x00, 1, 1, 1, 1, 1, 1}, "7936 frames, 9 logs"},
        {{}, "0 frames, 0 logs"},
    };
    // The all-zero reply checks that an empty directory reads as zero frames and zero logs rather
    // than failing.
    for (const Case& c : cases)
        EXPECT_EQ(LogStatusText(ParseLogDirectory(c.reply)), c.text);
}

TEST(LogDirectory, LogsAreCutAtSequenceBreaks)
{
    struct Case {
        std::vector<std::uint8_t> sequence;
        std::vector<LogRun> runs;
    };
    // Runs read as first block and block count. Sequence 17, 18, 19 then 40, 41 gives {0,3},{3,2}.
    // Going from 255 to 0 continues one run, and a repeated 7 starts a new one.
    const std::vector<Case> cases = {
        {{17, 18, 19, 40, 41}, {{0, 3}, {3, 2}}},
        {{254, 255, 0, 1}, {{0, 4}}},
        {{5}, {{0, 1}}},
        {{7, 7, 8}, {{0, 1}, {1, 2}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Every byte starts as 'K' and only offset 4 of each block carries the sequence number, so
        // the runs can depend on that byte alone.
        std::vector<std::uint8_t> memory(c.sequence.size() * kLogBlockBytes, 'K');
        for (std::size_t b = 0; b < c.sequence.size(); ++b)
            memory[b * kLogBlockBytes + 4] = c.sequence[b];
        EXPECT_EQ(SplitLogs(memory), c.runs);
    }
}

TEST(LogDirectory, FileNamesNeverReplaceAnExistingLog)
{
    const std::string base = LogBaseName(8, "Dec", 2017);
    EXPECT_EQ(base, "GLCG_Log 08Dec2017  ");
    const auto folder = std::filesystem::temp_directory_path()
        / ("th_log_names_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    for (int n : {1, 2, 4})
        std::ofstream(folder / (base + std::to_string(n) + ".dat")) << "kept";
    // Files 1, 2 and 4 exist, so the lowest free number is 3. Given 4 as the third argument, the
    // answer is 5, since 4 is taken.
    EXPECT_EQ(NextFreeLogNumber(folder, base), 3);
    EXPECT_EQ(NextFreeLogNumber(folder, base, 4), 5);
    std::filesystem::remove_all(folder);
}

TEST(LogDirectory, FileBytesWithAndWithoutCalibration)
{
    std::vector<std::uint8_t> memory(3 * kLogBlockBytes);
    // The pattern runs from 1 to 251 and never yields 0, so a 0 in a copied block's first byte can
    // only come from LogFileBytes.
    for (std::size_t i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<std::uint8_t>(i % 251 + 1);
    const std::vector<std::uint8_t> header(1024, 0xAB);
    const std::vector<std::uint8_t> calibration(8192, 0xCD);
    for (const bool withCal : {false, true}) {
        const auto bytes = LogFileBytes(header,
            withCal ? std::span<const std::uint8_t>(calibration) : std::span<const std::uint8_t>(),
            memory, {1, 2});
        const std::size_t records = withCal ? 1024 + 8192 : 1024;
        ASSERT_EQ(bytes.size(), records + 2 * 128);
        for (std::size_t r = 0; r < 2; ++r) {
            const std::size_t from = (1 + r) * kLogBlockBytes;
            EXPECT_EQ(bytes[records + r * 128], 0);
            EXPECT_TRUE(
                std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(records + r * 128 + 1),
                    bytes.begin() + static_cast<std::ptrdiff_t>(records + (r + 1) * 128),
                    memory.begin() + static_cast<std::ptrdiff_t>(from + 1)));
        }
    }
}

} // namespace
} // namespace th
