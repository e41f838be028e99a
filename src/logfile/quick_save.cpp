/*
 * Builds and writes quick-save files. The name is numbered from the default name and a serial, the
 * header is composed from the log state and the calibration read, and the records cover every
 * frame in the store. Files are written with NoReplace, so an existing file is never overwritten.
 * PlanQuickSave does everything up to the write and returns the write as deferred work, and
 * FinishQuickSave turns the write's result into messages and state. QuickSave chains the two at
 * once, while WriteQuickSave is a standalone writer.
 */
#include "logfile/quick_save.h"

#include "logfile/file_names.h"
#include "logfile/header_compose.h"
#include "logfile/log_writer.h"
#include "logfile/save_range.h"

#include <array>
#include <cstdio>
#include <system_error>

namespace th {

namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search restarts after the inserted text, so a replacement that contains from (".001.dat"
    // contains ".dat") does not loop: "a.dat.dat" becomes "a.001.dat.001.dat".
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool HasSomethingToSave(const QuickSaveSources& sources)
{
    return sources.frameCount > 0 && sources.status != StatusState::File;
}

LogHeader QuickSaveHeader(const LogFileState& state, const QuickSaveSources& sources,
    std::array<std::uint8_t, kCalBlockSize>& block)
{
    // The block is filled only when the reader delivers one, and withCalibration tells
    // ComposeHeader whether it is there.
    const bool withCalibration = ReadCalibrationBlock(sources.readCalibration, block);
    // The header is composed on a copy, so the state's header changes only after a successful
    // write.
    LogHeader header = state.header;
    ComposeHeader(header, state.currentComment, CommentRule::SpacesWhenEmpty, withCalibration,
        sources.analog, sources.connectedSerial);
    return header;
}

// Never over an existing file: the name is taken only if it is free when the file is
// complete, so a file that appears meanwhile is not replaced either.
FileWriter::Work QuickSaveWork(const std::string& path, const LogHeader& header,
    std::span<const std::uint8_t> block, const QuickSaveSources& sources)
{
    const auto records = RangeBytes(sources.store, FrameRange{0, sources.frameCount});
    return LogFileWork(path, header, block, records, WriteMode::NoReplace);
}

} // namespace

WriteResult WriteQuickSave(
    const std::string& path, LogFileState& state, const QuickSaveSources& sources)
{
    std::array<std::uint8_t, kCalBlockSize> block{};
    const LogHeader header = QuickSaveHeader(state, sources, block);
    // The work is run at once instead of being deferred as in PlanQuickSave.
    WriteResult result = QuickSaveWork(path, header, block, sources)();
    if (result.ok)
        state.header = header;
    return result;
}

bool QuickSaveWritesFile(
    std::string_view defaultFilename, std::size_t frameCount, StatusState status)
{
    return !defaultFilename.empty() && frameCount > 0 && status != StatusState::File;
}

int QuickSaveSerial(int serial)
{
    // 1000 or -1 becomes 999 and 42 stays 42. At 999 every save targets the same name, which
    // NoReplace then refuses.
    return serial > kQuickSaveSerialMax || serial < 0 ? kQuickSaveSerialMax : serial;
}

std::string QuickSaveFileName(std::string_view defaultFilename, int serial)
{
    std::array<char, 16> digits{};
    // A serial of 7 gives ".007.dat".
    std::snprintf(digits.data(), digits.size(), ".%03d.dat", QuickSaveSerial(serial));
    const std::string name(defaultFilename);
    // Windows takes either slash between folders.
    constexpr std::string_view kSlashes
        = std::filesystem::path::preferred_separator == '/' ? "/" : "/\\";
    const std::size_t slash = name.find_last_of(kSlashes);
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    // On Windows, "C:\logs.dat\run.dat" with serial 7 becomes "C:\logs.dat\run.007.dat", and the
    // folder part is left as it is.
    return name.substr(0, fileStart) + ReplaceAll(name.substr(fileStart), ".dat", digits.data());
}

std::string ResolveQuickSaveName(
    std::string_view defaultFilename, const std::filesystem::path& programDirectory)
{
    // Only the exact name "QuickSave" is resolved; any other name is used as given.
    if (defaultFilename != kQuickSaveDefaultName)
        return std::string(defaultFilename);
    return (programDirectory / "QuickSave.dat").string();
}

std::string QuickSaveWriteFailedText(const WriteResult& write)
{
    return "Error, log file could not be written: " + write.fileName + " (" + write.reason
        + ").  File has NOT been saved";
}

QuickSavePlan PlanQuickSave(QuickSaveSettings& quickSave, LogFileState& state,
    const QuickSaveSources& sources, Shell& shell)
{
    QuickSavePlan plan;
    if (quickSave.defaultFilename.empty()) {
        shell.messageBox(std::string(kQuickSaveNoName), std::string(kQuickSaveTitle));
        plan.outcome = QuickSaveOutcome::NoFileName;
        return plan;
    }
    // The resolved name and the clamped serial are written back into the settings even when
    // nothing is then saved.
    quickSave.defaultFilename
        = ResolveQuickSaveName(quickSave.defaultFilename, sources.programDirectory);
    quickSave.fileSerialNumber = QuickSaveSerial(quickSave.fileSerialNumber);
    plan.path = QuickSaveFileName(quickSave.defaultFilename, quickSave.fileSerialNumber);
    // The plan returns with the path set, empty work and the default NothingToSave outcome.
    if (!HasSomethingToSave(sources))
        return plan;
    // The default comment goes into the state's comment and header now, before the write, so it
    // stays there even if the write fails.
    state.currentComment = quickSave.defaultComment;
    state.header.SetComment(quickSave.defaultComment);
    std::array<std::uint8_t, kCalBlockSize> block{};
    plan.header = QuickSaveHeader(state, sources, block);
    plan.work = QuickSaveWork(plan.path, plan.header, block, sources);
    return plan;
}

QuickSaveResult FinishQuickSave(QuickSaveSettings& quickSave, LogFileState& state,
    const QuickSavePlan& plan, const WriteResult& write, Shell& shell)
{
    QuickSaveResult result{QuickSaveOutcome::Saved, plan.path, write};
    // An existing file gets its own message and outcome. The serial is not advanced, so the next
    // save tries the same name.
    if (write.error == std::errc::file_exists) {
        shell.messageBox(std::string(kQuickSaveExists), std::string(kQuickSaveTitle));
        result.outcome = QuickSaveOutcome::FileExists;
        return result;
    }
    if (!write.ok) {
        shell.messageBox(QuickSaveWriteFailedText(write), std::string(kQuickSaveTitle));
        result.outcome = QuickSaveOutcome::WriteFailed;
        return result;
    }
    state.header = plan.header;
    // The serial advances only after a successful write.
    ++quickSave.fileSerialNumber;
    state.currentLogName = FileNameWithoutDirectory(plan.path);
    state.saveDialogName = plan.path;
    return result;
}

QuickSaveResult QuickSave(QuickSaveSettings& quickSave, LogFileState& state,
    const QuickSaveSources& sources, Shell& shell)
{
    const QuickSavePlan plan = PlanQuickSave(quickSave, state, sources, shell);
    // Empty work means NoFileName or NothingToSave, and no write result is produced.
    if (!plan.work)
        return {plan.outcome, plan.path, {}};
    return FinishQuickSave(quickSave, state, plan, plan.work(), shell);
}

} // namespace th
