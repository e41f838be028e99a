#pragma once

#include "base/file_writes.h"
#include "base/write_result.h"
#include "logfile/calibration_reader.h"
#include "logfile/log_file_state.h"
#include "logfile/save_range.h"
#include "logfile/text_export.h"
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace th {

// What a save needs besides the log file state.
struct SaveSources {
    std::span<const std::uint8_t> store; // the frame store
    std::size_t frameCount = 0;
    const Settings& settings; // analog configuration for the header, conversions for the text
    std::uint16_t connectedSerial = 0; // 0 until a logger has been connected
    CalibrationReader readCalibration; // empty: no logger
};

// The file dialog's part is done; writes the chosen type. Log types read the calibration,
// compose the header on the header buffer with the current comment (an empty one keeps the
// comment bytes) and write header, block when read, and the range's records. On success the
// current log name becomes the file's name; the caller then sets the status state to "file".
// The text types write the export of the range (with the "Event" column when events are given)
// and change no state. A failed write leaves the header buffer and the names as they were.
[[nodiscard]] WriteResult SaveLog(const std::filesystem::path& target, SaveFileType type,
    FrameRange range, float timeZeroOffset, LogFileState& state, const SaveSources& sources,
    ExportEvents events = std::nullopt);

// A save made ready on the window's thread, to be written elsewhere: the work owns a copy of
// what it writes. A log type's composed header and name become the state's once it is written.
struct PreparedSave {
    FileWriter::Work work;
    bool logType = false;
    LogHeader header;
    std::string logName; // without directory
};

// SaveLog's steps before the write, leaving the state as it was.
[[nodiscard]] PreparedSave PrepareSave(const std::filesystem::path& target, SaveFileType type,
    FrameRange range, float timeZeroOffset, const LogFileState& state, const SaveSources& sources,
    ExportEvents events = std::nullopt);
// SaveSnapshot's.
[[nodiscard]] PreparedSave PrepareSnapshot(const std::filesystem::path& target,
    std::size_t reviewPosition, const LogFileState& state, const SaveSources& sources);
// After the write: a log written takes the state's header and name; a failure changes nothing.
void AdoptSave(const PreparedSave& save, const WriteResult& result, LogFileState& state);

// The frames a snapshot holds: from the review position, at most 400, inside the store.
[[nodiscard]] FrameRange SnapshotRange(std::size_t frameCount, std::size_t reviewPosition);

// Save Snapshot after its dialog and the comment window: a log of the snapshot range, never
// with a calibration block (the logger is not read).
[[nodiscard]] WriteResult SaveSnapshot(const std::filesystem::path& target,
    std::size_t reviewPosition, LogFileState& state, const SaveSources& sources);

} // namespace th
