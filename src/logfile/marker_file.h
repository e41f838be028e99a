#pragma once

#include "base/atomic_file.h"
#include "base/write_result.h"
#include "record/event_marker.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace th {

// A log's markers live beside it, never inside it: run.dat has run.markers. One marker a line,
// "record<TAB>seconds<TAB>kind<TAB>text", record and seconds first so any tool can read them.
inline constexpr std::string_view kMarkerFileExtension = ".markers";
// A marker file larger than this is read only this far (its rest counts as skipped).
inline constexpr std::size_t kMarkerFileReadLimit = 1 << 20;
inline constexpr std::size_t kMarkersReadMax = 10000;

[[nodiscard]] std::filesystem::path MarkerFilePath(const std::filesystem::path& log);

[[nodiscard]] std::string MarkerFileText(std::span<const EventMarker> markers);

struct MarkerFileRead {
    std::vector<EventMarker> markers;
    std::size_t skipped = 0; // lines that were not markers of this log
    bool present = false; // a marker file was there
    std::string error; // it was there but could not be read
};

// The markers of a text, for a log of recordCount records: a line that is not a marker, or
// names a record the log does not have, is skipped and counted. Blank lines and lines starting
// with '#' are neither.
[[nodiscard]] MarkerFileRead ParseMarkerText(std::string_view text, std::uint32_t recordCount);
// The marker file beside log, when there is one.
[[nodiscard]] MarkerFileRead ReadMarkerFile(
    const std::filesystem::path& log, std::uint32_t recordCount);

// After the log was written: its markers go beside it through the atomic writer; a log without
// markers has none, and a marker file left there by an earlier log of that name is removed.
[[nodiscard]] WriteResult KeepMarkerFile(const std::filesystem::path& log,
    std::span<const EventMarker> markers, WriteMode mode = WriteMode::Replace);

// The marker file of log `from` (when it has one) as the marker file of log `to`; a marker
// file already beside `to` is removed when `from` has none.
[[nodiscard]] WriteResult CopyMarkerFile(
    const std::filesystem::path& from, const std::filesystem::path& to);

// "3 lines of run.markers were not markers of this log and were skipped."
[[nodiscard]] std::string SkippedMarkersText(
    const MarkerFileRead& read, const std::filesystem::path& log);

} // namespace th
