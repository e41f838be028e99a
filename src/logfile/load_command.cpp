/*
 * Turns a chosen or dropped file into a LoadOutcome and runs the steps that follow a load.
 * LoadChosenLog checks that the file exists and sends an ".xdl" name from the dialog to
 * conversion. Otherwise it loads the log into the store and the header buffer, sets the names, and
 * adopts the calibration in the way the load kind asks. Dialog loads also take the header fields.
 * FinishLoad and LoadedTimeOrigin run afterwards, DroppedLogFile picks the file a drop loads, and
 * Problem turns the outcome into text for the user.
 */
#include "logfile/load_command.h"

#include "frame/frame_time.h"
#include "logfile/file_names.h"
#include "logfile/log_format.h"
#include "record/review_scroll.h"

#include <cctype>
#include <system_error>

namespace th {

namespace {

// The check ignores case: "run.DAT" has the four-character extension ".DAT", which lowers to
// ".dat" and passes. A name with no extension gives an empty string and fails the size check.
bool IsDatExtension(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    if (extension.size() != 4)
        return false;
    std::string lower;
    for (const char c : extension)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == ".dat";
}

// Only dialog loads run this. The serial and the analog setup are copied only when the header
// flags them, and the title text is always taken from the header.
void ApplyHeaderFields(LoadOutcome& outcome, LoadTargets& targets)
{
    const LogHeader& header = targets.state.header;
    if (header.SerialFlag())
        targets.state.loadedSerial = header.Serial();
    if (header.AnalogFlag()) {
        header.ApplyAnalogTo(targets.settings.analog);
        targets.settingsState.analogFromLog = true;
        outcome.analogApplied = true;
    }
    outcome.titleText = LoadTitleText(header);
}

} // namespace

std::string LoadOutcome::Problem() const
{
    // Missing gives no text because the caller beeps instead, and a conversion reports only when
    // its write failed.
    switch (action) {
    case Action::Missing:
        return {};
    case Action::Unreadable:
        return load.StatusText();
    case Action::ConvertedXdl:
        return xdl.write.ok ? std::string() : xdl.write.Message();
    case Action::Loaded:
        return load.StatusText();
    }
    return {};
}

LoadOutcome LoadChosenLog(const std::filesystem::path& path, LoadKind kind, LoadTargets& targets,
    const std::filesystem::path& xdlTarget)
{
    LoadOutcome outcome;
    std::error_code ec;
    // A file whose existence cannot be checked also counts as missing, since exists returns false
    // when ec is set. The default action Missing is returned and nothing is changed.
    if (!std::filesystem::exists(path, ec))
        return outcome;
    if (kind == LoadKind::Dialog && IsXdlName(path.string())) {
        outcome.action = LoadOutcome::Action::ConvertedXdl;
        outcome.xdl = ConvertXdlFile(path, xdlTarget, targets.state.header);
        return outcome;
    }
    outcome.load = LoadLogFile(path, targets.state.header, targets.store);
    if (!outcome.load.opened) {
        outcome.action = LoadOutcome::Action::Unreadable;
        return outcome;
    }
    outcome.action = LoadOutcome::Action::Loaded;
    // The names change only after the open succeeded, so a file that cannot be read leaves the
    // previous log's names in place.
    targets.state.saveDialogName = path.string();
    targets.state.currentLogName = FileNameWithoutDirectory(path.string());
    if (kind == LoadKind::Dialog) {
        outcome.refreshTune = AdoptLoadedCalibration(outcome.load, targets.calibration);
        ApplyHeaderFields(outcome, targets);
    } else {
        outcome.refreshTune = AdoptDroppedCalibration(outcome.load, targets.calibration);
    }
    return outcome;
}

void FinishLoad(LogFileState& state, std::span<std::uint8_t> store)
{
    state.CommentFromHeader();
    RecomputeDutyRatios(store);
    state.busy = false;
}

float LoadedTimeOrigin(std::span<const std::uint8_t> store)
{
    // The home position counts records, so it is scaled to bytes: position 2 starts at byte 2 ×
    // kLogRecordSize.
    const auto first = static_cast<std::size_t>(ReviewScroll::HomePosition()) * kLogRecordSize;
    return FrameTimeSeconds(store.subspan(first, kLogRecordSize).data());
}

std::optional<std::string> DroppedLogFile(std::span<const std::string> files, OperatingMode mode)
{
    // Only the last file counts. Earlier ".dat" files in the same drop are ignored, even when the
    // last one is rejected.
    if (files.empty() || mode != OperatingMode::Review || !IsDatExtension(files.back()))
        return std::nullopt;
    return files.back();
}

} // namespace th
