#pragma once

#include "base/clock.h"
#include "link/port_doctor.h"
#include "link/serial_port.h"
#include "settings/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace th {

// The port check beside the link: every serial device with its verdict, as the console's port
// check window shows it, and the likely cause of a Monitor command that found no logger. It
// only looks at the devices: a probe would open the link's port behind its back.
class PortCheck {
public:
    static constexpr std::uint32_t kNoLoggerCauseMs = 4000;

    PortCheck(SerialPort& port, Settings& settings, Clock& clock)
        : port_(port)
        , settings_(settings)
        , clock_(clock)
    {
    }

    // Only where the port is a real serial device.
    void setPortInspector(PortInspector* inspector) { inspector_ = inspector; }
    // Every device with its verdict, opened as far as the scope allows, never probed. Nothing
    // when there is no serial device to check (the built-in logger).
    [[nodiscard]] std::optional<PortReport> CheckPorts(OpenScope scope);
    // The report as the console's port check window shows it: the devices the search tries
    // opened, the others too when asked.
    [[nodiscard]] std::string PortCheckText(bool openAll = false);
    // The Monitor command found no logger: its likely cause is kept for kNoLoggerCauseMs.
    void explainNoLogger();
    // That cause while it is to be shown.
    [[nodiscard]] std::optional<std::string_view> noLoggerCause() const;

private:
    SerialPort& port_;
    Settings& settings_;
    Clock& clock_;
    PortInspector* inspector_ = nullptr;
    std::string noLoggerCause_;
    std::optional<std::uint32_t> noLoggerCauseUntil_;
};

} // namespace th
