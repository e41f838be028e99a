/*
 * Implements the ve-analyze command: it parses options and log paths, reads the settings, picks
 * the calibration to correct, feeds each log's records into a VeAnalysis and prints the proposal.
 * VeAnalyzeCommand runs these steps in that order; each step returns an optional exit code that
 * stops the command early. The calibration block comes from --cal, or else from the logs, which
 * must then agree on its image bytes. With --out, the proposal is applied to a copy of that block
 * and the copy is written to the named file.
 */
#include "ve_commands.h"

#include "base/atomic_file.h"
#include "logfile/cal_file_read.h"
#include "logfile/log_format.h"
#include "logfile/log_loader.h"
#include "settings/settings.h"
#include "tool_errors.h"
#include "tool_settings.h"
#include "tune/ve_analysis.h"
#include "tune/ve_table_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace th::log_tool {
namespace {

namespace fs = std::filesystem;
using Block = std::array<std::uint8_t, kCalBlockSize>;

// Everything parsed from the command line; options starts default-constructed and only the options
// given change it.
struct VeArgs {
    std::vector<std::string_view> logs;
    std::optional<std::string> cal;
    std::optional<std::string> out;
    std::optional<std::string> settings;
    VeAnalysisOptions options;
};

std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0;
    // The whole text must be a number: "1e3" gives 1000, while " 5" and "+5" are refused by
    // from_chars, and "inf" or "nan" parse but are refused by isfinite.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double* NumberOption(std::string_view name, VeAnalysisOptions& o)
{
    if (name == "--min-weight")
        return &o.minWeight;
    if (name == "--max-tps-rate")
        return &o.filters.maxThrottleRate;
    if (name == "--max-map-rate")
        return &o.filters.maxMapRate;
    if (name == "--min-coolant")
        return &o.filters.minCoolant;
    if (name == "--min-rpm")
        return &o.filters.minRpm;
    return nullptr;
}

std::optional<std::string>* TextOption(std::string_view name, VeArgs& parsed)
{
    if (name == "--cal")
        return &parsed.cal;
    if (name == "--out")
        return &parsed.out;
    if (name == "--settings")
        return &parsed.settings;
    return nullptr;
}

std::optional<std::string> ParseValue(std::string_view arg, std::string_view value, VeArgs& parsed)
{
    if (auto* text = TextOption(arg, parsed)) {
        *text = std::string(value);
        return std::nullopt;
    }
    // Only names that TextOption or NumberOption recognised reach here, so when TextOption fails,
    // NumberOption below finds a field.
    const auto number = ParseNumber(value);
    if (!number)
        return std::string(arg) + " needs a number, not \"" + std::string(value) + "\"";
    if (arg == "--min-weight" && *number < 0)
        return "--min-weight cannot be negative";
    *NumberOption(arg, parsed.options) = *number;
    return std::nullopt;
}

std::optional<std::string> ParseVeArgs(std::span<const std::string_view> args, VeArgs& parsed)
{
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        if (arg == "--keep-enrichment" || arg == "--keep-fuel-cut") {
            (arg == "--keep-fuel-cut" ? parsed.options.filters.skipFuelCut
                                      : parsed.options.filters.skipPowerEnrichment)
                = false;
        } else if (TextOption(arg, parsed) || NumberOption(arg, parsed.options)) {
            // A value option as the last argument is a usage error. k is moved past the value so
            // the value is not taken as a log: "--min-rpm 800 a.dat" sets minRpm to 800 and leaves
            // one log, a.dat.
            if (k + 1 == args.size())
                return std::string(arg) + " needs a value";
            if (auto problem = ParseValue(arg, args[++k], parsed))
                return problem;
        } else if (arg.starts_with("--")) {
            // Only arguments beginning with -- are taken as options, so a single "-" counts as a
            // log path.
            return "unknown option " + std::string(arg);
        } else {
            parsed.logs.push_back(arg);
        }
    }
    if (parsed.logs.empty())
        return "ve-analyze takes one or more logs";
    return std::nullopt;
}

struct LoadedLog {
    LogHeader header = LogHeader::Initial();
    LoadResult result;
};

// A log whose header or calibration block is cut short is refused; one cut in its records is
// used as far as it goes, with a warning.
std::optional<int> LoadOne(
    std::string_view path, LoadedLog& log, std::vector<std::uint8_t>& store, std::ostream& err)
{
    log.result = LoadLogFile(fs::path(path), log.header, store);
    const std::string status = log.result.StatusText();
    if (!log.result.opened || !log.result.error.empty() || !log.result.HeaderComplete()
        || (log.result.calibrationFlag && !log.result.calibrationComplete))
        return InputError(err, status.empty() ? std::string(path) + " is not a log" : status);
    if (!status.empty())
        err << "tallyhawk-log: warning: " << status << '\n';
    return std::nullopt;
}

// The calibration to correct: the one named, else the one every log holds.
std::optional<int> ChooseCalibration(const VeArgs& parsed, Block& block, std::ostream& err)
{
    if (parsed.cal) {
        const CalFileRead read = ReadCalibrationFrom(fs::path(*parsed.cal));
        if (!read.ok())
            return InputError(err, read.error);
        block = read.block;
        return std::nullopt;
    }
    for (std::size_t k = 0; k < parsed.logs.size(); ++k) {
        const CalFileRead read = ReadCalibrationFrom(fs::path(parsed.logs[k]));
        if (!read.ok())
            return InputError(err, read.error + ": name a calibration with --cal");
        // Later logs are compared with the first over kCalImageSize bytes only, so bytes past the
        // image may differ; the first log's whole block is kept.
        if (k == 0)
            block = read.block;
        else if (!std::equal(block.begin(), block.begin() + kCalImageSize, read.block.begin()))
            return InputError(err,
                std::string(parsed.logs[k]) + " holds another calibration than "
                    + std::string(parsed.logs[0]) + ": name one with --cal");
    }
    return std::nullopt;
}

std::optional<int> AnalyseLogs(
    const VeArgs& parsed, const Settings& settings, VeAnalysis& analysis, std::ostream& err)
{
    std::vector<std::uint8_t> store(kLogStoreBytes);
    // The same store is passed for every log and addLog gets a span into it, so each log's records
    // go to the analysis before the next log is loaded.
    for (const std::string_view path : parsed.logs) {
        LoadedLog log;
        if (const auto failed = LoadOne(path, log, store, err))
            return failed;
        // Decoded as the console decodes the log once loaded: its analog configuration rules.
        Settings own = settings;
        if (log.header.AnalogFlag())
            log.header.ApplyAnalogTo(own.analog);
        // Only the records loaded are analysed: recordCount times kLogRecordSize bytes from the
        // start of the store.
        analysis.addLog(std::span(store).first(log.result.recordCount * kLogRecordSize), own);
    }
    return std::nullopt;
}

} // namespace

int VeAnalyzeCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    VeArgs parsed;
    if (const auto problem = ParseVeArgs(args, parsed))
        return UsageError(err, *problem);
    Settings settings;
    if (const auto failed = ReadConsoleSettings(parsed.settings, settings, err))
        return *failed;
    Block block{};
    if (const auto failed = ChooseCalibration(parsed, block, err))
        return *failed;
    const CalImage image(block.data(), kCalImageSize);
    VeAnalysis analysis(image, parsed.options);
    if (const auto failed = AnalyseLogs(parsed, settings, analysis, err))
        return *failed;
    const VeProposal proposal = analysis.proposal();
    if (parsed.out) {
        // The proposal is applied to a copy, so block keeps its original values; only the image
        // part of the copy is changed, and the rest is written as it was.
        Block proposed = block;
        proposal.applyTo(std::span<std::uint8_t, kCalImageSize>(proposed.data(), kCalImageSize));
        const WriteResult written
            = WriteFileAtomically(fs::path(*parsed.out), {std::span<const std::uint8_t>(proposed)});
        if (!written.ok)
            return InputError(err, written.Message());
    }
    out << VeProposalText(proposal, image);
    // The counts go to err, so out holds only the proposal text.
    err << "tallyhawk-log: " << VeCountsText(proposal) << '\n';
    return kExitOk;
}

} // namespace th::log_tool
