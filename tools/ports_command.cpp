#include "ports_command.h"

#include "link/identify_job.h"
#include "link/port_discovery.h"
#include "link/run_job.h"
#include "platform/system_ports.h"
#include "sim/steady_clock.h"
#include "tool_errors.h"
#include "tty_port.h"

#include <string>
#include <vector>

namespace th::log_tool {
namespace {

// As often as the other port commands step their jobs.
constexpr std::uint32_t kStepMs = 5;

std::optional<IdentifyAnswer> Identify(const std::string& path)
{
    SteadyClock clock;
    NullEventPump pump;
    TtyPort port(path, clock, pump);
    if (!port.open())
        return std::nullopt;
    IdentifyJob identify;
    if (RunJob(identify, port, kStepMs) != JobResult::Done)
        return std::nullopt;
    const auto& reply = identify.reply();
    return IdentifyAnswer{reply[0], reply[1], reply[2]};
}

} // namespace

int PortsCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    PortCheckRequest request;
    std::vector<SerialDevice> devices = SystemSerialDevices();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--probe") {
            request.probe = true;
        } else if (args[i] == "--port" && i + 1 < args.size()) {
            const int number = static_cast<int>(devices.size()) + 1;
            devices.push_back(
                {number, std::string(kLoggerDescription), "", std::string(args[++i])});
        } else {
            return UsageError(
                err, "ports takes --probe and --port DEVICE, not \"" + std::string(args[i]) + "\"");
        }
    }
    SystemPortInspector system(Identify);
    out << PortReportText(CheckPorts(devices, request, system));
    return kExitOk;
}

} // namespace th::log_tool
