#include "record_command.h"

#include "app/console_core.h"
#include "headless_outside.h"
#include "logger_session.h"
#include "settings/frame_rate.h"
#include "stop_signals.h"
#include "tool_errors.h"
#include "tool_settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace th::log_tool {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kProgressMs = 250;
constexpr int kMaxSeconds = 7 * 24 * 3600;

struct RecordArgs {
    std::string port;
    std::string out;
    std::optional<std::string> settings;
    std::optional<int> seconds;
    // --trigger: the recording waits for the console's recording triggers; the settings file's
    // own, or those given here in their place.
    bool triggered = false;
    std::optional<TriggerSettings> triggers;
};

// One number of a trigger's list, within the console's input limits.
bool ParseTriggerNumber(std::string_view text, float low, float high, float& out)
{
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

bool ParseTriggerItem(std::string_view item, TriggerSettings& triggers)
{
    const std::size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    if (equals == std::string_view::npos) {
        triggers.newDtcEnabled = triggers.newDtcEnabled || name == "codes";
        return name == "codes";
    }
    const std::string_view value = item.substr(equals + 1);
    if (name == "tps") {
        triggers.tpsEnabled = ParseTriggerNumber(value, 0.0f, 5.0f, triggers.tps);
        return triggers.tpsEnabled;
    }
    if (name == "knock") {
        triggers.knrEnabled = ParseTriggerNumber(value, 0.0f, 90.0f, triggers.knr);
        return triggers.knrEnabled;
    }
    if (name == "after")
        return ParseTriggerNumber(value, 1.0f, 1000.0f, triggers.minRecordingSec);
    return false;
}

// "settings", or a comma list of tps=VOLTS, knock=DEGREES, codes and after=SECONDS.
std::optional<std::string> ParseTrigger(std::string_view text, RecordArgs& parsed)
{
    parsed.triggered = true;
    if (text == "settings")
        return std::nullopt;
    TriggerSettings triggers;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        if (!ParseTriggerItem(text.substr(from, comma - from), triggers))
            return "--trigger needs \"settings\" or a list of tps=VOLTS (0 to 5), "
                   "knock=DEGREES (0 to 90), codes and after=SECONDS (1 to 1000), not \""
                + std::string(text) + "\"";
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    if (!triggers.tpsEnabled && !triggers.knrEnabled && !triggers.newDtcEnabled)
        return "--trigger needs tps=, knock= or codes";
    parsed.triggers = triggers;
    return std::nullopt;
}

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
        if (arg != "--port" && arg != "--seconds" && arg != "--settings" && arg != "--trigger")
            return "unknown argument " + std::string(arg);
        if (i + 1 >= args.size())
            return std::string(arg) + " needs a value";
        const std::string_view value = args[++i];
        if (arg == "--seconds" || arg == "--trigger") {
            if (auto bad
                = arg == "--seconds" ? ParseSeconds(value, parsed) : ParseTrigger(value, parsed))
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
        keepGivenTriggers();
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
        while (core_.link.jobRunning() && !StopSignals::asked()) {
            dueMs += static_cast<std::uint32_t>(periodMs);
            SleepUntil(clock_, dueMs);
            core_.link.PollLogger();
        }
        if (!IsPolling(core_.session.mode()))
            return InputError(err_, "No logger answered on " + args_.port);
        if (args_.triggered)
            err_ << "Waiting for the trigger on " << args_.port << '\n';
        while (!StopSignals::asked() && !timeIsUp()) {
            keepGivenTriggers();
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
    // Given triggers take the settings' place for this run only (nothing writes them back),
    // also after the connect has read the settings file again.
    void keepGivenTriggers()
    {
        if (args_.triggers)
            core_.settings.triggers = *args_.triggers;
    }

    // Recording starts once the connect has read the calibration and frames come, as a user
    // presses Record after the console shows the logger connected.
    void startWhenConnected()
    {
        if (args_.triggered) {
            noteTriggeredStart();
            return;
        }
        if (recordStartMs_ || core_.session.mode() != OperatingMode::Monitoring
            || core_.link.calibrationReading() || core_.link.state().framesReceived == 0)
            return;
        core_.session.RecordCommand();
        recordStartMs_ = clock_.nowMs();
        abandonedAtStart_ = core_.link.state().framesAbandoned;
        err_ << "Recording from " << args_.port << '\n';
    }

    // With --trigger the console's own auto-record starts the recording when a trigger holds,
    // and its countdown ends it; here only noted.
    void noteTriggeredStart()
    {
        if (core_.session.mode() != OperatingMode::Recording)
            return;
        lastCountdown_ = core_.triggers.PostTriggerSeconds();
        if (recordStartMs_)
            return;
        recordStartMs_ = clock_.nowMs();
        err_ << "Recording from " << args_.port << " (the trigger holds)\n";
    }

    // The recording went back to review as the trigger's countdown ran out, not because the
    // logger stopped answering.
    [[nodiscard]] bool countdownEnded() const
    {
        return args_.triggered && recordStartMs_ && lastCountdown_ <= 1
            && core_.triggers.PostTriggerSeconds() == 0;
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
        const bool byTrigger = !IsPolling(core_.session.mode()) && countdownEnded();
        const bool endedEarly = !IsPolling(core_.session.mode()) && !byTrigger;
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
        if (byTrigger)
            err_ << "The trigger's countdown ended the recording\n";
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
    int lastCountdown_ = 0;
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
    const TriggerSettings& triggers = parsed.triggers ? *parsed.triggers : checked.triggers;
    if (parsed.triggered && !triggers.tpsEnabled && !triggers.knrEnabled && !triggers.newDtcEnabled)
        return UsageError(err, "--trigger settings: the settings file has no recording trigger on");
    if (const auto failed = CheckOutput(parsed.out, err))
        return *failed;
    const fs::path settingsPath
        = parsed.settings ? fs::path(*parsed.settings) : ConsoleSettingsPath();
    const StopSignals signals;
    HeadlessRecorder recorder(parsed, settingsPath, err, liveProgress);
    return recorder.run();
}

} // namespace th::log_tool
