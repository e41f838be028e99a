// Feeds arbitrary bytes to the log directory parse and, as the logger's memory, to the download
// split and save; every log saved must load back as the blocks it came from. The first byte
// picks a complete or stopped download and whether a calibration block was read, the next ten
// are the directory reply, the rest the memory.
#include "link/log_directory.h"
#include "logfile/downloaded_logs.h"
#include "logfile/log_format.h"
#include "logfile/log_loader.h"
#include "scratch_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The saved log number n (1-based) holds the run's blocks, each block's first record with
// byte 0 cleared.
void CheckSavedLog(const std::filesystem::path& path, std::span<const std::uint8_t> memory,
    const th::LogRun& run, bool withCalibration)
{
    static std::vector<std::uint8_t> store(th::kLogStoreBytes);
    th::LogHeader header = th::LogHeader::Initial();
    const th::LoadResult loaded = th::LoadLogFile(path, header, store);
    if (!loaded.StatusText().empty() || loaded.calibrationComplete != withCalibration
        || loaded.recordCount != static_cast<std::size_t>(run.blocks))
        __builtin_trap();
    for (int b = 0; b < run.blocks; ++b) {
        const auto* block = memory.data() + static_cast<std::size_t>(run.firstBlock + b) * 256;
        const auto* record = store.data() + static_cast<std::size_t>(b) * th::kLogRecordSize;
        if (record[0] != 0 || !std::equal(block + 1, block + th::kLogRecordSize, record + 1))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 + th::kLogDirectoryReplySize)
        return 0;
    const bool complete = (data[0] & 1) != 0;
    const bool withCalibration = (data[0] & 2) != 0;
    const std::span<const std::uint8_t, th::kLogDirectoryReplySize> reply(
        data + 1, th::kLogDirectoryReplySize);
    const th::LogDirectory directory = th::ParseLogDirectory(reply);
    if (directory.blocks < 0 || directory.blocks > th::kMaxLogBlocks || directory.logs < 0)
        __builtin_trap();
    (void)th::LogStatusText(directory);

    const std::span memory(data + 1 + th::kLogDirectoryReplySize,
        std::min(size - 1 - th::kLogDirectoryReplySize,
            static_cast<std::size_t>(th::kMaxLogBlocks) * th::kLogBlockBytes));
    th::fuzz::ClearScratch();
    th::LogHeader header;
    th::ComposeDownloadHeader(header, "fuzz", withCalibration, {}, 40000);
    std::vector<std::uint8_t> calibration(withCalibration ? th::kCalBlockSize : 0, 0x5A);
    const std::string base = "GLCG_Log 01Jan2026  ";
    const th::DownloadSaveReport report = th::SaveDownloadedLogs(
        th::fuzz::ScratchFolder(), base, {header.Bytes(), calibration, memory, complete});
    if (!report.failures.empty() || report.dumpWritten != complete)
        __builtin_trap();

    // The runs cover the whole blocks once, in order; a stopped download leaves out the last.
    std::vector<th::LogRun> runs = th::SplitLogs(memory);
    int next = 0;
    for (const th::LogRun& run : runs) {
        if (run.firstBlock != next || run.blocks <= 0)
            __builtin_trap();
        next += run.blocks;
    }
    if (static_cast<std::size_t>(next) != memory.size() / th::kLogBlockBytes)
        __builtin_trap();
    if (!complete && !runs.empty())
        runs.pop_back();
    if (report.saved.size() != runs.size())
        __builtin_trap();
    for (std::size_t i = 0; i < runs.size(); ++i)
        CheckSavedLog(
            th::fuzz::ScratchFolder() / report.saved[i], memory, runs[i], withCalibration);
    (void)th::DownloadProblemText(report, complete);
    return 0;
}
