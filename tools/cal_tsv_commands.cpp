/*
 * Implements the cal-get and cal-set commands, which move one map or table of a calibration to and
 * from tab-separated text. Both first run PrepareTsvJob: it parses the options, resolves the name
 * to a grid and loads the calibration block. cal-get renders the whole grid and writes it. cal-set
 * reads and parses the text, checks its size against the grid, turns the paste into cell changes,
 * applies them to the block and writes the whole block to the output path. Each failure returns an
 * exit code after its message has gone to the error stream.
 */
#include "cal_tsv_commands.h"

#include "base/atomic_file.h"
#include "cal_commands.h"
#include "tool_errors.h"
#include "tune/cal_info.h"
#include "tune/grid_text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace th::log_tool {
namespace {

namespace fs = std::filesystem;

// A map's values fit in far less; anything larger is not a map.
constexpr std::uintmax_t kMaxTsvBytes = 1 << 20;

// The parsed command line: positional arguments in order, the --map and --tsv values (empty when
// not given), and whether --axes was seen.
struct TsvArgs {
    std::vector<std::string_view> positional;
    std::string_view map;
    std::string_view tsv;
    bool axes = false;
};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<CalGrid> GridNamed(std::string_view name)
{
    // Three fixed names pick the maps: grid 0 for "ve", 1 for "spark" or "spark advance", 2 for
    // "afr" or "target afr". Any other name is compared case-insensitively with each table header,
    // the first match wins, and no match gives nullopt.
    const std::string wanted = Lower(name);
    if (wanted == "ve")
        return CalGrid::map(0);
    if (wanted == "spark" || wanted == "spark advance")
        return CalGrid::map(1);
    if (wanted == "afr" || wanted == "target afr")
        return CalGrid::map(2);
    for (int t = 0; t < kTableCount; ++t) {
        if (Lower(CalTables()[static_cast<std::size_t>(t)].header) == wanted)
            return CalGrid::table(t);
    }
    return std::nullopt;
}

// The options, or a usage message.
std::optional<std::string> ParseArgs(
    std::span<const std::string_view> args, TsvArgs& parsed, bool axesAllowed)
{
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        // The next argument is taken as the value whatever it looks like, so "--map --tsv" sets
        // the map name to "--tsv".
        if (arg == "--map" || arg == "--tsv") {
            if (k + 1 == args.size())
                return std::string(arg) + " needs a value";
            (arg == "--map" ? parsed.map : parsed.tsv) = args[++k];
        } else if (arg == "--axes" && axesAllowed) {
            parsed.axes = true;
        } else if (arg.starts_with("--")) {
            return "unknown option " + std::string(arg);
        } else {
            parsed.positional.push_back(arg);
        }
    }
    if (parsed.map.empty())
        return "--map NAME is needed";
    if (parsed.tsv.empty())
        return "--tsv FILE is needed";
    return std::nullopt;
}

std::optional<std::string> ReadText(const fs::path& path, std::string& text)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return "Could not open " + path.filename().string() + ": " + error.message();
    if (size > kMaxTsvBytes)
        return path.filename().string() + " is too large for a map's values";
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return "Error reading " + path.filename().string();
    return std::nullopt;
}

std::optional<std::string> TooLarge(const CalGrid& grid, const PastedValues& values)
{
    // Only a block larger than the grid is refused; fewer rows, or ragged rows no wider than the
    // grid, pass. For example, 17 rows whose widest holds 16 values against a 16 x 16 map gives
    // "the values are 17 x 16, the map 16 x 16".
    std::size_t widest = 0;
    for (const auto& row : values.rows)
        widest = std::max(widest, row.size());
    if (values.rows.size() <= static_cast<std::size_t>(grid.rows())
        && widest <= static_cast<std::size_t>(grid.cols()))
        return std::nullopt;
    return "the values are " + std::to_string(values.rows.size()) + " x " + std::to_string(widest)
        + ", the map " + std::to_string(grid.rows()) + " x " + std::to_string(grid.cols());
}

// What both commands start from: the options, the map named and the calibration read.
struct TsvJob {
    TsvArgs parsed;
    CalGrid grid = CalGrid::map(0);
    // The loaded calibration bytes, filled by LoadCal and, for cal-set, edited in place before
    // they are written.
    Block block{};
};

// Fills the job, or returns the exit code of the usage or input error already reported.
std::optional<int> PrepareTsvJob(
    std::span<const std::string_view> args, std::ostream& err, bool get, TsvJob& job)
{
    // The get flag doubles as axesAllowed, so only cal-get accepts --axes.
    if (const auto problem = ParseArgs(args, job.parsed, get))
        return UsageError(err, *problem);
    if (job.parsed.positional.size() != (get ? 1U : 2U))
        return UsageError(err,
            get ? "cal-get takes one calibration file or log"
                : "cal-set takes a calibration file or log and an output file");
    const auto grid = GridNamed(job.parsed.map);
    if (!grid)
        return UsageError(err, "no map or table is named \"" + std::string(job.parsed.map) + "\"");
    job.grid = *grid;
    // LoadCal's result becomes this function's result, so a nullopt from it means the job is
    // ready.
    return LoadCal(job.parsed.positional[0], job.block, err);
}

} // namespace

int CalGetCommand(std::span<const std::string_view> args, std::ostream& err)
{
    TsvJob job;
    if (const auto failed = PrepareTsvJob(args, err, true, job))
        return *failed;
    const CalImage image(job.block.data(), kCalImageSize);
    const std::string text = CopySelectionText(job.grid, image, job.grid.whole(), job.parsed.axes);
    const WriteResult written = WriteFileAtomically(fs::path(job.parsed.tsv), {TextBytes(text)});
    if (!written.ok)
        return InputError(err, written.Message());
    return kExitOk;
}

int CalSetCommand(std::span<const std::string_view> args, std::ostream& err)
{
    TsvJob job;
    if (const auto failed = PrepareTsvJob(args, err, false, job))
        return *failed;
    std::string text;
    if (const auto problem = ReadText(fs::path(job.parsed.tsv), text))
        return InputError(err, *problem);
    // The text is parsed and size-checked before the block is touched, so bad input writes
    // nothing.
    const ParsedPaste paste = ParseGridText(text);
    if (!paste.values)
        return InputError(err, PasteErrorText(*paste.error));
    if (const auto problem = TooLarge(job.grid, *paste.values))
        return InputError(err, *problem);
    const CalImage image(job.block.data(), kCalImageSize);
    // The paste starts at row 0, column 0 against a view of the loaded block. The edit lists each
    // changed byte's address and new value, and these are then stored into the block.
    const GridEdit edit = PasteIntoGrid(job.grid, image, 0, 0, *paste.values);
    for (const CellChange& change : edit.changes)
        job.block[static_cast<std::size_t>(change.address)] = change.after;
    // Values held to the map's limits are written to the error stream, split at line feeds, with
    // the tool's prefix on each piece.
    const std::string held = HeldValuesText(job.grid, edit);
    for (std::size_t from = 0; from < held.size();) {
        const std::size_t end = held.find('\n', from);
        err << "tallyhawk-log: " << held.substr(from, end - from) << '\n';
        from = end + 1;
    }
    // Only the second positional argument is written; the input calibration is only read.
    const WriteResult written = WriteFileAtomically(
        fs::path(job.parsed.positional[1]), {std::span<const std::uint8_t>(job.block)});
    if (!written.ok)
        return InputError(err, written.Message());
    return kExitOk;
}

} // namespace th::log_tool
