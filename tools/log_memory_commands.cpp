#include "log_memory_commands.h"

#include "link/cal_read_job.h"
#include "link/log_directory_job.h"
#include "link/log_download_job.h"
#include "link/wire_time.h"
#include "logfile/downloaded_logs.h"
#include "logfile/log_file_state.h"
#include "settings/settings.h"
#include "sim/steady_clock.h"
#include "tool_errors.h"
#include "tty_port.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace th::log_tool {

namespace {

namespace fs = std::filesystem;

// Short enough that the terminal's input queue never fills at 115200 baud.
constexpr std::uint32_t kStepMs = 5;

struct PortArgs {
    std::string port;
    std::optional<std::string> out;
};

std::optional<std::string> ParsePortArgs(
    std::span<const std::string_view> args, bool takesOut, PortArgs& parsed)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg != "--port" && !(takesOut && arg == "--out"))
            return "unknown argument " + std::string(arg);
        if (i + 1 >= args.size())
            return std::string(arg) + " needs a value";
        (arg == "--port" ? parsed.port : parsed.out.emplace()) = std::string(args[++i]);
    }
    if (parsed.port.empty())
        return "--port DEVICE is needed";
    return std::nullopt;
}

// "  524288 / 2031616 bytes  25 %  2:11 left", rewritten in place a few times a second.
class ProgressLine final : public JobObserver {
    static constexpr std::uint32_t kRedrawMs = 250;

public:
    ProgressLine(std::ostream& err, Clock& clock)
        : err_(err)
        , clock_(clock)
        , startMs_(clock.nowMs())
    {
    }
    void show(int processed, int total)
    {
        const std::uint32_t elapsed = clock_.nowMs() - startMs_;
        if (processed < total && !shown_.empty() && elapsed - shownAtMs_ < kRedrawMs)
            return;
        shownAtMs_ = elapsed;
        const int percent = total > 0 ? static_cast<int>(100LL * processed / total) : 100;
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
    void jobProgress(int processed, int total) override { show(processed, total); }
    void jobFinished(JobResult) override { }
    void end()
    {
        if (!shown_.empty())
            err_ << '\n';
    }

private:
    std::ostream& err_;
    Clock& clock_;
    std::uint32_t startMs_;
    std::uint32_t shownAtMs_ = 0;
    std::string shown_;
};

struct Session {
    explicit Session(const std::string& device)
        : port(device, clock, pump)
    {
    }
    SteadyClock clock;
    NullEventPump pump;
    TtyPort port;
};

// Opens the port and reads the directory; an exit status when that fails.
std::optional<int> ReadDirectory(
    Session& session, const std::string& device, LogDirectory& directory, std::ostream& err)
{
    if (!session.port.open())
        return InputError(err, "cannot open " + device + ": " + session.port.error());
    LogDirectoryJob job;
    if (RunJob(job, session.port, kStepMs) != JobResult::Done)
        return InputError(err, "no reply from the logger on " + device);
    directory = job.directory();
    return std::nullopt;
}

void PrintDirectory(const LogDirectory& directory, std::ostream& out)
{
    out << LogStatusText(directory) << '\n';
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
    Session session(parsed.port);
    LogDirectory directory;
    if (const auto failed = ReadDirectory(session, parsed.port, directory, err))
        return *failed;
    PrintDirectory(directory, out);
    return kExitOk;
}

int DownloadCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    PortArgs parsed;
    if (const auto problem = ParsePortArgs(args, true, parsed))
        return UsageError(err, *problem);
    const fs::path folder = parsed.out ? fs::path(*parsed.out) : fs::current_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return InputError(err, "no folder " + folder.string());
    Session session(parsed.port);
    LogDirectory directory;
    if (const auto failed = ReadDirectory(session, parsed.port, directory, err))
        return *failed;
    PrintDirectory(directory, out);
    if (directory.blocks == 0)
        return kExitOk;

    // The header the console composes for downloaded logs, with its start-up comment and
    // analog configuration, no calibration and no logger connected.
    LogHeader header;
    ComposeDownloadHeader(header, LogFileState::InitialComment(), false, Settings{}.analog, 0);
    const std::string base = TodayLogBaseName();
    LogDownloadJob job(directory.blocks);
    ProgressLine progress(err, session.clock);
    const JobResult result = RunJob(job, session.port, kStepMs, &progress);
    progress.end();
    const bool complete = result == JobResult::Done;
    const DownloadSaveReport report
        = SaveDownloadedLogs(folder, base, {header.Bytes(), {}, job.received(), complete});
    for (const std::string& name : report.saved)
        out << (folder / name).string() << '\n';
    if (const std::string problem = DownloadProblemText(report, complete); !problem.empty())
        return InputError(err, problem);
    return kExitOk;
}

} // namespace th::log_tool
