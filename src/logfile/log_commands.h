#pragma once

#include "logfile/calibration_reader.h"
#include "logfile/log_file_state.h"
#include "record/session.h"

#include <filesystem>

namespace th {

class FrameStore;
class Link;
class Recorder;
class SettingsFile;
class Shell;
class WarningSound;
struct Settings;

// The console's log-file commands over the log file state: quick save (F5 and the autosave
// when a recording ends) and what follows a save. The calibration read they make holds the
// port, so the tick and the user's commands step aside meanwhile.
class LogCommands final : public Autosave {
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
    };

    explicit LogCommands(const Parts& parts);

    void AutosaveAfterRecording() override { QuickSave(); }
    // F5: quick-saves a log that is recorded and not yet saved.
    void QuickSave();

    [[nodiscard]] LogFileState& state() { return state_; }
    [[nodiscard]] CalibrationReader calibrationReader();

private:
    // The log in memory is now the named file.
    void markSaved();

    Parts parts_;
    LogFileState state_;
};

} // namespace th
