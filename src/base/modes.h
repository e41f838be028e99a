#pragma once

namespace th {

enum class OperatingMode { Idle = 0, Monitoring = 1, Recording = 2, Review = 3 };

// What the log in memory is, as the status bar reports it.
enum class StatusState { None = 0, Monitoring = 1, Recording = 2, Recorded = 3, File = 4 };

[[nodiscard]] inline bool IsPolling(OperatingMode mode)
{
    return mode == OperatingMode::Monitoring || mode == OperatingMode::Recording;
}

} // namespace th
