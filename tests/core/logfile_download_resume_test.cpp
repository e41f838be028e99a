// A download that stops keeps its whole chunks beside the logger's serial number and directory;
// the next one from the same logger and directory goes on from there and writes the same bytes
// as one that never stopped. Against the simulated logger on virtual time.
#include "logfile/partial_download.h"

#include "link/wire_time.h"

#include "file_bytes.h"
#include "onboard_logs_rig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using onboardtest::LogsRig;
using onboardtest::TempFolder;

// Length of one chunk asked of the logger.
constexpr std::uint32_t kChunk = 16384;
const std::vector<int> kThreeLogs{100, 120, 80}; // 76800 bytes: chunks of 16384 and one of 11264

using Folder = std::map<std::string, std::vector<std::uint8_t>>;

// Maps each file name in the folder to its bytes, so comparing two folders compares names and
// contents together.
Folder FilesIn(const fs::path& folder)
{
    Folder files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadAll(entry.path());
    return files;
}

// What one download that never stopped writes.
Folder UninterruptedFiles(const std::vector<int>& onboard, std::uint16_t serial = 40000)
{
    // A rig with no kept part, run until the download is over.
    LogsRig rig(onboard, serial);
    rig.logs.btnDownloadLogsClick();
    rig.runOut();
    return FilesIn(rig.folder.path);
}

// Ticks until the logger has been asked for n chunks.
void TicksUntilChunkAsked(LogsRig& rig, std::size_t n)
{
    // Bounded at 4000 ticks so a download that stalls fails the checks instead of hanging the
    // test.
    for (int i = 0; i < 4000 && rig.logger.counters().logReadLengths.size() < n; ++i)
        rig.tick();
}

enum class Stop { LinkLost, Review };

// Stops a download when the third chunk is asked for: two whole chunks came.
void StopDuringTheThirdChunk(LogsRig& rig, Stop how)
{
    // One tick past the third request, that chunk is under way but not whole; review stops at once
    // through the hook, otherwise the logger's output is discarded from now on and the rig runs
    // out as when the link is lost.
    rig.logs.btnDownloadLogsClick();
    TicksUntilChunkAsked(rig, 3);
    rig.tick();
    if (how == Stop::Review) {
        rig.hooks.onReview();
        return;
    }
    rig.logger.discardOutput(rig.clock.nowMs());
    rig.runOut();
}

TEST(DownloadResume, AStoppedDownloadGoesOnAtTheFirstMissingChunkAndWritesTheSameBytes)
{
    // The folder one download writes when it runs to the end, the reference for both stops.
    const Folder uninterrupted = UninterruptedFiles(kThreeLogs);
    for (const Stop how : {Stop::LinkLost, Stop::Review}) {
        SCOPED_TRACE(how == Stop::Review ? "review" : "link lost");
        TempFolder data;
        const fs::path partial = data.path / kPartialDownloadName;
        {
            // The stopped rig is destroyed at the end of this block, before the kept part is read.
            LogsRig stopped(kThreeLogs, 40000, partial);
            StopDuringTheThirdChunk(stopped, how);
            EXPECT_FALSE(fs::exists(stopped.folder.path / "TempLogFileDump.bin"));
        }
        const PartialDownloadRead kept = ReadPartialDownload(partial);
        ASSERT_TRUE(kept.kept) << kept.problem;
        EXPECT_EQ(kept.kept->serial, 40000);
        EXPECT_EQ(kept.kept->directory, (LogDirectory{3, 300}));
        // Worked: two whole chunks of 16384 are 32768 bytes; the unfinished third is not kept.
        EXPECT_EQ(kept.kept->memory.size(), 2 * kChunk) << "whole chunks only";

        LogsRig resumed(kThreeLogs, 40000, partial);
        resumed.logs.btnDownloadLogsClick();
        // Virtual time at the click, to bound how long the resumed download takes.
        const std::uint32_t chunksFrom = resumed.clock.nowMs();
        resumed.runOut();
        // Only chunks three to five are asked, since 76800 = 4 × 16384 + 11264.
        EXPECT_EQ(resumed.logger.counters().logReadLengths,
            (std::vector<std::uint32_t>{kChunk, kChunk, 11264}))
            << "only the chunks that had not come";
        // The identify, serial number and directory go first; the rest is the chunks' wire
        // time and a tick's delay for each.
        EXPECT_LE(resumed.clock.nowMs() - chunksFrom, WireTimeMs(2 * kChunk + 11264) + 2000);
        // 32768 of 76800 is 42.67 %, shown as 42.
        EXPECT_EQ(resumed.view.notes,
            std::vector<std::string>{
                "Resuming at 42 % (32768 of 76800 bytes kept from an earlier download)"});
        EXPECT_EQ(FilesIn(resumed.folder.path), uninterrupted);
        EXPECT_FALSE(fs::exists(partial)) << "a complete download leaves no kept part";
        EXPECT_TRUE(resumed.shell.messages.empty());
    }
}

TEST(DownloadResume, AnotherLoggerOrAChangedDirectoryStartsAgainAndSaysWhy)
{
    // Each row stops a download from the usual logger, then starts one whose directory or serial
    // number differs; the kept part must be dropped with the row's note.
    struct Row {
        const char* name;
        std::vector<int> onboard;
        std::uint16_t serial;
        std::string note;
    };
    const std::vector<Row> rows{
        {"changed directory", {100, 120, 81}, 40000,
            "Downloading from the start: the logger's directory changed since (it read \"300 "
            "frames, 3 logs\", now \"301 frames, 3 logs\")"},
        {"another logger", kThreeLogs, 40001,
            "Downloading from the start: the kept part came from the logger with serial number "
            "40000, this one has 40001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder data;
        const fs::path partial = data.path / kPartialDownloadName;
        {
            LogsRig stopped(kThreeLogs, 40000, partial);
            StopDuringTheThirdChunk(stopped, Stop::LinkLost);
        }
        ASSERT_TRUE(fs::exists(partial));
        LogsRig other(row.onboard, row.serial, partial);
        other.logs.btnDownloadLogsClick();
        other.runOut();
        EXPECT_EQ(other.view.notes, std::vector<std::string>{row.note});
        // Both start again, asking for all five chunks.
        EXPECT_EQ(other.logger.counters().logReadLengths.size(), 5u) << "every chunk again";
        EXPECT_EQ(FilesIn(other.folder.path), UninterruptedFiles(row.onboard, row.serial));
        EXPECT_FALSE(fs::exists(partial));
    }
}

// Kept parts that no download of this logger could have left: each is dropped with a message,
// and the download starts at 0 and writes what one that never stopped writes.
TEST(DownloadResume, AKeptPartThatDoesNotFitIsNeverTrusted)
{
    // Builds a kept part: a fixed 14-byte start, then blocks and length as 32-bit little-endian
    // words, then length bytes of 'K'.
    const auto sound = [](std::uint32_t length, std::uint32_t blocks = 300) {
        std::vector<std::uint8_t> bytes{'T', 'H', 'P', 'D', 0, 0, 0, 1, 0x40, 0x9C, 3, 0, 0, 0};
        for (const std::uint32_t word : {blocks, length})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        bytes.resize(bytes.size() + length, 'K');
        return bytes;
    };
    // Drops the last n bytes.
    const auto cut = [](std::vector<std::uint8_t> bytes, std::size_t n) {
        bytes.resize(bytes.size() - n);
        return bytes;
    };
    const std::string notUsed = "The kept part of an earlier download is not used: ";
    const std::string startAgain = "Downloading from the start: the kept part (";
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string note;
    };
    // A full-sized kept part with one byte of its leading tag changed.
    std::vector<std::uint8_t> foreign = sound(kChunk);
    foreign[3] = 'X';
    // Bytes 18 to 21 are the length word: 14 fixed bytes come first, then the 4-byte block count.
    std::vector<std::uint8_t> huge = sound(0);
    huge[18] = huge[19] = huge[20] = huge[21] = 0xFF; // claims 4 GB
    // Worked sizes: "short head" is 22 bytes less 3, the 19 in its note; "off a chunk" keeps 16128
    // bytes, not a whole number of chunks; keeping all 76800 bytes or none is refused too.
    const std::vector<Row> rows{
        {"empty", {}, notUsed + "its size (0 bytes) is wrong"},
        {"short head", cut(sound(0), 3), notUsed + "its size (19 bytes) is wrong"},
        {"not one", foreign, notUsed + "it is not one"},
        {"memory cut", cut(sound(kChunk), 1), notUsed + "its sizes do not agree"},
        {"length past the file", huge, notUsed + "its sizes do not agree"},
        {"off a chunk", sound(kChunk - 256),
            startAgain + "16128 bytes) does not fit the directory's 76800 bytes"},
        {"the whole memory", sound(76800),
            startAgain + "76800 bytes) does not fit the directory's 76800 bytes"},
        {"nothing kept", sound(0),
            startAgain + "0 bytes) does not fit the directory's 76800 bytes"},
    };
    // Every row must end as an uninterrupted download: five chunks asked, the same files, the kept
    // part removed.
    const Folder uninterrupted = UninterruptedFiles(kThreeLogs);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder data;
        const fs::path partial = data.path / kPartialDownloadName;
        filetest::WriteAll(partial, row.bytes);
        LogsRig rig(kThreeLogs, 40000, partial);
        rig.logs.btnDownloadLogsClick();
        rig.runOut();
        EXPECT_EQ(rig.view.notes, std::vector<std::string>{row.note});
        EXPECT_EQ(rig.logger.counters().logReadLengths.size(), 5u);
        EXPECT_EQ(FilesIn(rig.folder.path), uninterrupted);
        EXPECT_FALSE(fs::exists(partial));
    }
}

TEST(DownloadResume, AStopBeforeAnyWholeChunkLeavesTheKeptPartAlone)
{
    TempFolder data;
    const fs::path partial = data.path / kPartialDownloadName;
    {
        LogsRig stopped(kThreeLogs, 40000, partial);
        // The first stop keeps two whole chunks.
        StopDuringTheThirdChunk(stopped, Stop::LinkLost);
    }
    const std::vector<std::uint8_t> kept = ReadAll(partial);
    {
        // The resumed download is cut again before its first chunk is whole.
        LogsRig again(kThreeLogs, 40000, partial);
        // The second attempt is stopped as soon as its first chunk is asked, before any new chunk
        // is whole.
        again.logs.btnDownloadLogsClick();
        TicksUntilChunkAsked(again, 1);
        again.hooks.onReview();
    }
    // An attempt that added no whole chunk leaves the kept file as it was, byte for byte.
    EXPECT_EQ(ReadAll(partial), kept);
    LogsRig resumed(kThreeLogs, 40000, partial);
    resumed.logs.btnDownloadLogsClick();
    resumed.runOut();
    // The last attempt still starts after the two kept chunks, asking three.
    EXPECT_EQ(resumed.logger.counters().logReadLengths.size(), 3u);
    EXPECT_EQ(FilesIn(resumed.folder.path), UninterruptedFiles(kThreeLogs));
}

// An erased memory can fill up to the same directory with other logs.
TEST(DownloadResume, AResetDropsTheKeptPart)
{
    TempFolder data;
    const fs::path partial = data.path / kPartialDownloadName;
    // Stopped by review, so the kept part remains while the same rig goes on.
    LogsRig rig(kThreeLogs, 40000, partial);
    StopDuringTheThirdChunk(rig, Stop::Review);
    ASSERT_TRUE(fs::exists(partial));
    // The reset asks one question; the second runOut finishes it, after which the directory is
    // empty and the kept part is gone.
    rig.logs.btnResetLogsClick();
    rig.runOut();
    ASSERT_EQ(rig.view.questions, 1);
    rig.runOut();
    EXPECT_EQ(rig.logs.directory().blocks, 0);
    EXPECT_FALSE(fs::exists(partial));
}

TEST(DownloadResume, TheSavedLineSaysWhatIsKept)
{
    TempFolder data;
    LogsRig rig(kThreeLogs, 40000, data.path / kPartialDownloadName);
    StopDuringTheThirdChunk(rig, Stop::Review);
    // The report states the kept bytes and the percentage, and the saved text carries it after a
    // semicolon.
    EXPECT_EQ(rig.logs.lastReport().partialKept,
        "32768 of 76800 bytes are kept: the next download from this logger goes on from 42 %");
    EXPECT_NE(DownloadSavedText(rig.logs.lastReport(), rig.folder.path)
                  .find("; 32768 of 76800 bytes are kept"),
        std::string::npos);
}

} // namespace
} // namespace th
