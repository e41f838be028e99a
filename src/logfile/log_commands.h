#pragma once

#include "base/file_writes.h"
#include "base/modes.h"
#include "base/write_result.h"
#include "link/calibration_read.h"
#include "logfile/calibration_reader.h"
#include "logfile/load_command.h"
#include "logfile/log_file_state.h"
#include "logfile/quick_save.h"
#include "logfile/save_commands.h"
#include "logfile/save_range.h"
#include "record/session.h"

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace th {

class ChartModel;
class EventMarkers;
class FrameStore;
class Link;
class Recorder;
class SessionView;
class SettingsFile;
class Shell;
class WarningSound;
struct CalibrationState;
struct Settings;
struct SettingsState;

// Titles of the file dialogs, also used for the messages about what they wrote or read.
inline constexpr std::string_view kSaveDialogTitle = "Save Log File";
inline constexpr std::string_view kSnapshotDialogTitle = "Save Log Snapshot";
inline constexpr std::string_view kLoadDialogTitle = "Load Log File";

// The console's log-file commands over the log file state: Save, Save Snapshot, Load and a
// dropped file after their dialogs, quick save (F5 and the autosave when a recording ends).
// Each runs its steps on the console state in order; the windows that ask the user are the Qt
// layer's. The calibration read they make holds the port, so the tick and the user's commands
// step aside meanwhile.
class LogCommands final {
public:
    struct Parts {
        Settings& settings;
        SettingsFile& settingsFile;
        FrameStore& store;
        Recorder& recorder;
        Session& session;
        Link& link;
        Shell& shell;
        WarningSound& sound;
        SettingsState& settingsState;
        CalibrationState& calibration;
        ChartModel& charts;
        SessionView& view;
        FileWrites& files;
        EventMarkers& markers;
    };

    explicit LogCommands(const Parts& parts);

    // F5: quick-saves a log that is recorded and not yet saved, once the logger's calibration
    // has been read on the link's ticks. The file is written through the file writes; what
    // follows a save (sound, message, status "file") waits for the write to have succeeded.
    void QuickSave();

    // Save and Save Snapshot before their dialog: a recording ends first. True when a log is
    // held in review, so the dialog may open; the busy flag is then set.
    [[nodiscard]] bool BeginSave();
    // Load before its dialog: true in review only; the busy flag is then set.
    [[nodiscard]] bool BeginLoad();
    // The dialog was cancelled: the busy flag is cleared (Load runs LoadCancelled instead).
    void EndDialog() { state_.busy = false; }

    // The comment window's text became the current comment.
    void SetComment(std::string_view text) { state_.currentComment = text; }
    // The Save dialog's initial name: "LogFile", or the loaded or quick-saved file's name.
    [[nodiscard]] const std::string& SaveDialogName() const { return state_.saveDialogName; }

    using SaveDone = std::function<void(const WriteResult&)>;
    // The reason a save reports when its calibration read was cancelled: nothing was written.
    static constexpr std::string_view kSaveCancelled = "cancelled before the calibration came";
    // Save after the dialog (and the comment window for the log types). A log type that is
    // written makes the log in memory "file" under the new name; a failure is shown with the
    // file's name and the reason, and the log and its name stay as they were. The log types
    // read the logger's calibration first, on the link's ticks, so the window keeps painting;
    // the file is written when the read has ended, and done then hears how the write went.
    // The file is written through the file writes, from a copy: the window goes on meanwhile.
    void Save(const std::filesystem::path& target, SaveFileType type, SaveDone done = {});
    // Save Snapshot after the dialog and the comment window: the frames of the review window.
    void SaveSnapshot(const std::filesystem::path& target, SaveDone done = {});
    // A log file handed over is not written yet: another save, quick save or load waits.
    [[nodiscard]] bool Writing() const { return writing_; }

    // Load after the dialog, for the chosen file; an ".xdl" name is converted instead.
    LoadOutcome::Action Load(const std::filesystem::path& chosen);
    // The Load dialog was cancelled: the final steps alone.
    void LoadCancelled();
    // Files dropped on the main window: the last one is loaded when it is a ".dat" file and
    // the console is in review. True when it was loaded.
    bool DropFiles(std::span<const std::string> files);

    [[nodiscard]] LogFileState& state() { return state_; }

private:
    // Reads the logger's calibration, then runs the work with a reader that hands over what
    // came (an empty reader when nothing came); a read the user cancelled runs cancelled
    // instead, and nothing is written. False, with a beep, while an earlier read runs.
    bool readCalibrationThen(
        std::function<void(const CalibrationReader&)> then, std::function<void()> cancelled = {});
    // What identifies the log in memory, so a write that ends after a new recording began
    // does not mark the new one saved.
    struct HeldLog {
        std::uint32_t count = 0;
        StatusState status = StatusState::None;
        OperatingMode mode = OperatingMode::Review;
        friend bool operator==(const HeldLog&, const HeldLog&) = default;
    };
    [[nodiscard]] HeldLog heldLog() const;
    // Refuses, with a beep, while a log file is being written.
    [[nodiscard]] bool refusedWhileWriting();
    void quickSaveWith(const CalibrationReader& reader);
    void quickSaveWritten(const QuickSavePlan& plan, const WriteResult& write, HeldLog held);
    void saveWith(const std::filesystem::path& target, SaveFileType type,
        const CalibrationReader& reader, SaveDone done);
    // Hands the prepared save to the writer; the result is reported under title.
    // The log a save writes and the store's records it holds, for the markers beside it.
    struct SavedRecords {
        std::filesystem::path target;
        FrameRange range;
    };
    void writePrepared(
        PreparedSave save, std::string_view title, SavedRecords saved, SaveDone done);
    // The log in memory is now the named file.
    void markSaved();
    // The markers of records [first, last) go beside the log just written; a failure is shown.
    void keepMarkers(const std::filesystem::path& log, FrameRange range);
    // The markers beside the log just loaded become the log's.
    void loadMarkers(const std::filesystem::path& log);
    void showLogName(std::string_view name);
    [[nodiscard]] bool logInReview() const;
    void reportWrite(const WriteResult& result, std::string_view title, bool logWritten);
    LoadOutcome::Action loadChosen(const std::filesystem::path& path, LoadKind kind);
    void applyLoaded(const LoadOutcome& outcome);
    void finishLoad();

    Parts parts_;
    LogFileState state_;
    LoggerCalibrationRead read_;
    bool writing_ = false;
    std::array<std::uint8_t, kCalReadSize> readBlock_{};
};

} // namespace th
