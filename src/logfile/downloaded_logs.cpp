/*
 * Turns a download's bytes into files and texts. SaveDownload runs SaveDownloadedLogs and then
 * keeps a stopped download's part. SaveDownloadedLogs writes the dump, counts unmarked blocks,
 * splits the memory into runs and saves each run through SaveOneLog. One DownloadSaveReport
 * gathers the names, counts and failures along the way. The remaining functions build the day's
 * base name and the texts the user sees.
 */
#include "logfile/downloaded_logs.h"

#include "base/atomic_file.h"
#include "link/log_directory.h"
#include "logfile/header_compose.h"

#include <ctime>
#include <system_error>

namespace th {

namespace {

constexpr std::uint8_t kBlockMarker = 'K';

int CountBlocksWithoutMarker(std::span<const std::uint8_t> memory)
{
    int count = 0;
    // Block 0 is not looked at.
    for (std::size_t at = kLogBlockBytes; at < memory.size(); at += kLogBlockBytes)
        count += memory[at] != kBlockMarker ? 1 : 0;
    return count;
}

std::filesystem::path LogPath(const std::filesystem::path& folder, const std::string& base, int n)
{
    return folder / (base + std::to_string(n) + ".dat");
}

// Writes one log under the first free number from n on; returns the number after the one used.
int SaveOneLog(const std::filesystem::path& folder, const std::string& base, int n,
    std::span<const std::uint8_t> bytes, DownloadSaveReport& report)
{
    for (;;) {
        // A number found free can still be taken before the write; NoReplace then fails with
        // file_exists, and the loop tries the next number.
        n = NextFreeLogNumber(folder, base, n);
        const auto target = LogPath(folder, base, n);
        const WriteResult written = WriteFileAtomically(target, {bytes}, WriteMode::NoReplace);
        if (written.ok) {
            report.saved.push_back(target.filename().string());
            return n + 1;
        }
        if (written.error != std::errc::file_exists) {
            // Any other failure is reported, and the number still advances, so later logs are not
            // written over this slot.
            report.failures.push_back(written);
            return n + 1;
        }
        ++n; // it appeared since the look
    }
}

} // namespace

DownloadSaveReport SaveDownload(const DownloadToSave& download)
{
    DownloadSaveReport report = SaveDownloadedLogs(download.folder, download.base,
        {download.header, download.calibration, download.memory, download.complete});
    const PartialKept kept
        = KeepPartialDownload(download.partial, download.memory, download.complete);
    if (kept.failure)
        report.failures.push_back(*kept.failure);
    if (kept.bytes > 0)
        report.partialKept
            = PartialKeptText(kept.bytes, LogMemoryBytes(download.partial.directory));
    return report;
}

DownloadSaveReport SaveDownloadedLogs(
    const std::filesystem::path& folder, const std::string& base, const DownloadedLogs& logs)
{
    DownloadSaveReport report;
    // Only whole blocks count: bytes worth 2.5 blocks leave 2 blocks, and the trailing half block
    // is dropped everywhere below.
    const std::size_t whole = logs.memory.size() / kLogBlockBytes * kLogBlockBytes;
    const auto memory = logs.memory.first(whole);
    if (logs.complete) {
        // Written in the default mode, so an earlier dump is replaced, unlike the numbered logs.
        const WriteResult dump = WriteFileAtomically(folder / kLogDumpName, {memory});
        report.dumpWritten = dump.ok;
        if (!dump.ok)
            report.failures.push_back(dump);
    }
    report.blocksWithoutMarker = CountBlocksWithoutMarker(memory);
    std::vector<LogRun> runs = SplitLogs(memory);
    if (!logs.complete && !runs.empty())
        runs.pop_back();
    // Numbering restarts at 1 on each call; files already present are stepped over by SaveOneLog.
    int n = 1;
    for (const LogRun& run : runs)
        n = SaveOneLog(
            folder, base, n, LogFileBytes(logs.header, logs.calibration, memory, run), report);
    return report;
}

void ComposeDownloadHeader(LogHeader& header, std::string_view comment, bool calibrationIncluded,
    const AnalogConfig& analog, std::uint16_t loggerSerial)
{
    header.Clear();
    ComposeHeader(
        header, comment, CommentRule::KeepWhenEmpty, calibrationIncluded, analog, loggerSerial);
}

std::string TodayLogBaseName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char month[32] = {};
    // strftime returns 0 when the name does not fit, and the month then stays empty.
    if (std::strftime(month, sizeof month, "%b", &local) == 0)
        month[0] = '\0';
    // tm_year counts from 1900: a tm_year of 125 gives 2025.
    return LogBaseName(local.tm_mday, month, local.tm_year + 1900);
}

std::string DownloadProblemText(const DownloadSaveReport& report, bool complete)
{
    std::string text;
    if (!complete)
        text = "The download was incomplete: " + std::to_string(report.saved.size())
            + " whole logs were saved; the rest did not come.";
    if (!report.failures.empty()) {
        if (!text.empty())
            text += '\n';
        text += report.failures.front().Message();
        if (report.failures.size() > 1)
            text += " (" + std::to_string(report.failures.size() - 1) + " more files failed)";
    }
    return text;
}

std::filesystem::path WholeFolderPath(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(folder, error);
    // When the absolute path cannot be formed, the given path is normalized as it stands.
    return (error ? folder : whole).lexically_normal();
}

// Names the folder in full: a console started from a desktop menu saves where its user never
// chose.
std::string DownloadSavedText(const DownloadSaveReport& report, const std::filesystem::path& folder)
{
    const std::size_t count = report.saved.size();
    const std::string logs = count == 1 ? " log" : " logs";
    std::string text
        = "Saved " + std::to_string(count) + logs + " in " + WholeFolderPath(folder).string();
    if (!report.partialKept.empty())
        text += "; " + report.partialKept;
    return text;
}

} // namespace th
