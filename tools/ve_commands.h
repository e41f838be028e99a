/*
 * Declares the ve-analyze subcommand of the log tool: its usage text, which sets out the
 * arguments, filters and output columns, and the function that runs the command on a list of
 * arguments and writes to the two streams it is given.
 */
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

// Being inline constexpr, every file that includes this header shares one definition. The raw
// string keeps indentation and line breaks exactly as written, from "Usage" through a final
// newline before the closing delimiter.
inline constexpr std::string_view kVeAnalyzeHelp
    = R"(Usage: tallyhawk-log ve-analyze LOG.dat... [--cal CAL.bin] [--min-weight W] [--out NEW.bin]
                                  [--settings INI] [filter options]

Proposes a corrected VE map from logged running. Every record of steady, warm running adds
its wideband over target air/fuel ratio, times the closed-loop correction it reports, to the
four VE cells around its RPM and MAP, weighted bilinearly on the map's axes (a record at a
cell's centre counts for that cell alone). A cell's proposal is its VE times the weighted
mean; cells whose summed weight (in records) is below W, 10 unless given, keep their VE.
Only the VE map changes.

The table goes to stdout as tab-separated text, one line per VE cell in the order the tune
window shows the map: MAP, RPM, VE, Target AFR, Weight, Actual/Target, New VE, Change %.
A line on stderr says how many records were read, used and left out, and why.

--cal CAL.bin  the calibration (a calibration file or a log holding one) whose VE map is
               corrected; without it, the calibration the logs hold (all the same one)
--out NEW.bin  also writes that calibration with the proposed VE map as a calibration file
Filters (a record is left out when any applies):
  --max-tps-rate V    throttle changing faster than V volts a second (default 1)
  --max-map-rate K    MAP changing faster than K kPa a second (default 30)
  --min-coolant F     coolant below F degrees F (default 160)
  --min-rpm R         engine speed below R (default 300)
  --keep-enrichment   keep records with power enrichment on (left out by default)
  --keep-fuel-cut     keep records with deceleration fuel cut-off on (left out by default)
The first record of a log and one more than a second after the record before it have no
rates and are left out. Records are decoded with the settings as for export.
)";

// The arguments arrive as string views, so the caller must keep the underlying strings alive for
// the whole call. nodiscard makes the compiler warn when the returned int is ignored.
[[nodiscard]] int VeAnalyzeCommand(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace th::log_tool
