/*
 * Implements the cal and cal-diff subcommands. LoadCal picks a reader from the path's extension,
 * fills a caller's fixed-size block, and turns any failure into an exit status with its message on
 * err. cal prints one loaded block as a listing. cal-diff loads two blocks in order, prints each
 * interpreted difference, and then counts the differing bytes the diff does not interpret. No
 * state is kept between calls.
 */
#include "cal_commands.h"

#include "logfile/byte_source.h"
#include "logfile/log_loader.h"
#include "tool_errors.h"
#include "tune/cal_diff.h"
#include "tune/cal_listing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

namespace th::log_tool {
namespace {

namespace fs = std::filesystem;

enum class CalSource { File, Log, Unknown };

// Case is folded before matching, so "tune.BIN" gives ".bin" and File; a path with no extension,
// or with any other one, gives Unknown.
CalSource SourceOf(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".bin")
        return CalSource::File;
    if (extension == ".dat")
        return CalSource::Log;
    return CalSource::Unknown;
}

// A calibration file: its first 8192 bytes, as an upload takes them.
std::optional<std::string> ReadCalFile(const fs::path& path, Block& block)
{
    FileSource source(path);
    if (!source.IsOpen())
        return "Could not open " + path.filename().string() + ": " + source.Error();
    // The failure check comes before the length check, so an I/O error reports the source's own
    // error, while a readable file of, say, 4000 bytes reports its size instead.
    const std::size_t n = source.Read(block);
    if (source.Failed())
        return "Error reading " + path.filename().string() + ": " + source.Error();
    if (n < block.size())
        return path.filename().string() + " holds " + std::to_string(n)
            + " bytes: a calibration file holds 8192";
    return std::nullopt;
}

// A log's calibration block; its frames are not read, so only what precedes them is judged.
std::optional<std::string> ReadLogCal(const fs::path& path, Block& block)
{
    LogHeader header = LogHeader::Initial();
    const LoadResult result = LoadLogFile(path, header, {});
    // A log whose header was read fully but flags no calibration gets its own message; every other
    // incomplete load falls through to the loader's status text.
    if (result.opened && result.HeaderComplete() && !result.calibrationFlag)
        return result.fileName + " holds no calibration block";
    if (!result.calibrationComplete)
        return result.StatusText();
    // The caller's block is written only on success.
    block = result.calibration;
    return std::nullopt;
}

} // namespace

std::optional<int> LoadCal(std::string_view name, Block& block, std::ostream& err)
{
    const fs::path path(name);
    const CalSource source = SourceOf(path);
    // An unknown extension is a usage error and a failed read is an input error; both return their
    // exit status rather than exiting.
    if (source == CalSource::Unknown)
        return UsageError(
            err, std::string(name) + " is neither a calibration file (.bin) nor a log (.dat)");
    const auto problem
        = source == CalSource::File ? ReadCalFile(path, block) : ReadLogCal(path, block);
    if (problem)
        return InputError(err, *problem);
    return std::nullopt;
}

int CalCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1)
        return UsageError(err, "cal takes one calibration file or log");
    Block block{};
    if (const auto failed = LoadCal(args[0], block, err))
        return *failed;
    WriteCalListing(out, CalViewOf(block));
    return kExitOk;
}

int CalDiffCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2)
        return UsageError(err, "cal-diff takes two calibration files or logs");
    Block before{};
    Block after{};
    if (const auto failed = LoadCal(args[0], before, err))
        return *failed;
    // The second path is read only after the first has loaded; its failure status is returned the
    // same way.
    if (const auto failed = LoadCal(args[1], after, err))
        return *failed;
    const CalDiff diff = DiffCalibrations(CalViewOf(before), CalViewOf(after));
    if (diff.empty()) {
        out << "No differences\n";
        return kExitOk;
    }
    for (const CalDifference& difference : diff.items)
        out << DifferenceLine(difference) << '\n';
    // One differing byte prints "1 uninterpreted byte differs"; the exit status stays ok whether
    // or not anything differed.
    if (diff.otherBytes > 0) {
        out << diff.otherBytes
            << (diff.otherBytes == 1 ? " uninterpreted byte differs"
                                     : " uninterpreted bytes differ")
            << ", the first at block byte " << diff.firstOtherByte << '\n';
    }
    return kExitOk;
}

} // namespace th::log_tool
