/*
 * Runs the save, snapshot, quick-save and load commands against the shared LogFileState, the frame
 * store and the recorder. A log save first reads the logger's calibration through read_, then
 * plans or prepares the file and hands it to the file writes. writing_ stays set from that
 * hand-over until the write's callback, and every entry point refuses with a beep meanwhile. Each
 * callback compares heldLog() with the copy taken at hand-over, so a recording begun in between is
 * never marked saved or given markers. Loads run LoadChosenLog, apply its flags, read the marker
 * file beside the log and end with finishLoad.
 */
#include "logfile/log_commands.h"

#include "dash/warning_sound.h"
#include "link/cal_transfer.h"
#include "link/link.h"
#include "logfile/marker_file.h"
#include "logfile/quick_save.h"
#include "logfile/save_commands.h"
#include "logfile/xdl_converter.h"
#include "record/chart_model.h"
#include "record/event_markers.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "record/review_scroll.h"
#include "record/session_view.h"
#include "settings/settings_file.h"

#include <utility>

namespace th {

LogCommands::LogCommands(const Parts& parts)
    : parts_(parts)
    , read_(parts.link, parts.shell)
{
}

bool LogCommands::readCalibrationThen(
    std::function<void(const CalibrationReader&)> then, std::function<void()> cancelled)
{
    // Also with no logger identified since start: the read then opens the port and says why
    // it cannot read (no logger, or firmware without a calibration) before the file is written.
    // A read the user ended (Review, Exit) writes nothing: the save ends with it.
    const bool started = read_.start(readBlock_,
        [this, then = std::move(then), cancelled = std::move(cancelled)](JobResult result) {
            // A cancelled read clears busy here, because no write follows that would clear it, and
            // then calls only cancelled.
            if (result == JobResult::Cancelled) {
                state_.busy = false;
                if (cancelled)
                    cancelled();
                return;
            }
            // A read that failed still runs then, with an empty reader, so the file is written
            // without the calibration.
            if (result != JobResult::Done) {
                then({});
                return;
            }
            // The reader copies readBlock_, the buffer read_ filled, into the span the writer
            // supplies and reports success.
            then([this](std::span<std::uint8_t, kCalReadSize> into) {
                std::copy(readBlock_.begin(), readBlock_.end(), into.begin());
                return true;
            });
        });
    if (!started)
        parts_.shell.beep(); // a read for an earlier save is still running
    return started;
}

LogCommands::HeldLog LogCommands::heldLog() const
{
    return {parts_.store.RecordCount(), parts_.recorder.Status(), parts_.recorder.Mode()};
}

bool LogCommands::refusedWhileWriting()
{
    if (!writing_)
        return false;
    parts_.shell.beep(); // as for a calibration read still running for an earlier save
    return true;
}

void LogCommands::QuickSave()
{
    if (refusedWhileWriting())
        return;
    const QuickSaveSettings& quickSave = parts_.settings.quickSave;
    // When QuickSaveWritesFile says no file would be written for this name, record count and
    // status, no calibration is read and the plan is made at once with an empty reader.
    if (!QuickSaveWritesFile(
            quickSave.defaultFilename, parts_.store.RecordCount(), parts_.recorder.Status())) {
        quickSaveWith({});
        return;
    }
    (void)readCalibrationThen([this](const CalibrationReader& reader) { quickSaveWith(reader); });
}

void LogCommands::quickSaveWith(const CalibrationReader& reader)
{
    // This is checked again because the calibration read ends on a later tick, by which time
    // another write may have been handed over.
    if (refusedWhileWriting())
        return;
    const FrameStore& store = parts_.store;
    const QuickSaveSources sources{store.Bytes(), store.RecordCount(), parts_.recorder.Status(),
        parts_.settings.analog, parts_.link.state().loggerSerial, reader,
        parts_.settingsFile.Path().parent_path()};
    QuickSavePlan plan = PlanQuickSave(parts_.settings.quickSave, state_, sources, parts_.shell);
    if (!plan.work)
        return;
    writing_ = true;
    // The work is moved out so the plan can be captured in the callback without it.
    FileWriter::Work work = std::exchange(plan.work, {});
    parts_.files.write(std::move(work),
        [this, plan = std::move(plan), held = heldLog()](
            const WriteResult& write) { quickSaveWritten(plan, write, held); });
}

void LogCommands::quickSaveWritten(
    const QuickSavePlan& plan, const WriteResult& write, HeldLog held)
{
    // writing_ is cleared first, so the steps below and any command they trigger are not refused.
    writing_ = false;
    const QuickSaveResult result
        = FinishQuickSave(parts_.settings.quickSave, state_, plan, write, parts_.shell);
    if (result.outcome != QuickSaveOutcome::Saved)
        return;
    (void)parts_.settingsFile.WriteQuickSave(parts_.settings); // the serial number grew
    if (heldLog() != held)
        return; // a new recording began meanwhile: it is not the file just written
    // A quick save holds every record from 0, so every marker up to the record count goes beside
    // it.
    keepMarkers(result.path, FrameRange{0, parts_.store.RecordCount()});
    markSaved();
    parts_.sound.playQuickSave();
    parts_.session.transientMessage().Show(kQuickSaveDone, kQuickSaveDoneTicks);
}

bool LogCommands::BeginSave()
{
    if (refusedWhileWriting())
        return false;
    if (parts_.recorder.Mode() == OperatingMode::Recording)
        parts_.session.ReviewCommand();
    if (!logInReview())
        return false;
    // busy is set only when the dialog may open. EndDialog, a refused read, or the write's
    // callback clears it.
    state_.busy = true;
    return true;
}

bool LogCommands::BeginLoad()
{
    if (refusedWhileWriting())
        return false;
    if (parts_.recorder.Mode() != OperatingMode::Review)
        return false;
    state_.busy = true;
    return true;
}

void LogCommands::Save(const std::filesystem::path& target, SaveFileType type, SaveDone done)
{
    // Non-log types need no calibration and go straight to the write.
    if (!IsLogType(type)) {
        saveWith(target, type, {}, std::move(done));
        return;
    }
    const bool started = readCalibrationThen(
        [this, target, type, done](
            const CalibrationReader& reader) { saveWith(target, type, reader, done); },
        [target, done] {
            if (done)
                done({false, target.string(), std::string(kSaveCancelled), {}});
        });
    // A refused read calls neither callback, so busy is cleared here and done is never called.
    if (!started)
        state_.busy = false;
}

void LogCommands::saveWith(const std::filesystem::path& target, SaveFileType type,
    const CalibrationReader& reader, SaveDone done)
{
    const FrameStore& store = parts_.store;
    const float origin = parts_.recorder.TimeOrigin();
    // The range depends on the type, the time origin and the review cursor, and the same range
    // later decides which markers go beside the file.
    const FrameRange range = SaveRange(
        type, store.Bytes(), store.RecordCount(), origin, parts_.charts.Cursor().ReviewIndex());
    const SaveSources sources{store.Bytes(), store.RecordCount(), parts_.settings,
        parts_.link.state().loggerSerial, reader};
    // Markers go to the export only when the CSV option is on; otherwise the events are empty.
    const ExportEvents events = state_.exportEvents
        ? ExportEvents(std::span<const EventMarker>(parts_.markers.Markers()))
        : std::nullopt;
    writePrepared(PrepareSave(target, type, range, origin, state_, sources, events),
        kSaveDialogTitle, {target, range}, std::move(done));
}

void LogCommands::SaveSnapshot(const std::filesystem::path& target, SaveDone done)
{
    const FrameStore& store = parts_.store;
    const SaveSources sources{
        store.Bytes(), store.RecordCount(), parts_.settings, parts_.link.state().loggerSerial, {}};
    const auto position = static_cast<std::size_t>(parts_.charts.ViewPosition());
    writePrepared(PrepareSnapshot(target, position, state_, sources), kSnapshotDialogTitle,
        {target, SnapshotRange(store.RecordCount(), position)}, std::move(done));
}

void LogCommands::writePrepared(
    PreparedSave save, std::string_view title, SavedRecords saved, SaveDone done)
{
    // writing_ is set before the hand-over, so a command arriving before the callback is refused.
    writing_ = true;
    FileWriter::Work work = std::exchange(save.work, {});
    parts_.files.write(std::move(work),
        [this, save = std::move(save), title, saved = std::move(saved), done = std::move(done),
            held = heldLog()](const WriteResult& result) {
            writing_ = false;
            // Both flags are cleared whatever the result, so a failed write still lets the next
            // command run.
            state_.busy = false;
            // A log that changed meanwhile keeps its own names; the failure is told all the same.
            const bool sameLog = heldLog() == held;
            if (sameLog)
                AdoptSave(save, result, state_);
            // Its markers go beside the log written, renumbered to its records.
            if (result.ok && save.logType && sameLog)
                keepMarkers(saved.target, saved.range);
            reportWrite(result, title, save.logType && sameLog);
            if (done)
                done(result);
        });
}

LoadOutcome::Action LogCommands::Load(const std::filesystem::path& chosen)
{
    return loadChosen(chosen, LoadKind::Dialog);
}

void LogCommands::LoadCancelled()
{
    // A cancelled dialog still recomputes the comment and the duty ratios and redraws the review
    // for the log already held.
    finishLoad();
}

bool LogCommands::DropFiles(std::span<const std::string> files)
{
    if (refusedWhileWriting())
        return false;
    const auto file = DroppedLogFile(files, parts_.recorder.Mode());
    // This returns true only for a file that was picked and whose load ended Loaded.
    return file && loadChosen(*file, LoadKind::Dropped) == LoadOutcome::Action::Loaded;
}

void LogCommands::markSaved()
{
    parts_.recorder.SetStatus(StatusState::File);
    showLogName(state_.currentLogName);
}

void LogCommands::keepMarkers(const std::filesystem::path& log, FrameRange range)
{
    const auto markers = parts_.markers.InRange(
        static_cast<std::uint32_t>(range.first), static_cast<std::uint32_t>(range.last));
    const WriteResult kept = KeepMarkerFile(log, markers);
    if (!kept.ok)
        parts_.shell.messageBox(kept.Message(), std::string(kSaveDialogTitle));
}

void LogCommands::loadMarkers(const std::filesystem::path& log)
{
    // The file is read against the current record count, so this must follow applyLoaded, which
    // sets it.
    const MarkerFileRead read = ReadMarkerFile(log, parts_.store.RecordCount());
    parts_.markers.Replace(read.markers);
    parts_.view.markersChanged();
    if (const std::string problem = SkippedMarkersText(read, log); !problem.empty())
        parts_.shell.messageBox(problem, std::string(kLoadDialogTitle));
}

void LogCommands::showLogName(std::string_view name)
{
    parts_.session.setLogFileName(name);
    parts_.view.showLogName(name);
}

bool LogCommands::logInReview() const
{
    // Review mode alone is not enough: a store with zero records has nothing to save.
    return parts_.recorder.Mode() == OperatingMode::Review && parts_.store.RecordCount() > 0;
}

void LogCommands::reportWrite(const WriteResult& result, std::string_view title, bool logWritten)
{
    // A failure is always shown, while only a log write on the same log marks it saved.
    if (!result.ok)
        parts_.shell.messageBox(result.Message(), std::string(title));
    else if (logWritten)
        markSaved();
}

LoadOutcome::Action LogCommands::loadChosen(const std::filesystem::path& path, LoadKind kind)
{
    LoadTargets targets{
        state_, parts_.settings, parts_.settingsState, parts_.calibration, parts_.store.Bytes()};
    // The converted file goes to the working directory, whatever folder the source was in.
    const LoadOutcome outcome
        = LoadChosenLog(path, kind, targets, std::filesystem::path(kXdlOutputName));
    // The order matters: the count is set first, then the markers are read against it, and the
    // review is redrawn last.
    if (outcome.action == LoadOutcome::Action::Loaded) {
        applyLoaded(outcome);
        loadMarkers(path);
        finishLoad();
    } else {
        // The busy flag is cleared here because finishLoad, which clears it otherwise, does not
        // run. Unreadable gets no beep because Problem already shows its status text.
        state_.busy = false;
        if (outcome.action != LoadOutcome::Action::Unreadable)
            parts_.shell.beep();
    }
    if (const std::string problem = outcome.Problem(); !problem.empty())
        parts_.shell.messageBox(problem, std::string(kLoadDialogTitle));
    return outcome.action;
}

void LogCommands::applyLoaded(const LoadOutcome& outcome)
{
    parts_.store.SetRecordCount(static_cast<std::uint32_t>(outcome.load.recordCount));
    markSaved();
    if (outcome.titleText) {
        parts_.link.setTitleText(*outcome.titleText);
        parts_.shell.setWindowTitle(*outcome.titleText);
    }
    if (outcome.analogApplied) {
        parts_.session.AnalogSetup();
        parts_.view.settingsApplied();
    }
    if (outcome.refreshTune)
        parts_.session.calibrationAdopted();
}

void LogCommands::finishLoad()
{
    // The derived field first, so the review below already shows it recomputed.
    FinishLoad(state_, parts_.store.Bytes());
    ChartModel& charts = parts_.charts;
    charts.Scroll1Change(ReviewScroll::HomePosition(), parts_.recorder.Mode());
    parts_.recorder.SetTimeOrigin(LoadedTimeOrigin(parts_.store.Bytes()));
    parts_.session.LoadReviewFrame(static_cast<std::uint32_t>(charts.ViewPosition()));
    const std::uint32_t count = parts_.store.RecordCount();
    // The scroll bar appears only when the records fill the review window; its range is the
    // surplus, so 10 records more than kReviewWindow give 10.
    if (count >= static_cast<std::uint32_t>(kReviewWindow))
        charts.ShowScrollBar(static_cast<int>(count) - kReviewWindow);
    parts_.session.ShowScroll();
}

} // namespace th
