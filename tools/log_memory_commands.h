/*
 * Declares the logs and download commands and their help texts. Both take the arguments after the
 * command name, print results on out and messages on err, and return the process exit status.
 */
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

// Printed for "logs --help". The exit status it describes comes from the session opening and the
// directory job in LogsCommand.
inline constexpr std::string_view kLogsHelp = R"(Usage: tallyhawk-log logs --port DEVICE

Asks the logger on DEVICE (its serial device, e.g. /dev/ttyUSB0) for the directory of the
logs it recorded on its own, and prints it as the console shows it ("N frames, M logs")
with the range of stored blocks. Exit status 1 when the logger does not answer.
)";

// Describes DownloadCommand's whole behaviour, including resume from the console's kept part. For
// this command the dispatcher follows the text with the settings help line.
inline constexpr std::string_view kDownloadHelp
    = R"(Usage: tallyhawk-log download --port DEVICE [--out DIR] [--settings FILE] [--no-resume]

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
A download that stops (the link is lost, a chunk does not come, SIGTERM or Ctrl+C) keeps the
chunks that came, with the logger's serial number and directory, in the console's data
folder: download-partial.bin in $XDG_DATA_HOME/TKC, or ~/.local/share/TKC without it (on
Windows %APPDATA%\TKC), the file the console's own download keeps. The next download from
the same logger with the same directory, by this tool or the console, goes on from the first
chunk that did not come, and its files are the same bytes as those of one download that never
stopped. Another logger or a changed directory starts again at the first chunk, saying why; a
kept part that is damaged is not used, saying so. --no-resume starts afresh and drops the
kept part. The kept part is never a log: it goes once a download is complete.
Progress goes to stderr; each file written is printed.
Exit status 0 when everything was downloaded and written, 1 when the logger did not answer,
a chunk did not come or the download was stopped (the logs that came whole are still
written) or a file could not be written.
)";

// Returns 0 after the directory is printed; any failure before that has already written its
// message to err.
[[nodiscard]] int LogsCommand(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// liveProgress: the progress line is rewritten in place on err (a terminal); otherwise only its
// final state is written.
[[nodiscard]] int DownloadCommand(std::span<const std::string_view> args, std::ostream& out,
    std::ostream& err, bool liveProgress);

} // namespace th::log_tool
