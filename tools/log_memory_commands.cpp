/*
 * Implements the logs and download commands against a logger on a serial port. logs opens a
 * session, runs a directory job and prints the result. download checks the output folder and
 * settings first, then runs LogMemoryDownloadJob on the open session. A ProgressLine observer
 * draws progress and, at the first chunk, says whether a kept partial download is resumed. When
 * the job ends, the identity, the directory and the chunks are checked in that order, and whatever
 * came is saved as log files, along with a kept part for a later resume.
 */
#include "log_memory_commands.h"

#include "command/settings_commands.h"
#include "link/link_state.h"
#include "link/log_directory_job.h"
#include "link/log_memory_download_job.h"
#include "link/run_job.h"
#include "link/wire_time.h"
#include "logfile/downloaded_logs.h"
#include "logfile/log_file_state.h"
#include "logfile/partial_download.h"
#include "logger_session.h"
#include "settings/settings_file.h"
#include "stop_signals.h"
#include "tool_errors.h"
#include "tool_settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace th::log_tool {

namespace {

namespace fs = std::filesystem;

// Parsed options. out and settings stay empty, and noResume false, unless the download command
// gave them.
struct PortArgs {
    std::string port;
    std::optional<std::string> out;
    std::optional<std::string> settings;
    bool noResume = false;
};

std::optional<std::string> ParsePortArgs(
    std::span<const std::string_view> args, bool forDownload, PortArgs& parsed)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (forDownload && arg == "--no-resume") {
            parsed.noResume = true;
            continue;
        }
        // Positional arguments are always refused here; --out, --settings and --no-resume are
        // refused unless forDownload. A repeated option keeps its last value.
        if (arg != "--port" && !(forDownload && (arg == "--out" || arg == "--settings")))
            return "unknown argument " + std::string(arg);
        if (i + 1 >= args.size())
            return std::string(arg) + " needs a value";
        std::string value(args[++i]);
        if (arg == "--port")
            parsed.port = std::move(value);
        else
            (arg == "--out" ? parsed.out : parsed.settings) = std::move(value);
    }
    if (parsed.port.empty())
        return "--port DEVICE is needed";
    return std::nullopt;
}

// "  524288 / 2031616 bytes  25 %  2:11 left", on a terminal rewritten in place a few times a
// second; elsewhere only the last amount, "  2031616 / 2031616 bytes  100 %", once at the end.
class ProgressLine final : public JobObserver {
    // The minimum gap between live redraws. The first line and the final amount are drawn
    // regardless.
    static constexpr std::uint32_t kRedrawMs = 250;

public:
    // beforeChunks: called once, as the first chunk's progress comes.
    ProgressLine(std::ostream& err, Clock& clock, bool live, std::function<void()> beforeChunks)
        : err_(err)
        , clock_(clock)
        , startMs_(clock.nowMs())
        , live_(live)
        , beforeChunks_(std::move(beforeChunks))
    {
    }
    void show(int processed, int total)
    {
        // Remembered even when not live, for the single summary line that end() writes.
        last_ = {processed, total};
        if (!live_)
            return;
        const std::uint32_t elapsed = clock_.nowMs() - startMs_;
        // A redraw is skipped within 250 ms of the last one, unless nothing has been drawn yet or
        // the amount is complete.
        if (processed < total && !shown_.empty() && elapsed - shownAtMs_ < kRedrawMs)
            return;
        shownAtMs_ = elapsed;
        const int percent = Percent(processed, total);
        // The remaining time is extrapolated from the rate so far. 524288 of 2031616 bytes after
        // 44000 ms leaves 44000 * 1507328 / 524288 = 126500 ms, rounded up to 127 s and shown as
        // 2:07. Before any byte has come, WireTimeMs of the total is used instead.
        const long long leftMs = processed > 0
            ? static_cast<long long>(elapsed) * (total - processed) / processed
            : static_cast<long long>(WireTimeMs(static_cast<std::uint32_t>(total)));
        const int leftSeconds = static_cast<int>((leftMs + 999) / 1000);
        char text[96];
        std::snprintf(text, sizeof text, "\r%9d / %d bytes  %3d %%  %d:%02d left ", processed,
            total, percent, leftSeconds / 60, leftSeconds % 60);
        if (text == shown_)
            return;
        shown_ = text;
        err_ << text << std::flush;
    }
    // Nothing to show before the chunks (total 0): the identify, directory and calibration.
    void jobProgress(int processed, int total) override
    {
        if (total <= 0)
            return;
        // std::exchange clears the callback before calling it, so it runs once, at the first
        // progress that has a total.
        if (beforeChunks_)
            std::exchange(beforeChunks_, nullptr)();
        show(processed, total);
    }
    void jobFinished(JobResult) override { }
    void end()
    {
        // Without a live line, this summary of the last amount is the only output. Nothing is
        // written if no progress came.
        if (!live_ && last_) {
            char text[64];
            std::snprintf(text, sizeof text, "%9d / %d bytes  %3d %%\n", last_->first,
                last_->second, Percent(last_->first, last_->second));
            err_ << text;
        }
        // The live line starts with a carriage return and has no line feed of its own, so one is
        // added to keep later messages off it.
        if (!shown_.empty())
            err_ << '\n';
    }

private:
    static int Percent(int processed, int total)
    {
        // The integer percent is rounded down: 524288 of 2031616 gives 25. A zero total counts as
        // 100.
        return total > 0 ? static_cast<int>(100LL * processed / total) : 100;
    }

    std::ostream& err_;
    Clock& clock_;
    std::uint32_t startMs_;
    bool live_;
    std::function<void()> beforeChunks_;
    std::optional<std::pair<int, int>> last_;
    std::uint32_t shownAtMs_ = 0;
    std::string shown_;
};

// Reads the directory on an open port; an exit status when that fails.
std::optional<int> ReadDirectory(LoggerSession& session, LogDirectory& directory, std::ostream& err)
{
    LogDirectoryJob job;
    // Any result other than Done, a cancelled job included, is reported as no reply.
    if (RunJob(job, session.port, kStepMs) != JobResult::Done)
        return InputError(err, "no reply from the logger on " + session.device);
    directory = job.directory();
    return std::nullopt;
}

void PrintDirectory(const LogDirectory& directory, std::ostream& out)
{
    out << LogStatusText(directory) << '\n';
    // Zero blocks is said in words. Otherwise the blocks are numbered 0 to blocks - 1, and the
    // byte count is blocks times kLogBlockBytes.
    if (directory.blocks == 0)
        out << "No blocks stored\n";
    else
        out << "Blocks 0 to " << directory.blocks - 1 << " (" << directory.blocks * kLogBlockBytes
            << " bytes)\n";
}

} // namespace

int LogsCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    PortArgs parsed;
    if (const auto problem = ParsePortArgs(args, false, parsed))
        return UsageError(err, *problem);
    LoggerSession session(parsed.port);
    LogDirectory directory;
    if (const auto failed = OpenLoggerSession(session, err))
        return *failed;
    if (const auto failed = ReadDirectory(session, directory, err))
        return *failed;
    PrintDirectory(directory, out);
    return kExitOk;
}

namespace {

// The kept part of an earlier download, unless the user asked to start afresh; what was wrong
// with one that is not used is said.
std::optional<DownloadResume> KeptPart(
    const PortArgs& parsed, const fs::path& partialFile, std::ostream& err)
{
    // An empty path, meaning there is no data folder, also means nothing is resumed.
    if (parsed.noResume || partialFile.empty())
        return std::nullopt;
    PartialDownloadRead read = ReadPartialDownload(partialFile);
    // A problem reading the kept part is only reported; the read's kept value is returned as it
    // is.
    if (!read.problem.empty())
        err << read.problem << '\n';
    return std::move(read.kept);
}

// Whether the chunks go on from a kept part or start again, and why.
void SayResume(const LogMemoryDownloadJob& job, std::ostream& err)
{
    // A refusal is reported in preference to a resume. The resume message appears only when the
    // job starts past byte 0.
    if (!job.resumeRefusal().empty())
        err << StartAgainText(job.resumeRefusal()) << '\n';
    else if (job.resumedFrom() > 0)
        err << ResumingText(job.resumedFrom(), LogMemoryBytes(job.directory())) << '\n';
}

// Writes what the job brought: the logs, and the kept part for the next download.
int SaveWhatCame(const LogMemoryDownloadJob& job, JobResult result, const Settings& settings,
    const fs::path& folder, const PartialKeep& keep, std::ostream& out, std::ostream& err)
{
    // The header the console composes for downloaded logs, with its start-up comment.
    LogHeader header;
    ComposeDownloadHeader(header, LogFileState::InitialComment(), job.withCalibration(),
        settings.analog, job.identity().serial);
    const auto received = job.received();
    // Calibration bytes go into the save only when the job read them; otherwise the span is empty.
    const auto calibration
        = job.withCalibration() ? job.calibration() : std::span<const std::uint8_t>();
    const DownloadSaveReport report = SaveDownload({folder, TodayLogBaseName(),
        {header.Bytes().begin(), header.Bytes().end()}, {calibration.begin(), calibration.end()},
        {received.begin(), received.end()}, result == JobResult::Done, keep});
    for (const std::string& name : report.saved)
        out << (folder / name).string() << '\n';
    if (!report.partialKept.empty())
        err << report.partialKept << " (kept in " << keep.file.string() << ")\n";
    if (result == JobResult::Cancelled)
        err << "The download was stopped\n";
    // A save problem outranks the job result and gives an input error. Otherwise only Done exits
    // 0, so a cancelled or failed job exits kExitBadInput even when logs were saved.
    if (const std::string problem = DownloadProblemText(report, result == JobResult::Done);
        !problem.empty())
        return InputError(err, problem);
    return result == JobResult::Done ? kExitOk : kExitBadInput;
}

} // namespace

int DownloadCommand(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err, bool liveProgress)
{
    PortArgs parsed;
    if (const auto problem = ParsePortArgs(args, true, parsed))
        return UsageError(err, *problem);
    // The folder and settings are checked before the port is opened, so these mistakes fail
    // without touching the logger.
    const fs::path folder = parsed.out ? fs::path(*parsed.out) : fs::current_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return InputError(err, "no folder " + folder.string());
    Settings settings;
    if (const auto failed = ReadConsoleSettings(parsed.settings, settings, err))
        return *failed;
    const fs::path data = ConsoleDataFolder();
    const fs::path partialFile = data.empty() ? fs::path() : data / kPartialDownloadName;
    // The console's own download job: the identify and the serial number, the directory, the
    // calibration when the console would read it, then the chunks, from a kept part on.
    LoggerSession session(parsed.port);
    if (const auto failed = OpenLoggerSession(session, err))
        return *failed;
    // TuneButtonVisible decides from the settings whether the calibration is read, as the console
    // decides.
    LogMemoryDownloadJob job({}, TuneButtonVisible(settings), KeptPart(parsed, partialFile, err));
    // The resume message waits for the first chunk's progress, when the job has settled whether it
    // resumes.
    ProgressLine progress(err, session.clock, liveProgress, [&job, &err] { SayResume(job, err); });
    // Alive for the whole RunJob, whose stop predicate polls StopSignals::asked() to end the job
    // as Cancelled.
    const StopSignals signals;
    const JobResult result
        = RunJob(job, session.port, kStepMs, &progress, [] { return StopSignals::asked(); });
    // Ends the progress line before any other message goes to err.
    progress.end();
    // The checks follow the job's order: no identity means nothing answered, then comes the
    // directory, then whether chunks began.
    if (!job.identity().known())
        return InputError(err, "No logger answered on " + session.device);
    const float version = job.identity().version;
    err << "Logger on " << session.device << ": firmware " << FormatVersionText(version) << '\n';
    if (!job.directoryRead())
        return InputError(err, "no reply from the logger on " + session.device);
    PrintDirectory(job.directory(), out);
    // Stopped before any chunk, nothing is saved: a cancellation exits 1, anything else exits 0
    // after the directory was printed.
    if (!job.chunksStarted())
        return result == JobResult::Cancelled ? kExitBadInput : kExitOk;
    if (job.versionMismatch())
        err << "Version  mismatch.  Please reflash the Tallyhawk (the logs carry no calibration)\n";
    if (job.calibrationFailed())
        err << "The calibration did not come whole: the logs carry none\n";
    // The last field is true when --no-resume was given or the job refused the kept part.
    const PartialKeep keep{partialFile, job.identity().serial, job.directory(),
        parsed.noResume || !job.resumeRefusal().empty()};
    return SaveWhatCame(job, result, settings, folder, keep, out, err);
}

} // namespace th::log_tool
