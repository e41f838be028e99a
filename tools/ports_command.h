/*
 * Declares the ports command and its help text. The device folders default to the system's, so a
 * caller can list serial devices from folders of its own. The report goes to out, and usage or
 * settings errors go to err.
 */
#pragma once

#include "link/serial_device_list.h"

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

// Probing happens only with --probe, and only for devices that are tried and open. The settings
// file sets which devices are tried unless --all opens every one.
inline constexpr std::string_view kPortsHelp
    = R"(Usage: tallyhawk-log ports [--probe] [--all] [--settings INI] [--port DEVICE]...

Lists every serial device with hardware behind it: the port number the console gives it,
its device path, description and manufacturer, whether the console's port selection (as its
settings file has it) tries it (and why not), and whether this user can open it. When it
cannot, it says why and what to do: the package's udev rule or the group that owns the
device for a permission refused, the program that holds a busy device where the system
tells. Only the devices the console tries are opened; the others are judged by their
permissions, since opening a serial device resets some boards.
--probe     also sends the identify request to each device tried that opens and prints the
            logger's version and frame type, or that nothing answered
--all       opens every device, also those the console skips
--settings INI
            the port selection from this settings file, not the console's own
--port DEVICE
            checks this device too (a pseudo-terminal, such as the simulator's, is not in
            the system's list); it counts as the logger's, as with the console's --port
Exit status 0 (also when no logger is found), 1 an unreadable --settings file, 2 wrong usage.
)";

// The folders the device list comes from are the system's unless a test names its own.
[[nodiscard]] int PortsCommand(std::span<const std::string_view> args, std::ostream& out,
    std::ostream& err, const DeviceFolders& folders = {});

} // namespace th::log_tool
