#pragma once

#include "base/write_result.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace th {

class EventMarkers;
class FrameStore;
class Link;
class LogCommands;
class Recorder;
struct CalibrationState;
struct Settings;

inline constexpr std::size_t kRecoveryFilesKept = 10;
inline constexpr std::string_view kRecoveryNoticeFile = "last-recording.txt";
inline constexpr std::string_view kRecoveryTitle = "Recording kept";

// At exit, a log that is recorded (or still recording) and not saved is written into the
// recovery folder exactly as quick save would write it, with the calibration block held in
// memory: the port is never read and nothing asks the user. The folder keeps the ten newest
// such files; the next start is told once where the last one went.
class ExitRecovery {
public:
    struct Parts {
        const FrameStore& store;
        const Recorder& recorder;
        const Settings& settings;
        const CalibrationState& calibration;
        const Link& link;
        LogCommands& logCommands;
        const EventMarkers& markers;
    };

    explicit ExitRecovery(const Parts& parts)
        : parts_(parts)
    {
    }

    // Where the files go; none set: nothing is written.
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

    // Writes the log when there is one to keep; the outcome stays for the caller to report.
    void Save(std::chrono::system_clock::time_point now);
    // The log as the exit keeps it, written to path (never over a file there), its markers
    // beside it: for a recorder that has no folder of its own to keep it in.
    [[nodiscard]] WriteResult SaveTo(const std::string& path) const;
    // Empty when nothing was written or the write succeeded; else what to tell the user.
    [[nodiscard]] std::string FailureText() const;
    [[nodiscard]] const std::optional<WriteResult>& Outcome() const { return outcome_; }

    // At start: the message about the recording the last run kept, once (the notice is then
    // gone); none when there is nothing to say.
    [[nodiscard]] std::optional<std::string> TakeNotice() const;

private:
    [[nodiscard]] bool HasLogToKeep() const;
    void PruneOldest() const;

    Parts parts_;
    std::filesystem::path folder_;
    std::optional<WriteResult> outcome_;
};

// "Recording-YYYYMMDD-HHMMSS.dat" in universal time; names sort in time order.
[[nodiscard]] std::string RecoveryFileName(std::chrono::system_clock::time_point now);

} // namespace th
