/*
 * Turns the tallyhawk-sim command line into SimArguments. parseSimArguments walks the arguments
 * left to right. It tries each one first as a bare flag, then as an option whose value is the next
 * argument. The helpers check each value whole and against its range before storing anything.
 * Parsing stops at the first unknown option or bad value and puts a message in error. Only after a
 * clean pass does it check the replay pace, which writes the speed and loop into options.replay.
 */
#include "sim/sim_arguments.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace th {

namespace {

constexpr int kShortFrameBytes = 10;
constexpr int kJunkEvery = 10;
constexpr double kMinSpeed = 0.01;
constexpr double kMaxSpeed = 100;

// Accepts only a decimal that fills the whole text and lies in low..high. from_chars takes no
// leading space or plus sign, so " 5", "+5", "5x" and "" all fail. out is written only on success.
bool toInt(const std::string& text, int low, int high, int& out)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool toVersion(const std::string& text, SimOptions& options)
{
    // Splits "4.6" at the first dot into 4 and 6, each 0 to 255. "4" and "4." fail because a part
    // is missing, and "4.6.1" fails because the minor part "6.1" is not wholly digits.
    const std::size_t dot = text.find('.');
    int major = 0;
    int minor = 0;
    if (dot == std::string::npos || !toInt(text.substr(0, dot), 0, 255, major)
        || !toInt(text.substr(dot + 1), 0, 255, minor))
        return false;
    options.versionMajor = static_cast<std::uint8_t>(major);
    options.versionMinor = static_cast<std::uint8_t>(minor);
    return true;
}

bool toFrameType(const std::string& text, SimOptions& options)
{
    if (text != "P" && text != "G" && text != "p" && text != "g")
        return false;
    // Lowercase letters are accepted and stored as the uppercase one.
    options.frameType = static_cast<std::uint8_t>(text == "P" || text == "p" ? 'P' : 'G');
    return true;
}

// A replay speed: a plain decimal number from 0.01 to 100.
std::optional<double> toSpeed(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // Fixed format only, so "1e2" stops at the e and fails the whole-text check. The negated range
    // test also turns away a NaN.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc{} || ptr != end || !(value >= kMinSpeed && value <= kMaxSpeed))
        return std::nullopt;
    return value;
}

// Block counts of the stored logs, separated by commas; "0" leaves the memory empty.
bool toLogList(const std::string& text, SimOptions& options)
{
    std::vector<int> logs;
    std::size_t from = 0;
    int total = 0;
    for (;;) {
        // Each comma-separated piece must be 0 to 8192 on its own. Zeros are dropped, so
        // "100,0,80" gives {100, 80} and "0" gives an empty list. An empty piece, as in "1,,2" or
        // "1,", fails toInt.
        const std::size_t comma = text.find(',', from);
        int blocks = 0;
        // When no comma remains, comma is npos and comma - from is longer than the rest, which
        // substr cuts to the end of the text.
        if (!toInt(text.substr(from, comma - from), 0, 8192, blocks))
            return false;
        total += blocks;
        if (blocks > 0)
            logs.push_back(blocks);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // The pieces together may not exceed 8192 blocks either. onboardLogs is left untouched on any
    // failure.
    if (total > 8192)
        return false;
    options.onboardLogs = logs;
    return true;
}

// Handles options that take no value. A false return sends the name back to the caller to try as a
// valued option.
bool applyFlag(const std::string& name, SimArguments& out)
{
    SimOptions& o = out.options;
    if (name == "--help" || name == "-h")
        out.help = true;
    else if (name == "--instant")
        o.paced = false;
    else if (name == "--short-frames")
        o.shortFrameBytes = kShortFrameBytes;
    else if (name == "--junk")
        o.junkEveryNthReply = kJunkEvery;
    else if (name == "--bad-readback")
        o.badReadback = true;
    else if (name == "--loop")
        out.loop = true;
    else if (name == "--covering-drive")
        o.coveringDrive = true;
    else
        return false;
    return true;
}

// An option with a value; false when the value does not fit the option.
bool applyValue(const std::string& name, const std::string& value, SimArguments& out)
{
    SimOptions& o = out.options;
    int n = 0;
    // An integer option whose value is out of range skips its branch and falls to the final else,
    // so it reports false like an unknown name. --speed is kept as text and is checked only later,
    // by applyReplayPace.
    if (name == "--serial" && toInt(value, 0, 65535, n))
        o.serialNumber = static_cast<std::uint16_t>(n);
    else if (name == "--version")
        return toVersion(value, o);
    else if (name == "--frame-type")
        return toFrameType(value, o);
    else if (name == "--onboard-logs")
        return toLogList(value, o);
    else if (name == "--silent-after" && toInt(value, 0, 1000000000, n))
        o.silentAfterFrames = n;
    else if (name == "--surplus" && toInt(value, 0, 4096, n))
        o.surplusBytes = n;
    else if (name == "--slow" && toInt(value, 0, 60000, n))
        o.slowReplyMs = n;
    else if (name == "--replay" && !value.empty())
        out.replayPath = value;
    else if (name == "--speed")
        out.speed = value;
    else if (name == "--served" && !value.empty())
        out.servedPath = value;
    else if (name == "--true-ve" && !value.empty())
        out.trueVePath = value;
    else
        return false;
    return true;
}

// Lists the same eleven names applyValue handles; parseSimArguments calls applyValue only for
// names listed here.
bool takesValue(const std::string& name)
{
    return name == "--serial" || name == "--version" || name == "--frame-type"
        || name == "--silent-after" || name == "--surplus" || name == "--slow" || name == "--replay"
        || name == "--speed" || name == "--onboard-logs" || name == "--served"
        || name == "--true-ve";
}

} // namespace

SimArguments parseSimArguments(const std::vector<std::string>& args)
{
    SimArguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Flags are tried first, so --help sets help and parsing goes on. main checks help before
        // error.
        if (applyFlag(name, out))
            continue;
        // A trailing --version with nothing after it asks for this program's own version. Anywhere
        // else, --version takes the next argument as a firmware version A.B.
        if (name == "--version" && i + 1 == args.size()) {
            out.version = true;
            continue;
        }
        if (!takesValue(name)) {
            out.error = "unknown option: " + name;
            return out;
        }
        // The next argument is taken as the value even if it starts with dashes; the ++i below
        // skips it.
        if (i + 1 >= args.size() || !applyValue(name, args[i + 1], out)) {
            out.error = "missing or bad value for " + name;
            return out;
        }
        ++i;
    }
    // Reached only when every argument was understood. An empty result from applyReplayPace leaves
    // error empty.
    out.error = applyReplayPace(!out.replayPath.empty(), out.speed, out.loop, out.options.replay);
    return out;
}

std::string applyReplayPace(
    bool replaying, const std::optional<std::string>& speed, bool loop, ReplaySettings& replay)
{
    // Without a log, --speed is named in preference to --loop when both are given.
    if (!replaying && (speed || loop))
        return std::string(speed ? "--speed" : "--loop") + " needs --replay FILE.dat";
    // With no --speed the settings' own speed is kept, so only a given but unreadable value fails
    // below.
    const std::optional<double> value = speed ? toSpeed(*speed) : replay.speed;
    if (!value)
        return "--speed needs a number from 0.01 to 100, not \"" + *speed + "\"";
    // Written only after both checks, so an error leaves replay as it was.
    replay.speed = *value;
    replay.loop = loop;
    return {};
}

std::string simUsage()
{
    return "Usage: tallyhawk-sim [options]\n"
           "Serves a simulated Tallyhawk logger on a pseudo-terminal. The first line printed is\n"
           "the terminal's device path; open it as the logger's serial port. Stop with Ctrl+C.\n"
           "\n"
           "  --serial N          serial number (default 40000)\n"
           "  --version A.B       firmware version (default 4.6); with nothing after it, this\n"
           "                      program's version\n"
           "  --frame-type P|G    123-byte 'P' or 180-byte 'G' frames (default G)\n"
           "  --onboard-logs N,M  the stored logs' block counts (default 100,120,80; 0: none)\n"
           "  --instant           replies arrive whole instead of at 115200 baud\n"
           "  --silent-after N    stop answering after N frames\n"
           "  --short-frames      frames arrive 10 bytes short\n"
           "  --surplus N         N stray bytes after every frame\n"
           "  --junk              a few stray bytes before every 10th reply\n"
           "  --slow MS           every reply comes MS milliseconds late\n"
           "  --bad-readback      image blocks never read back as written\n"
           "  --replay FILE.dat   serve the frames of a saved log at its own pace, with its\n"
           "                      serial number and calibration; other bytes from idle\n"
           "  --speed X           replay X times as fast (0.01 to 100, default 1)\n"
           "  --loop              start the log again after its last frame\n"
           "  --served FILE       append every frame sent to FILE as it goes out, each after\n"
           "                      a byte holding its length (what a test compares against)\n"
           "  --true-ve FILE.bin  an engine whose air/fuel ratio follows the calibration's VE\n"
           "                      map against the VE map of FILE.bin as the engine's true VE;\n"
           "                      \"builtin\": the default VE, 12 % more from 80 to 125 kPa\n"
           "  --covering-drive    a five-minute drive over the whole map (MAP 35 to 185 kPa in\n"
           "                      steps of 7.5, each swept from 800 to 6000 RPM) instead of\n"
           "                      the scripted one\n"
           "  --help              this text\n";
}

} // namespace th
