#include "record_command.h"

#include "app/console_core.h"
#include "headless_outside.h"
#include "logger_session.h"
#include "settings/frame_rate.h"
#include "tool_errors.h"
#include "tool_settings.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace th::log_tool {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kProgressMs = 250;
constexpr int kMaxSeconds = 7 * 24 * 3600;

volatile std::sig_atomic_t stopAsked = 0;

void AskToStop(int)
{
    stopAsked = 1;
}

// SIGTERM and SIGINT end the recording instead of the program while it runs.
class StopSignals {
public:
    StopSignals()
        : oldTerm_(std::signal(SIGTERM, AskToStop))
        , oldInt_(std::signal(SIGINT, AskToStop))
    {
        stopAsked = 0;
    }
    ~StopSignals()
    {
        std::signal(SIGTERM, oldTerm_);
        std::signal(SIGINT, oldInt_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    using Handler = void (*)(int);
    Handler oldTerm_;
    Handler oldInt_;
};

struct RecordArgs {
    std::string port;
    std::string out;
    std::optional<std::string> settings;
    std::optional<int> seconds;
};

std::optional<std::string> ParseSeconds(std::string_view text, RecordArgs& parsed)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxSeconds)
        return "--seconds needs a whole number of seconds, 1 and up";
    parsed.seconds = value;
    return std::nullopt;
}

std::optional<std::string> ParseRecordArgs(
    std::span<const std::string_view> args, RecordArgs& parsed)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            if (!parsed.out.empty())
                return "unexpected argument " + std::string(arg);
            parsed.out = arg;
            continue;
        }
        if (arg != "--port" && arg != "--seconds" && arg != "--settings")
            return "unknown argument " + std::string(arg);
        if (i + 1 >= args.size())
            return std::string(arg) + " needs a value";
        const std::string_view value = args[++i];
        if (arg == "--seconds") {
            if (auto bad = ParseSeconds(value, parsed))
                return bad;
        } else {
            (arg == "--port" ? parsed.port : parsed.settings.emplace()) = value;
        }
    }
    if (parsed.port.empty())
        return "--port DEVICE is needed";
    if (parsed.out.empty())
        return "OUT.dat is needed";
    return std::nullopt;
}

// "Recording: 1234 frames  1:08", rewritten in place on a terminal.
void ShowProgress(std::ostream& err, std::uint32_t frames, std::uint32_t elapsedMs)
{
    const std::uint32_t seconds = elapsedMs / 1000;
    char text[64];
    std::snprintf(
        text, sizeof text, "\rRecording: %u frames  %u:%02u ", frames, seconds / 60, seconds % 60);
    err << text << std::flush;
}

void SleepUntil(Clock& clock, std::uint32_t dueMs)
{
    const std::uint32_t now = clock.nowMs();
    if (dueMs > now)
        clock.sleepMs(dueMs - now);
}

// The console on the device, run without a window.
class HeadlessRecorder {
public:
    HeadlessRecorder(
        const RecordArgs& args, const fs::path& settingsPath, std::ostream& err, bool live)
        : args_(args)
        , err_(err)
        , live_(live)
        , port_(args.port, clock_, pump_)
        , shell_(err)
        , core_({port_, clock_, shell_, sound_, view_}, settingsPath)
    {
        // As the window starts.
        core_.session.ReadSettings(true);
        core_.session.ReviewCommand();
        core_.journal.SetFolder(JournalFolder(args.out));
    }

    static fs::path JournalFolder(const std::string& out) { return fs::path(out + ".journal"); }

    // Connects, records until asked to stop, and writes the log: the exit status.
    int run()
    {
        const int periodMs = SetFrameRate(core_.settings.comm.frameRate);
        std::uint32_t dueMs = clock_.nowMs();
        core_.session.MonitorCommand();
        // A port found by the automatic search answers its probe over the following ticks.
        while (core_.link.jobRunning() && stopAsked == 0) {
            dueMs += static_cast<std::uint32_t>(periodMs);
            SleepUntil(clock_, dueMs);
            core_.link.PollLogger();
        }
        if (!IsPolling(core_.session.mode()))
            return InputError(err_, "No logger answered on " + args_.port);
        while (stopAsked == 0 && !timeIsUp()) {
            core_.link.PollLogger();
            if (!IsPolling(core_.session.mode()))
                break;
            startWhenConnected();
            progress();
            dueMs += static_cast<std::uint32_t>(periodMs);
            // A tick that falls due while one runs is skipped, as the console's timer does.
            if (dueMs < clock_.nowMs())
                dueMs = clock_.nowMs();
            SleepUntil(clock_, dueMs);
        }
        if (live_ && shown_)
            err_ << '\n';
        return finish();
    }

private:
    // Recording starts once the connect has read the calibration and frames come, as a user
    // presses Record after the console shows the logger connected.
    void startWhenConnected()
    {
        if (recordStartMs_ || core_.session.mode() != OperatingMode::Monitoring
            || core_.link.calibrationReading() || core_.link.state().framesReceived == 0)
            return;
        core_.session.RecordCommand();
        recordStartMs_ = clock_.nowMs();
        abandonedAtStart_ = core_.link.state().framesAbandoned;
        err_ << "Recording from " << args_.port << '\n';
    }

    [[nodiscard]] bool timeIsUp()
    {
        return recordStartMs_ && args_.seconds
            && clock_.nowMs() - *recordStartMs_
            >= static_cast<std::uint32_t>(*args_.seconds) * 1000;
    }

    void progress()
    {
        if (!live_ || !recordStartMs_)
            return;
        const std::uint32_t now = clock_.nowMs();
        if (shown_ && now - shownAtMs_ < kProgressMs)
            return;
        shown_ = true;
        shownAtMs_ = now;
        ShowProgress(err_, core_.store.RecordCount(), now - *recordStartMs_);
    }

    int finish()
    {
        const bool endedEarly = !IsPolling(core_.session.mode());
        const std::uint32_t count = core_.store.RecordCount();
        if (!recordStartMs_)
            return InputError(
                err_, endedEarly ? "No logger answered on " + args_.port : "nothing was recorded");
        if (count == 0)
            return InputError(err_, "nothing was recorded, " + args_.out + " not written");
        const WriteResult written = core_.exitRecovery.SaveTo(args_.out);
        if (!written.ok)
            return InputError(err_,
                written.Message() + " (the recording stays in " + core_.journal.Path().string()
                    + ")");
        core_.journal.Discard();
        std::error_code ec;
        fs::remove(JournalFolder(args_.out), ec); // only when nothing else is in it
        err_ << "Wrote " << count << " records to " << args_.out;
        // A late frame is asked for again and missing from the log: say so.
        if (const int lost = core_.link.state().framesAbandoned - abandonedAtStart_; lost > 0)
            err_ << " (" << lost << " frames lost on the line)";
        err_ << '\n';
        if (endedEarly)
            return InputError(err_,
                "the recording ended early: the logger stopped answering, or a recording "
                "trigger's countdown ran out");
        return kExitOk;
    }

    const RecordArgs& args_;
    std::ostream& err_;
    bool live_;
    SteadyClock clock_;
    NullEventPump pump_;
    TtyPort port_;
    HeadlessShell shell_;
    SilentSound sound_;
    BlankSessionView view_;
    ConsoleCore core_;
    std::optional<std::uint32_t> recordStartMs_;
    int abandonedAtStart_ = 0;
    std::uint32_t shownAtMs_ = 0;
    bool shown_ = false;
};

// The output and the journal are refused before the logger is touched: a recording that could
// not be written at its end, or a journal of an earlier one overwritten, would be lost.
std::optional<int> CheckOutput(const std::string& out, std::ostream& err)
{
    std::error_code ec;
    if (fs::exists(fs::path(out), ec))
        return InputError(err, out + " exists already; a recording never replaces a file");
    const fs::path journal = HeadlessRecorder::JournalFolder(out) / kJournalFileName;
    if (fs::exists(journal, ec))
        return InputError(err,
            journal.string()
                + " holds a recording that was not written; repair it into a log with "
                  "\"tallyhawk-log repair\" or move it away");
    return std::nullopt;
}

} // namespace

int RecordCommand(std::span<const std::string_view> args, std::ostream& err, bool liveProgress)
{
    RecordArgs parsed;
    if (const auto bad = ParseRecordArgs(args, parsed))
        return UsageError(err, *bad);
    Settings checked;
    if (const auto failed = ReadConsoleSettings(parsed.settings, checked, err))
        return *failed;
    if (const auto failed = CheckOutput(parsed.out, err))
        return *failed;
    const fs::path settingsPath
        = parsed.settings ? fs::path(*parsed.settings) : ConsoleSettingsPath();
    const StopSignals signals;
    HeadlessRecorder recorder(parsed, settingsPath, err, liveProgress);
    return recorder.run();
}

} // namespace th::log_tool
