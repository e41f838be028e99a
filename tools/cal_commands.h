/*
 * Declares the log tool's calibration commands and their help texts; LoadCal is shared by both
 * commands and reads into a Block sized by kCalBlockSize.
 */
#pragma once

#include "base/calibration_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

// Help printed for cal; as a raw string, its line breaks are exactly the ones shown.
inline constexpr std::string_view kCalHelp = R"(Usage: tallyhawk-log cal FILE.bin|FILE.dat

Prints a calibration as the tune window shows it: the maps "VE", "Spark Advance" and
"Target AFR" with their axes (row axis / 100 down the side, first entry at the bottom;
column axis across the top), the thirteen one-row tables with their axis labels, and the
34 parameters. FILE is a calibration file (its first 8192 bytes) or a log that carries a
calibration block.
)";

inline constexpr std::string_view kCalDiffHelp = R"(Usage: tallyhawk-log cal-diff A B

Lists every map cell, axis entry, table cell and parameter whose stored value differs
between calibration A and calibration B, as shown values: old -> new. Map cells are named
by B's axis labels. Bytes that differ where the console interprets nothing are counted on
a last line. A and B are each a calibration file (.bin) or a log carrying a calibration
(.dat). Exit status 0 whether or not they differ; "No differences" when they do not.
)";

using Block = std::array<std::uint8_t, kCalBlockSize>;

// Reads the calibration named on the command line (a calibration file or a log); an exit
// status, with its message on err, when it cannot.
[[nodiscard]] std::optional<int> LoadCal(std::string_view name, Block& block, std::ostream& err);

// Takes exactly one path, and any other count is a usage error; on success the listing goes to out
// and the status is kExitOk.
[[nodiscard]] int CalCommand(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// Takes exactly two paths, before and then after, and returns kExitOk whenever both load, whether
// they differ or not.
[[nodiscard]] int CalDiffCommand(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace th::log_tool
