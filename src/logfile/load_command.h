#pragma once

#include "base/calibration_state.h"
#include "base/modes.h"
#include "logfile/log_file_state.h"
#include "logfile/log_loader.h"
#include "logfile/xdl_converter.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace th {

enum class LoadKind {
    Dialog, // the Load command: calibration adopted, serial number and analog configuration applied
    Dropped, // a file dropped on the main window: whole block to CalBlock, header fields ignored
};

// What the load command changes, handed over as one piece.
struct LoadTargets {
    LogFileState& state;
    Settings& settings;
    SettingsState& settingsState;
    CalibrationState& calibration;
    std::span<std::uint8_t> store; // 100000 x 128 bytes
};

struct LoadOutcome {
    enum class Action {
        Missing, // no such file: beep, nothing loaded
        Unreadable, // exists but cannot be opened: report, nothing loaded
        ConvertedXdl, // an ".xdl" name: converted (or not, see xdl), beep, nothing loaded
        Loaded,
    };
    Action action = Action::Missing;
    LoadResult load;
    XdlFileResult xdl;
    std::optional<std::string> titleText; // set when the window title text changes
    bool analogApplied = false; // run the analog and gauge set-up
    bool refreshTune = false;

    // Text to show the user when something was not loaded as a whole; empty otherwise.
    [[nodiscard]] std::string Problem() const;
};

// Steps 3 to 8 of Load for the chosen file (the dialog or the drop is the caller's). On Loaded
// the record count is load.recordCount, the current and save dialog names are set, and the
// caller sets the frame count, the status state "file" and what the flags above ask for. An
// ".xdl" conversion writes xdlTarget from the header buffer.
[[nodiscard]] LoadOutcome LoadChosenLog(const std::filesystem::path& path, LoadKind kind,
    LoadTargets& targets, const std::filesystem::path& xdlTarget);

// The final steps kept in the core, also after a cancelled dialog: the current comment from
// the header buffer, the duty ratio of every store slot, the busy flag cleared. The caller
// then redraws the review from frame 0.
void FinishLoad(LogFileState& state, std::span<std::uint8_t> store);

// The time zero a load sets: the time of the frame the review then shows first, the store's
// first record. Exports made after a load count their time from it.
[[nodiscard]] float LoadedTimeOrigin(std::span<const std::uint8_t> store);

// Of the files dropped on the main window, the one to load: the last, when its extension is
// ".dat" in any case and the mode is Review.
[[nodiscard]] std::optional<std::string> DroppedLogFile(
    std::span<const std::string> files, OperatingMode mode);

} // namespace th
