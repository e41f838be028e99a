#pragma once

#include "sim/steady_clock.h"
#include "tty_port.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace th::log_tool {

// The tool has no window to keep painting: it steps the jobs often, so the waits end as soon
// as the line allows, and the terminal's input queue never fills at 115200 baud.
inline constexpr std::uint32_t kStepMs = 5;

// The logger's port on a terminal device, on the real clock.
struct LoggerSession {
    explicit LoggerSession(const std::string& device)
        : device(device)
        , port(device, clock, pump)
    {
    }
    std::string device;
    SteadyClock clock;
    NullEventPump pump;
    TtyPort port;
    float version = 0.0f;
};

// Opens the port; an exit status when it cannot.
[[nodiscard]] std::optional<int> OpenLoggerSession(LoggerSession& session, std::ostream& err);
// Opens the port and identifies the logger (its version); an exit status when it cannot.
[[nodiscard]] std::optional<int> Identify(LoggerSession& session, std::ostream& err);
// The serial number as the console's connect reads it: only from firmware 4.0 on, and 0 when
// it does not answer (what the console holds before any logger answered).
[[nodiscard]] std::uint16_t ReadSerialNumber(LoggerSession& session);

} // namespace th::log_tool
