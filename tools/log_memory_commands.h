#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

inline constexpr std::string_view kLogsHelp = R"(Usage: tallyhawk-log logs --port DEVICE

Asks the logger on DEVICE (its serial device, e.g. /dev/ttyUSB0) for the directory of the
logs it recorded on its own, and prints it as the console shows it ("N frames, M logs")
with the range of stored blocks. Exit status 1 when the logger does not answer.
)";

inline constexpr std::string_view kDownloadHelp
    = R"(Usage: tallyhawk-log download --port DEVICE [--out DIR] [--settings FILE]

Downloads every log the logger on DEVICE recorded on its own, as the console's "Download
Logs" does after connecting: the logger's version and serial number, the directory, the
calibration, the memory in paced chunks, TempLogFileDump.bin after a complete download, then
one log file per stored log, named "GLCG_Log " + today's date + two spaces + the next number
that is not taken + ".dat" in DIR (default: the current folder). No file is ever replaced,
and none is left half written.
Each file's header carries the logger's serial number and the analog configuration of the
console's settings file FILE (default: tallyhawk-console.INI beside this program, or the
defaults when there is none). As in the console, the calibration block is read and included
when those settings show the Tune button (TuneEnabled or the synthetic-airflow MAF range)
and the firmware carries a calibration.
Progress goes to stderr; each file written is printed.
Exit status 0 when everything was downloaded and written, 1 when the logger did not answer,
a chunk did not come (the logs that came whole are still written) or a file could not be
written.
)";

[[nodiscard]] int LogsCommand(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// liveProgress: the progress line is rewritten in place on err (a terminal); otherwise only its
// final state is written.
[[nodiscard]] int DownloadCommand(std::span<const std::string_view> args, std::ostream& out,
    std::ostream& err, bool liveProgress);

} // namespace th::log_tool
