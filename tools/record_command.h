/*
 * Declares the record command of tallyhawk-log: its usage text and its entry point. The entry
 * point takes the arguments after the command name, a stream for messages and a flag for live
 * progress, and returns the exit status.
 */
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

// A raw string literal, so its line breaks and the spaces that align the second usage line under
// the first appear exactly as written. As an inline constexpr string_view it is one shared
// constant in every file that includes this header. It spells out the option syntax, including the
// comma-separated trigger LIST with tps=, knock=, codes and after=, and the journal path. A change
// to any of these in the command needs the same change here.
inline constexpr std::string_view kRecordHelp
    = R"(Usage: tallyhawk-log record --port DEVICE OUT.dat [--seconds N] [--settings FILE]
                          [--trigger settings|LIST]

Records the logger on DEVICE without the console's window, as the console's Monitor and
Record do: it connects (the logger's version, serial number and calibration), polls at the
frame rate of the settings, and keeps every frame from the start of the recording. On SIGTERM,
SIGINT (Ctrl+C) or after N seconds of recording (whole seconds, 1 and up) it writes OUT.dat
as the console would keep that recording: the same header, calibration block and records.
OUT.dat is written whole or not at all, and never over an existing file; nothing is written
when no frame was recorded.
While it runs, the recording is kept in OUT.dat.journal/recording-journal.dat, which is
removed once OUT.dat is written. After a kill or a power cut that file is a log of
everything recorded up to the last second: "tallyhawk-log repair" makes it a proper one.
A journal left there stops the next recording into the same OUT.dat until it is moved away.
With --trigger the recording does not start at once: it waits for the console's recording
triggers, starts on the first frame that meets them and ends once they have not held for
their "Min Record Sec." (then OUT.dat is written and the exit status is 0), as the console
records by trigger. "--trigger settings" takes the triggers of the settings file; a LIST of
tps=VOLTS (throttle at or above), knock=DEGREES (knock retard at or above), codes (an active
trouble code) and after=SECONDS (the "Min Record Sec.", default 10), separated by commas,
takes their place for this run (throttle and knock both given: both must hold). --seconds
then counts from the recording's start.
The settings are those of FILE (default: the console's settings file beside this program,
or the defaults when there is none).
Progress goes to stderr when it is a terminal. Exit status 1 also when the logger does not
answer, or when the recording ends before that (the logger stops answering, or a
recording trigger of the settings ends it): what was recorded is still written.
)";

// tallyhawk-log record: args after the command name.
[[nodiscard]] int RecordCommand(
    std::span<const std::string_view> args, std::ostream& err, bool liveProgress);

} // namespace th::log_tool
