#pragma once

#include "base/write_result.h"
#include "logfile/log_header.h"
#include "logfile/partial_download.h"
#include "settings/analog_config.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace th {

inline constexpr std::string_view kLogDumpName = "TempLogFileDump.bin";

// What a download brought: the header composed for it, the calibration block when one was
// read (empty otherwise), and the log memory's bytes as far as they came.
struct DownloadedLogs {
    std::span<const std::uint8_t> header;
    std::span<const std::uint8_t> calibration;
    std::span<const std::uint8_t> memory;
    bool complete = false; // every chunk came
};

struct DownloadSaveReport {
    std::vector<std::string> saved; // file names, in order
    int blocksWithoutMarker = 0; // blocks after the first that do not start with 'K'
    bool dumpWritten = false;
    std::vector<WriteResult> failures;
    // What a download that stopped kept for the next one, for the user; empty when nothing.
    std::string partialKept = {};
};

// Writes what a download brought into the folder. A complete download first replaces the dump
// file with the whole memory. The memory is cut into logs at every sequence break; after an
// incomplete download the last log is left out, since its end may lie in the blocks that did
// not come. Each log gets the next number (base + n + ".dat") whose file does not exist, and
// is written without ever replacing a file: one that appears meanwhile makes it take the next
// number. A file that cannot be written is reported and leaves nothing behind.
[[nodiscard]] DownloadSaveReport SaveDownloadedLogs(
    const std::filesystem::path& folder, const std::string& base, const DownloadedLogs& logs);

// A download's bytes apart from the job that brought them, so they can be written while the
// window goes on: the console writes them on a thread of their own, since every file and the
// folder are flushed to the disk, which takes long on USB media.
struct DownloadToSave {
    std::filesystem::path folder;
    std::string base;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> calibration;
    std::vector<std::uint8_t> memory;
    bool complete = false;
    PartialKeep partial = {}; // where and what a download that stopped keeps for the next
};

// SaveDownloadedLogs over those bytes, then the kept part (KeepPartialDownload). Touches
// nothing but the download, the folder and the kept part's file.
[[nodiscard]] DownloadSaveReport SaveDownload(const DownloadToSave& download);

// The header of downloaded logs: all zeros, then the comment's first 64 characters when it is
// not empty, the calibration flag, the analog configuration and the logger's serial number.
void ComposeDownloadHeader(LogHeader& header, std::string_view comment, bool calibrationIncluded,
    const AnalogConfig& analog, std::uint16_t loggerSerial);

// "GLCG_Log " with today's date: two-digit day, the locale's short month name, the year and
// two spaces.
[[nodiscard]] std::string TodayLogBaseName();

// For the user: what a download that stopped early saved, or the first file that could not be
// written. Empty when there is nothing to tell.
[[nodiscard]] std::string DownloadProblemText(const DownloadSaveReport& report, bool complete);

// The folder from the root, without "." or ".." steps.
[[nodiscard]] std::filesystem::path WholeFolderPath(const std::filesystem::path& folder);

// For the status line after a download: how many logs were saved, and the folder in full.
[[nodiscard]] std::string DownloadSavedText(
    const DownloadSaveReport& report, const std::filesystem::path& folder);

} // namespace th
