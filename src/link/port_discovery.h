#pragma once

#include "link/serial_port.h"
#include "settings/port_box.h"
#include "settings/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace th {

inline constexpr std::string_view kLoggerDescription = "Tallyhawk";
inline constexpr std::string_view kFtdiDescription = "USB Serial Port";
inline constexpr std::string_view kFtdiManufacturer = "FTDI";

// A device that may be the logger: described as the logger, or an FTDI adapter. Some systems
// describe FTDI adapters otherwise, so the manufacturer alone also makes a candidate.
[[nodiscard]] bool IsLoggerCandidate(const SerialDevice& device);
// Is a device described as the logger in the port's list?
[[nodiscard]] bool HasLoggerDevice(const SerialPort& port);

// The stable path of the device that has the port number now; empty when it has none.
[[nodiscard]] std::string StablePathOf(const std::vector<SerialDevice>& devices, int portNumber);

// At start: the device kept by its stable path takes the number it has now, as comm.port. True
// when it was found; otherwise the number stays what the settings hold.
bool FindPortByStablePath(const std::vector<SerialDevice>& devices, CommSettings& comm);

// Run once at start-up with automatic selection: is a device described as the logger present?
// When it is not, the device list is reloaded.
bool StartupDeviceCheck(SerialPort& port, const CommSettings& comm);

} // namespace th
