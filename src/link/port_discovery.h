#pragma once

#include "link/serial_port.h"
#include "settings/port_box.h"
#include "settings/settings.h"

#include <string_view>

namespace th {

inline constexpr std::string_view kLoggerDescription = "Tallyhawk";
inline constexpr std::string_view kFtdiDescription = "USB Serial Port";
inline constexpr std::string_view kFtdiManufacturer = "FTDI";

// A device that may be the logger: described as the logger, or an FTDI adapter. Some systems
// describe FTDI adapters otherwise, so the manufacturer alone also makes a candidate.
[[nodiscard]] bool IsLoggerCandidate(const SerialDevice& device);

// Opens the logger's port: the number in the port box, or the first candidate device that
// answers the identify request. Returns 0 on failure; on success the port number (manual)
// or the port number + 1 (automatic, which also puts the number into comm.port + 1).
[[nodiscard]] int OpenLoggerPort(SerialPort& port, CommSettings& comm);

// Run once at start-up with automatic selection: is a device described as the logger present?
// When it is not, the device list is reloaded.
bool StartupDeviceCheck(SerialPort& port, const CommSettings& comm);

} // namespace th
