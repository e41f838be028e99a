#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

inline constexpr std::string_view kPortsHelp
    = R"(Usage: tallyhawk-log ports [--probe] [--port DEVICE]...

Lists every serial device with hardware behind it: the port number the console gives it,
its device path, description and manufacturer, whether the console's automatic port
selection tries it (and why not), and whether this user can open it. When it cannot, it
says why and what to do: the package's udev rule or the group that owns the device for a
permission refused, the program that holds a busy device where the system tells.
--probe     also sends the identify request to each candidate that opens and prints the
            logger's version and frame type, or that nothing answered
--port DEVICE
            checks this device too (a pseudo-terminal, such as the simulator's, is not in
            the system's list); it counts as the logger's, as with the console's --port
Exit status 0 (also when no logger is found), 2 wrong usage.
)";

[[nodiscard]] int PortsCommand(
    std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace th::log_tool
