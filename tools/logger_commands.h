/*
 * Holds the usage texts and entry points for the two calibration commands. Both take args without
 * the command name, write every message and progress line to err, and return kExitOk,
 * kExitBadInput or kExitUsage.
 */
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

// The exit statuses listed here match the InputError and UsageError paths of CalReadCommand.
inline constexpr std::string_view kCalReadHelp
    = R"(Usage: tallyhawk-log cal-read --port DEVICE OUT.bin

Identifies the logger on the serial DEVICE and reads its calibration (image and parameter
block) into OUT.bin: the same 8192-byte file as the tune window's "Dnld/Save File" writes
(image, parameter block, zeros). Progress goes to stderr. OUT.bin is written only when the
whole calibration came, and never in part. Exit status 0 read, 1 no logger, firmware
without a calibration, a reply that did not come whole, or a write failure; 2 wrong usage.
)";

inline constexpr std::string_view kCalWriteHelp
    = R"(Usage: tallyhawk-log cal-write --port DEVICE FILE.bin

Sends the calibration file FILE.bin (its first 8192 bytes) to the logger on the serial
DEVICE as the tune window's "Upload File" does: the image in 64-byte blocks, each read back
and compared (a block that differs starts the image again, at most 5 times), then the
parameter block, written and read back. Progress goes to stderr. Exit status 0 only when
every block and the parameter block read back as sent; 1 on any failure ("File upload
error"), a file shorter than 8192 bytes or no logger; 2 wrong usage.
)";

// liveProgress: the progress line is rewritten in place on err (a terminal); otherwise only its
// final state is written.
[[nodiscard]] int CalReadCommand(
    std::span<const std::string_view> args, std::ostream& err, bool liveProgress);
// The file is read and checked for length before the logger is opened, so a short file fails
// without touching the device.
[[nodiscard]] int CalWriteCommand(
    std::span<const std::string_view> args, std::ostream& err, bool liveProgress);

} // namespace th::log_tool
