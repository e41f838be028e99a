#include "link/port_check.h"

namespace th {

std::optional<PortReport> PortCheck::CheckPorts(OpenScope scope)
{
    if (inspector_ == nullptr)
        return std::nullopt;
    PortCheckRequest request{settings_.comm, false};
    request.open = scope;
    if (port_.isOpen()) {
        for (const SerialDevice& device : port_.deviceList())
            if (device.portNumber == port_.portNumber())
                request.heldHere = device.path;
    }
    return th::CheckPorts(port_.deviceList(), request, *inspector_);
}

std::string PortCheck::PortCheckText(bool openAll)
{
    const std::optional<PortReport> report
        = CheckPorts(openAll ? OpenScope::All : OpenScope::Tried);
    if (!report)
        return "The built-in simulated logger stands in for the serial port: there is no serial "
               "device to check.\n";
    return PortReportText(*report)
        + "\nNo device was asked for a logger here: F8 (Monitor) asks, and \"tallyhawk-log ports "
          "--probe\" asks every candidate.\n";
}

void PortCheck::explainNoLogger()
{
    // The user asked for the logger, not for a port check: nothing is opened here.
    const std::optional<PortReport> report = CheckPorts(OpenScope::None);
    if (!report)
        return;
    noLoggerCause_ = LikelyCause(*report);
    noLoggerCauseUntil_ = clock_.nowMs() + kNoLoggerCauseMs;
}

std::optional<std::string_view> PortCheck::noLoggerCause() const
{
    // Counted as a difference, so the millisecond clock's wrap does not end it early.
    if (!noLoggerCauseUntil_
        || static_cast<std::int32_t>(*noLoggerCauseUntil_ - clock_.nowMs()) <= 0)
        return std::nullopt;
    return noLoggerCause_;
}

} // namespace th
