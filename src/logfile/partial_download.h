#pragma once

#include "base/write_result.h"
#include "link/download_resume.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace th {

// The file a stopped download's bytes are kept in, in the application's data folder.
inline constexpr std::string_view kPartialDownloadName = "download-partial.bin";

// A kept part as read back: the part when the file holds a sound one; problem says why a file
// that was there is not used (it is removed then: it would never fit). Neither when there is
// no file.
struct PartialDownloadRead {
    std::optional<DownloadResume> kept;
    std::string problem;
};

// Reads the kept part. Every size in the file is checked against the file's own size and the
// largest memory before anything is taken from it.
[[nodiscard]] PartialDownloadRead ReadPartialDownload(const std::filesystem::path& file);

// Keeps the memory's first bytes (whole chunks) with the logger's serial number and directory,
// through the one crash-safe writer.
[[nodiscard]] WriteResult WritePartialDownload(const std::filesystem::path& file,
    std::uint16_t serial, const LogDirectory& directory, std::span<const std::uint8_t> memory);

// Removes the kept part, if there is one.
void DropPartialDownload(const std::filesystem::path& file);

// What a download that ended leaves for the next one: nothing after a complete download, the
// whole chunks it brought after one that stopped, and nothing of a kept part it could not use.
struct PartialKeep {
    std::filesystem::path file; // empty: downloads are not resumed
    std::uint16_t serial = 0;
    LogDirectory directory;
    bool dropUnused = false; // a kept part was there and did not fit
};

// The bytes kept (0 when none) and a failure to keep them.
struct PartialKept {
    std::size_t bytes = 0;
    std::optional<WriteResult> failure;
};

[[nodiscard]] PartialKept KeepPartialDownload(
    const PartialKeep& keep, std::span<const std::uint8_t> memory, bool complete);

// "Resuming at 50 % (1015808 of 2031616 bytes kept from an earlier download)".
[[nodiscard]] std::string ResumingText(std::size_t from, std::size_t total);
// "1015808 of 2031616 bytes are kept: the next download from this logger goes on from 50 %".
[[nodiscard]] std::string PartialKeptText(std::size_t kept, std::size_t total);
// "Downloading from the start: " and the reason.
[[nodiscard]] std::string StartAgainText(std::string_view why);

} // namespace th
