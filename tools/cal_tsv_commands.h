/*
 * Declares the cal-get and cal-set entry points and their help texts. Each entry point takes the
 * arguments after the command name, writes messages to err and returns the process exit status.
 */
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

// Printed as it stands by the dispatcher for "cal-get --help", and also listed there in
// kCommandHelp.
inline constexpr std::string_view kCalGetHelp
    = R"(Usage: tallyhawk-log cal-get FILE.bin|FILE.dat --map NAME --tsv OUT.tsv [--axes]

Writes one map or table of the calibration as tab-separated text, as the tune window copies
it: the rows in the order the window shows them (top row first), shown values (maps one
decimal, tables two), each line ended by a line feed. --axes adds the column labels as a
first line and the row label ahead of each row. NAME is a map ("VE", "Spark", "Target AFR",
or "AFR") or a table's header ("BST_T", "AirT", ...), in any case.
)";

// Help for cal-set. The limits, the rounding and the stderr report it describes happen in
// PasteIntoGrid and HeldValuesText, which CalSetCommand calls.
inline constexpr std::string_view kCalSetHelp
    = R"(Usage: tallyhawk-log cal-set FILE.bin|FILE.dat --map NAME --tsv IN.tsv OUT.bin

Writes a calibration file: FILE's calibration with one map or table replaced by the values
of IN.tsv, placed from its top-left cell as the tune window pastes them. IN.tsv is
tab-separated text as a spreadsheet writes it: CRLF or LF line ends, a decimal point or a
decimal comma, integers or decimals; an empty cell leaves its cell as it is. Values are held
to the map's limits (each held value is reported on stderr) and stored as the byte whose
shown value is nearest. More rows or columns than the map has, or a value that is not a
number, is bad input and writes nothing. NAME as for cal-get.
)";

// The result is the exit status that Run returns.
[[nodiscard]] int CalGetCommand(std::span<const std::string_view> args, std::ostream& err);
[[nodiscard]] int CalSetCommand(std::span<const std::string_view> args, std::ostream& err);

} // namespace th::log_tool
