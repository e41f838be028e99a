/*
 * Keeps an unsaved recording when the console closes. Save checks that the recorder holds frames,
 * then writes them in quick save's form under a time-stamped name in the recovery folder. It then
 * leaves a notice file naming the kept file and prunes the oldest recovery files. SaveTo supplies
 * the inputs from the console's parts, using quick save's default comment and a reader that copies
 * the calibration held in memory. TakeNotice, at the next start, returns that notice once and
 * removes it.
 */
#include "logfile/exit_recovery.h"

#include "base/atomic_file.h"
#include "base/calibration_state.h"
#include "link/link.h"
#include "logfile/log_commands.h"
#include "logfile/marker_file.h"
#include "logfile/quick_save.h"
#include "record/event_markers.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace th {

namespace {

constexpr std::string_view kPrefix = "Recording-";
constexpr int kNameAttempts = 100;

// The calibration the console already holds (the image and the working parameter block), as a
// calibration read would deliver it.
CalibrationReader MemoryCalibration(const CalibrationState& calibration)
{
    // The lambda holds a reference to calibration, so it is valid only while that object lives;
    // SaveTo uses it within one call.
    return [&calibration](std::span<std::uint8_t, kCalReadSize> out) {
        if (!calibration.calLoaded)
            return false;
        std::copy_n(calibration.calBlock.begin(), kCalImageSize, out.begin());
        std::copy_n(calibration.paramBlock.begin(), kParamBlockSize, out.begin() + kCalImageSize);
        return true;
    };
}

std::string WithAttempt(const std::string& name, int attempt)
{
    if (attempt == 0)
        return name;
    // Drops ".dat" and numbers the copy from 2: attempt 1 turns "Recording-X.dat" into
    // "Recording-X_2.dat".
    return name.substr(0, name.size() - 4) + "_" + std::to_string(attempt + 1) + ".dat";
}

bool IsRecoveryFile(const std::filesystem::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    return entry.is_regular_file() && name.starts_with(kPrefix) && name.ends_with(".dat");
}

} // namespace

std::string RecoveryFileName(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    // gmtime can return null; the time then stays all zeros rather than reading through a null
    // pointer.
    if (const std::tm* converted = std::gmtime(&seconds))
        utc = *converted;
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &utc);
    return std::string(kPrefix) + std::string(text.data(), n) + ".dat";
}

bool ExitRecovery::HasLogToKeep() const
{
    const StatusState status = parts_.recorder.Status();
    // A recorder with frames but in another state, for example already saved, has nothing to keep.
    return parts_.store.RecordCount() > 0
        && (status == StatusState::Recording || status == StatusState::Recorded);
}

void ExitRecovery::Save(std::chrono::system_clock::time_point now)
{
    if (folder_.empty() || !HasLogToKeep())
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string name = RecoveryFileName(now);
    // Up to 100 names are tried, and only while the name is taken; any other outcome, success or
    // failure, ends the loop.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        outcome_ = SaveTo((folder_ / WithAttempt(name, attempt)).string());
        if (outcome_->error != std::errc::file_exists)
            break;
    }
    // The loop runs at least once, so outcome_ is always set here.
    if (!outcome_->ok)
        return;
    const std::string kept = outcome_->fileName;
    (void)WriteFileAtomically(folder_ / kRecoveryNoticeFile, {TextBytes(kept)});
    PruneOldest();
}

WriteResult ExitRecovery::SaveTo(const std::string& path) const
{
    // The log's own state is left as it is: the copy takes quick save's comment.
    LogFileState state = parts_.logCommands.state();
    const std::string& comment = parts_.settings.quickSave.defaultComment;
    state.currentComment = comment;
    state.header.SetComment(comment);
    const QuickSaveSources sources{parts_.store.Bytes(), parts_.store.RecordCount(),
        parts_.recorder.Status(), parts_.settings.analog, parts_.link.state().loggerSerial,
        MemoryCalibration(parts_.calibration), {}};
    WriteResult result = WriteQuickSave(path, state, sources);
    if (!result.ok)
        return result;
    const WriteResult markers
        = KeepMarkerFile(path, parts_.markers.InRange(0, parts_.store.RecordCount()));
    // The log may be on disk even when this returns the marker file's failure.
    return markers.ok ? result : markers;
}

void ExitRecovery::PruneOldest() const
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (IsRecoveryFile(entry))
            files.push_back(entry.path());
    }
    if (files.size() <= kRecoveryFilesKept)
        return;
    // The names carry a fixed-width UTC stamp, so sorting puts the oldest first; with 13 files, i
    // runs 0 to 2, leaving the newest 10 with their marker files.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + kRecoveryFilesKept < files.size(); ++i) {
        std::filesystem::remove(files[i], ec);
        std::filesystem::remove(MarkerFilePath(files[i]), ec);
    }
}

std::string ExitRecovery::FailureText() const
{
    if (!outcome_ || outcome_->ok)
        return {};
    return "The recording could not be kept: " + outcome_->Message();
}

std::optional<std::string> ExitRecovery::TakeNotice() const
{
    if (folder_.empty())
        return std::nullopt;
    const std::filesystem::path notice = folder_ / kRecoveryNoticeFile;
    std::ifstream in(notice, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The whole file is the kept name, with nothing trimmed from it.
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::error_code ec;
    std::filesystem::remove(notice, ec);
    return "The last recording was not saved when the console closed. It was kept in " + kept;
}

} // namespace th
