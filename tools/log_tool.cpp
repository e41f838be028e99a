/*
 * Is the tallyhawk-log command-line tool's dispatcher and its log commands. Run picks the command
 * from the first argument and hands the rest to a handler, which reports problems through
 * UsageError or InputError and returns the exit status. kCommandHelp is both the per-command help
 * and the list of accepted commands. info, repair and extract-cal load with LoadLogFile into a
 * Log. extract-cal then applies the strict CheckLoaded, while info and repair apply the looser
 * RefuseNonLog first. export instead loads through the console's own load routine into a
 * ConsoleLoad, so its conversions match the console's.
 */
#include "log_tool.h"

#include "base/atomic_file.h"
#include "cal_commands.h"
#include "cal_tsv_commands.h"
#include "frame/frame_layout.h"
#include "log_memory_commands.h"
#include "logfile/load_command.h"
#include "logfile/log_loader.h"
#include "logfile/log_repair.h"
#include "logfile/marker_file.h"
#include "logfile/save_range.h"
#include "logfile/text_export.h"
#include "logfile/xdl_converter.h"
#include "logger_commands.h"
#include "ports_command.h"
#include "record_command.h"
#include "settings/settings_file.h"
#include "tool_errors.h"
#include "tool_settings.h"
#include "ve_commands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace th::log_tool {

namespace {

namespace fs = std::filesystem;

// Printed for --help, -h and help, followed by the settings help line.
constexpr std::string_view kUsage = R"(Usage: tallyhawk-log COMMAND [ARGS]

Reads and converts Tallyhawk log files (.dat) and shows calibrations (.bin).

Commands:
  info FILE.dat                    comment, flags, serial number, analog configuration,
                                   record count and duration of a log, and any damage
  repair FILE.dat OUT.dat          writes the readable part of a damaged log as a log
  export FILE.dat OUT.csv [--settings INI] [--from N] [--to M] [--events]
                                   the console's text export of frames [N, M)
  convert-xdl FILE.xdl OUT.dat     converts an .xdl file into a log file
  extract-cal FILE.dat OUT.bin     writes the log's 8192-byte calibration block
  cal FILE.bin|FILE.dat            the calibration's maps, tables and parameters as shown values
  cal-diff A B                     every map cell, axis entry, table cell and parameter that
                                   differs between two calibrations (.bin or .dat each)
  cal-get FILE --map NAME --tsv OUT.tsv [--axes]
                                   one map or table as tab-separated text
  cal-set FILE --map NAME --tsv IN.tsv OUT.bin
                                   a calibration file with one map or table from such text
  cal-read --port DEVICE OUT.bin   reads the logger's calibration into a calibration file
  cal-write --port DEVICE FILE.bin sends a calibration file to the logger, verified
  logs --port DEVICE               the directory of the logs the logger recorded itself
  download --port DEVICE [--out DIR] [--settings INI]
                                   downloads those logs into log files, never replacing one
  record --port DEVICE OUT.dat [--seconds N] [--settings INI]
                                   records the logger without the console's window until
                                   SIGTERM, Ctrl+C or N seconds, then writes the log
  ports [--probe] [--all] [--settings INI] [--port DEVICE]
                                   the serial devices, whether the console would try each and
                                   whether this user can open it, and what to do when not
  ve-analyze LOG.dat... [--cal CAL.bin] [--min-weight W] [--out NEW.bin]
                                   a VE map corrected from the logs' air/fuel ratios, as a
                                   table on stdout and optionally as a calibration file

Run "tallyhawk-log COMMAND --help" for one command, "tallyhawk-log --version" for the version.
Exit status: 0 done, 1 bad input (unreadable or broken file, write failure, a logger that
did not answer, a transfer that failed or an incomplete download), 2 wrong usage.
)";

// The keys are the only command names Run accepts. A key without its own branch in Run would fall
// through to extract-cal, the last case.
const std::map<std::string_view, std::string_view> kCommandHelp{
    {"info", R"(Usage: tallyhawk-log info FILE.dat

Prints the log's comment, its flags, the logger serial number, the analog configuration
stored with it, the number of frame records and the duration from the frame times.
A log cut short (in its header, calibration block or records) is read up to the cut: the
whole records before it are counted, and a "Damage:" line says what was wrong. Exit status 1
when the header or the calibration block is cut; a file too short or too odd to be a log
is refused.
)"},
    {"repair", R"(Usage: tallyhawk-log repair FILE.dat OUT.dat

Reads FILE.dat up to any damage and writes what was readable as a proper log: the header
(a cut one padded with zero bytes), the calibration block when it is whole (else the block
is left out and its flag cleared), and every whole frame record. OUT.dat is written whole
or not at all. A file that is not a log is refused.
)"},
    {"export",
        R"(Usage: tallyhawk-log export FILE.dat OUT.csv [--settings INI] [--from N] [--to M] [--events]

Writes the same text export as the console's Save as CSV after loading the log: twelve
columns per frame, times counted from the first frame of the log.
The conversions use the settings of INI (without --settings, the console's settings file
when there is one, see below; else the defaults), then the analog configuration stored in
the log, as loading the log in the console does.
--from N and --to M choose frames N up to M-1 (default: all frames).
--events adds a last column "Event" with the markers of each frame, from the log's marker
file (FILE.markers beside it; without one the column stays empty). Without --events the
text is exactly the console's twelve columns.
)"},
    {"convert-xdl", R"(Usage: tallyhawk-log convert-xdl FILE.xdl OUT.dat

Converts an .xdl file into a log file with the console's initial header and no calibration.
)"},
    {"extract-cal", R"(Usage: tallyhawk-log extract-cal FILE.dat OUT.bin

Writes the 8192-byte calibration block stored in the log (image, parameter block, zeros)
as a calibration file. Fails when the log holds no complete calibration block.
)"},
    {"cal", kCalHelp},
    {"cal-diff", kCalDiffHelp},
    {"cal-get", kCalGetHelp},
    {"cal-set", kCalSetHelp},
    {"cal-read", kCalReadHelp},
    {"cal-write", kCalWriteHelp},
    {"logs", kLogsHelp},
    {"download", kDownloadHelp},
    {"record", kRecordHelp},
    {"ports", kPortsHelp},
    {"ve-analyze", kVeAnalyzeHelp},
};

// LoadLogFile fills header and store. Records() is the first recordCount * kLogRecordSize bytes of
// store, the rest being unused space.
struct Log {
    LogHeader header = LogHeader::Initial();
    std::vector<std::uint8_t> store = std::vector<std::uint8_t>(kLogStoreBytes);
    LoadResult result;

    [[nodiscard]] std::span<const std::uint8_t> Records() const
    {
        return std::span(store).first(result.recordCount * kLogRecordSize);
    }
};

bool WantsHelp(std::span<const std::string_view> args)
{
    // Help is given if --help or -h appears anywhere after the command, so it wins over every
    // other argument.
    for (const auto arg : args) {
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

// A file whose header or calibration block is incomplete is refused. Lesser problems are
// reported and the log is used as far as it goes.
std::optional<int> CheckLoaded(const LoadResult& result, std::ostream& err)
{
    const std::string status = result.StatusText();
    // A file is refused when it did not open, its header is incomplete, its calibration flag is
    // set with an incomplete block, or any error text is set. Any other nonempty status is only a
    // warning.
    if (!result.opened || !result.HeaderComplete()
        || (result.calibrationFlag && !result.calibrationComplete) || !result.error.empty())
        return InputError(err, status);
    if (!status.empty())
        err << "tallyhawk-log: warning: " << status << '\n';
    return std::nullopt;
}

// Files the damage-tolerant commands still refuse: unreadable ones and those that are not a
// log at all.
std::optional<int> RefuseNonLog(const LoadResult& result, std::ostream& err)
{
    // Unlike CheckLoaded, this accepts a cut header or calibration block, so info and repair can
    // still work on such files.
    if (!result.opened || !result.error.empty())
        return InputError(err, result.StatusText());
    if (result.NotALog())
        return InputError(err, result.fileName + " is not a log: " + result.StatusText());
    return std::nullopt;
}

std::optional<int> LoadForTool(std::string_view path, Log& log, std::ostream& err)
{
    // The strict load, used only by extract-cal.
    log.result = LoadLogFile(fs::path(path), log.header, log.store);
    return CheckLoaded(log.result, err);
}

// A log for export, loaded as the console's Load command loads it: the log's analog
// configuration over the settings, the final steps, and the time zero at the first frame.
struct ConsoleLoad {
    LogFileState state;
    SettingsState settingsState;
    CalibrationState calibration;
    std::vector<std::uint8_t> store = std::vector<std::uint8_t>(kLogStoreBytes);
    LoadResult result;
    // Frame time of the first frame, set from LoadedTimeOrigin; export counts its times from it.
    float timeOrigin = 0.0f;

    // The same view as Log::Records: only the loaded records, to which export applies its clamped
    // range.
    [[nodiscard]] std::span<const std::uint8_t> Records() const
    {
        return std::span(store).first(result.recordCount * kLogRecordSize);
    }
};

std::optional<int> LoadAsConsole(
    std::string_view path, Settings& settings, ConsoleLoad& log, std::ostream& err)
{
    // The console converts such a file instead of loading it.
    if (IsXdlName(path))
        return InputError(err, std::string(path) + " is an .xdl file: convert it with convert-xdl");
    LoadTargets targets{log.state, settings, log.settingsState, log.calibration, log.store};
    // settings is one of the targets, so the caller's Settings ends up as the console's load
    // leaves it.
    const LoadOutcome outcome = LoadChosenLog(fs::path(path), LoadKind::Dialog, targets, {});
    if (outcome.action == LoadOutcome::Action::Missing)
        return InputError(err, "Could not open " + std::string(path) + ": no such file");
    log.result = outcome.load;
    // The strict check runs before FinishLoad and the time origin, so a refused file is never
    // finished.
    if (const auto failed = CheckLoaded(log.result, err))
        return failed;
    FinishLoad(log.state, log.store);
    log.timeOrigin = LoadedTimeOrigin(log.store);
    return std::nullopt;
}

std::string Printable(const std::string& text)
{
    std::string shown = text;
    for (char& c : shown) {
        // Control bytes below 0x20 and DEL become '.', so the comment cannot move the cursor or
        // break the line. Bytes 0x80 and up are kept.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '.';
    }
    return shown;
}

std::string FlagText(std::uint8_t byte)
{
    // Only byte 1 reads "set". Any other value, such as 2, gives "clear (byte 2)", so the raw byte
    // stays visible.
    return (byte == 1 ? "set" : "clear") + std::string(" (byte ") + std::to_string(byte) + ")";
}

void PrintAnalog(const LogHeader& header, std::ostream& out)
{
    if (!header.AnalogFlag()) {
        out << "Analog configuration: not stored\n";
        return;
    }
    AnalogConfig analog;
    // The header's stored configuration is applied over a default AnalogConfig; this is reached
    // only when the analog flag says one is stored.
    header.ApplyAnalogTo(analog);
    out << "Analog configuration: sensor types";
    for (const int type : analog.sensorType)
        out << ' ' << type;
    out << ", MAF range " << analog.mafRangeIndex << ", WOT spark "
        << (analog.wotSpark ? "on" : "off") << '\n';
}

void PrintDuration(const Log& log, std::ostream& out)
{
    const auto records = log.Records();
    if (records.empty()) {
        out << "Duration: 0.000 s\n";
        return;
    }
    // The duration is the last whole record's frame time minus the first's, in ms: 1000 and 61500
    // give "Duration: 60.500 s".
    const std::uint32_t first = ReadU32(records.data(), frame_byte::kFrameTime);
    const std::uint32_t last
        = ReadU32(records.data() + records.size() - kLogRecordSize, frame_byte::kFrameTime);
    const double seconds = (static_cast<double>(last) - static_cast<double>(first)) / 1000.0;
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "Duration: %.3f s (frame times %u ms to %u ms)\n",
        seconds, static_cast<unsigned>(first), static_cast<unsigned>(last));
    out << text.data();
}

int Info(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1)
        return UsageError(err, "info takes one file");
    Log log;
    // Loaded tolerantly so that a damaged log is still described; only non-logs and unreadable
    // files stop here.
    log.result = LoadLogFile(fs::path(args[0]), log.header, log.store);
    if (const auto refused = RefuseNonLog(log.result, err))
        return *refused;
    const LogHeader& header = log.header;
    out << "File: " << log.result.fileName << '\n';
    out << "Comment: \"" << Printable(header.Comment()) << "\"\n";
    out << "Calibration block: " << FlagText(header.Byte(log_byte::kCalibrationFlag)) << '\n';
    out << "Analog flag: " << FlagText(header.Byte(log_byte::kAnalogFlag)) << '\n';
    out << "Serial flag: " << FlagText(header.Byte(log_byte::kSerialFlag)) << '\n';
    if (header.SerialFlag())
        out << "Serial number: " << header.Serial() << '\n';
    else
        out << "Serial number: not stored\n";
    PrintAnalog(header, out);
    out << "Records: " << log.result.recordCount << '\n';
    PrintDuration(log, out);
    const std::string status = log.result.StatusText();
    // The damage goes to out as part of the description. CheckLoaded then sets the exit status, 1
    // for a cut header or calibration block, and repeats any lesser problem as a warning on err.
    if (!status.empty())
        out << "Damage: " << status << '\n';
    return CheckLoaded(log.result, err).value_or(kExitOk);
}

int Repair(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2)
        return UsageError(err, "repair takes a damaged log and an output file");
    Log log;
    log.result = LoadLogFile(fs::path(args[0]), log.header, log.store);
    if (const auto refused = RefuseNonLog(log.result, err))
        return *refused;
    const WriteResult written
        = WriteRepairedLog(fs::path(args[1]), log.result, log.header, log.Records());
    if (!written.ok)
        return InputError(err, written.Message());
    const std::string status = log.result.StatusText();
    if (!status.empty())
        err << "tallyhawk-log: " << status << '\n';
    out << "Wrote " << log.result.recordCount << " frames to " << args[1] << '\n';
    return kExitOk;
}

std::optional<std::size_t> ParseCount(std::string_view text)
{
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Accepts only a whole string of decimal digits: "12x", "", "-1" and "+5" are refused, as is a
    // value too large for size_t.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

struct ExportArgs {
    std::string_view input;
    std::string_view output;
    std::optional<std::string> settings;
    std::optional<std::size_t> from;
    std::optional<std::size_t> to;
    bool events = false;
};

std::optional<std::string> ParseExportArgs(
    std::span<const std::string_view> args, ExportArgs& parsed)
{
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--events") {
            parsed.events = true;
            continue;
        }
        // Anything that is not one of the three valued options is a file unless it starts with --,
        // so files may come before, between or after options.
        if (arg != "--settings" && arg != "--from" && arg != "--to") {
            if (arg.starts_with("--"))
                return "unknown option " + std::string(arg);
            files.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size())
            return std::string(arg) + " needs a value";
        const std::string_view value = args[++i];
        if (arg == "--settings") {
            parsed.settings = std::string(value);
            continue;
        }
        // --from and --to take non-negative frame numbers; a repeated option keeps the last one.
        const auto number = ParseCount(value);
        if (!number)
            return std::string(arg) + " needs a frame number, not \"" + std::string(value) + "\"";
        (arg == "--from" ? parsed.from : parsed.to) = number;
    }
    if (files.size() != 2)
        return "export takes an input log and an output file";
    parsed.input = files[0];
    parsed.output = files[1];
    return std::nullopt;
}

int Export(std::span<const std::string_view> args, std::ostream& err)
{
    ExportArgs parsed;
    if (const auto problem = ParseExportArgs(args, parsed))
        return UsageError(err, *problem);
    Settings settings;
    // Settings are read before the log, so the log's analog configuration can be applied over
    // them.
    if (const auto failed = ReadConsoleSettings(parsed.settings, settings, err))
        return *failed;
    ConsoleLoad log;
    if (const auto failed = LoadAsConsole(parsed.input, settings, log, err))
        return *failed;
    const std::size_t count = log.result.recordCount;
    // Both ends are clamped to the record count. With 500 records, --from 100 --to 900 exports
    // [100, 500), and --from 600 gives the empty range [500, 500) rather than an error.
    const FrameRange range{
        std::min(parsed.from.value_or(0), count), std::min(parsed.to.value_or(count), count)};
    // Only a range still reversed after clamping is a usage error, as with --from 300 --to 200.
    // The check comes after loading because the count is needed.
    if (range.last < range.first)
        return UsageError(err, "--from is after --to");
    MarkerFileRead markers;
    if (parsed.events) {
        // Markers are read against the record count. Those that are skipped are reported, and the
        // export goes on.
        markers = ReadMarkerFile(fs::path(parsed.input), static_cast<std::uint32_t>(count));
        if (const std::string problem = SkippedMarkersText(markers, fs::path(parsed.input));
            !problem.empty())
            err << "tallyhawk-log: " << problem << '\n';
    }
    // Without --events no event list is passed, so the text is just the console's twelve columns.
    const ExportEvents events = parsed.events
        ? ExportEvents(std::span<const EventMarker>(markers.markers))
        : std::nullopt;
    const WriteResult written = WriteTextExport(
        fs::path(parsed.output), log.Records(), range, settings, log.timeOrigin, events);
    if (!written.ok)
        return InputError(err, written.Message());
    return kExitOk;
}

int ConvertXdlCommand(std::span<const std::string_view> args, std::ostream& err)
{
    if (args.size() != 2)
        return UsageError(err, "convert-xdl takes an input file and an output file");
    const XdlFileResult result
        = ConvertXdlFile(fs::path(args[0]), fs::path(args[1]), LogHeader::Initial());
    if (!result.write.ok)
        return InputError(err, result.write.Message());
    // Records over the limit give only a warning; the command still exits 0.
    if (result.conversion.overLimit)
        err << "tallyhawk-log: warning: records beyond 100000 were left out\n";
    return kExitOk;
}

int ExtractCal(std::span<const std::string_view> args, std::ostream& err)
{
    if (args.size() != 2)
        return UsageError(err, "extract-cal takes an input log and an output file");
    Log log;
    // Loaded strictly, so a log whose calibration flag is set but whose block is cut is refused
    // before the next check.
    if (const auto failed = LoadForTool(args[0], log, err))
        return *failed;
    if (!log.result.calibrationComplete)
        return InputError(err, log.result.fileName + " holds no calibration block");
    const WriteResult written = WriteFileAtomically(
        fs::path(args[1]), {std::span<const std::uint8_t>(log.result.calibration)});
    if (!written.ok)
        return InputError(err, written.Message());
    return kExitOk;
}

} // namespace

int Run(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err, bool liveProgress)
{
    // An empty command line is a usage error, not a request for the general help.
    if (args.empty())
        return UsageError(err, "no command given");
    const std::string_view command = args[0];
    // --version and the general help are handled before the lookup, so they need no key in
    // kCommandHelp.
    if (command == "--version" || command == "-v") {
        out << "tallyhawk-log " << TALLYHAWK_VERSION << '\n';
        return kExitOk;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage << '\n' << SettingsHelpLine();
        return kExitOk;
    }
    // Unknown names fail here, before their arguments are looked at.
    const auto help = kCommandHelp.find(command);
    if (help == kCommandHelp.end())
        return UsageError(err, "unknown command \"" + std::string(command) + "\"");
    // rest is the arguments after the command name, which is what every handler receives.
    const auto rest = args.subspan(1);
    if (WantsHelp(rest)) {
        out << help->second;
        // Only these four help texts are followed by the settings help line.
        if (command == "export" || command == "download" || command == "ports"
            || command == "ve-analyze")
            out << '\n' << SettingsHelpLine();
        return kExitOk;
    }
    if (command == "info")
        return Info(rest, out, err);
    if (command == "repair")
        return Repair(rest, out, err);
    if (command == "export")
        return Export(rest, err);
    if (command == "convert-xdl")
        return ConvertXdlCommand(rest, err);
    if (command == "cal")
        return CalCommand(rest, out, err);
    if (command == "cal-diff")
        return CalDiffCommand(rest, out, err);
    if (command == "cal-get")
        return CalGetCommand(rest, err);
    if (command == "cal-set")
        return CalSetCommand(rest, err);
    // The commands that talk to the logger also get liveProgress for their progress display.
    if (command == "cal-read")
        return CalReadCommand(rest, err, liveProgress);
    if (command == "cal-write")
        return CalWriteCommand(rest, err, liveProgress);
    if (command == "logs")
        return LogsCommand(rest, out, err);
    if (command == "download")
        return DownloadCommand(rest, out, err, liveProgress);
    if (command == "record")
        return RecordCommand(rest, err, liveProgress);
    if (command == "ports")
        return PortsCommand(rest, out, err);
    if (command == "ve-analyze")
        return VeAnalyzeCommand(rest, out, err);
    // Every other key of kCommandHelp has a branch above, so only extract-cal reaches here.
    return ExtractCal(rest, err);
}

} // namespace th::log_tool
