#pragma once

#include "base/file_writes.h"
#include "base/modes.h"
#include "base/shell.h"
#include "base/write_result.h"
#include "logfile/calibration_reader.h"
#include "logfile/log_file_state.h"
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace th {

inline constexpr std::string_view kQuickSaveTitle = "Quick Save Error";
inline constexpr std::string_view kQuickSaveNoName = "Error, Default filename not set";
inline constexpr std::string_view kQuickSaveExists
    = "Error, log file already exists on disk.  File has NOT been saved";
// Shown in the transient message window for 30 ticks after a quick save.
inline constexpr std::string_view kQuickSaveDone = "  QuickSave  ";
inline constexpr int kQuickSaveDoneTicks = 30;
inline constexpr std::string_view kQuickSaveDefaultName = "QuickSave";
inline constexpr int kQuickSaveSerialMax = 999;

// The file name for a serial number: every ".dat" of the file-name part becomes ".NNN.dat"
// (never one in a folder name); a name without ".dat" is used unchanged.
[[nodiscard]] std::string QuickSaveFileName(std::string_view defaultFilename, int serial);

// The serial number as used: above 999 or negative counts as 999.
[[nodiscard]] int QuickSaveSerial(int serial);

// "QuickSave" alone stands for QuickSave.dat in the program's directory.
[[nodiscard]] std::string ResolveQuickSaveName(
    std::string_view defaultFilename, const std::filesystem::path& programDirectory);

// Whether a quick save would write a file (and so read the logger's calibration first): a
// default name is set and a log is held that is not yet saved or loaded.
[[nodiscard]] bool QuickSaveWritesFile(
    std::string_view defaultFilename, std::size_t frameCount, StatusState status);

struct QuickSaveSources {
    std::span<const std::uint8_t> store;
    std::size_t frameCount = 0;
    StatusState status = StatusState::None;
    const AnalogConfig& analog;
    std::uint16_t connectedSerial = 0;
    CalibrationReader readCalibration;
    std::filesystem::path programDirectory;
};

enum class QuickSaveOutcome {
    NoFileName, // message shown
    FileExists, // message shown
    NothingToSave, // empty store or a log already saved or loaded: nothing shown
    WriteFailed, // message shown; the serial number did not change
    Saved,
};

struct QuickSaveResult {
    QuickSaveOutcome outcome = QuickSaveOutcome::NothingToSave;
    std::string path; // the numbered file name
    WriteResult write;
};

// Quick save (key F5, and the auto-save when a recording ends). Messages go to the shell. On
// Saved the serial number has grown by one and the log names are set; the caller sets the
// status state "file", plays the confirmation sound, shows kQuickSaveDone and writes the
// quick-save settings.
[[nodiscard]] QuickSaveResult QuickSave(QuickSaveSettings& quickSave, LogFileState& state,
    const QuickSaveSources& sources, Shell& shell);

// A quick save's steps up to the write: the messages of a missing name, the names resolved
// and the comment taken. work is empty when nothing is to be written (outcome says why);
// else it writes a copy of the log, and FinishQuickSave takes its result.
struct QuickSavePlan {
    QuickSaveOutcome outcome = QuickSaveOutcome::NothingToSave;
    std::string path; // the numbered file name
    LogHeader header; // composed for the file
    FileWriter::Work work;
};
[[nodiscard]] QuickSavePlan PlanQuickSave(QuickSaveSettings& quickSave, LogFileState& state,
    const QuickSaveSources& sources, Shell& shell);
// The steps after the write: a failure's message, or the serial number and the names.
[[nodiscard]] QuickSaveResult FinishQuickSave(QuickSaveSettings& quickSave, LogFileState& state,
    const QuickSavePlan& plan, const WriteResult& write, Shell& shell);

// The file quick save writes, never over an existing one: the header composed from the log
// state, the calibration block when the reader delivers one, then the records. On success
// the header written becomes the state's.
[[nodiscard]] WriteResult WriteQuickSave(
    const std::string& path, LogFileState& state, const QuickSaveSources& sources);

// The message shown when the file could not be written.
[[nodiscard]] std::string QuickSaveWriteFailedText(const WriteResult& write);

} // namespace th
