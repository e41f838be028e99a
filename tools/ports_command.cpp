/*
 * Implements the ports command. It parses its options, takes the comm selection from the console
 * settings or a given INI file, lists the system's serial devices plus any named with --port, and
 * prints the report that CheckPorts builds. Identify is handed to SystemPortInspector to do the
 * probing; each call opens the device on its own clock and sends one identify request.
 */
#include "ports_command.h"

#include "link/identify_job.h"
#include "link/port_discovery.h"
#include "link/run_job.h"
#include "platform/system_ports.h"
#include "settings/settings.h"
#include "sim/steady_clock.h"
#include "tool_errors.h"
#include "tool_settings.h"
#include "tty_port.h"

#include <string>
#include <vector>

namespace th::log_tool {
namespace {

// As often as the other port commands step their jobs.
constexpr std::uint32_t kStepMs = 5;

// Returns nullopt when the port cannot be opened or nothing answers. Otherwise the first three
// reply bytes become the answer.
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

struct PortsArguments {
    PortCheckRequest request;
    std::vector<std::string> named;
    std::optional<std::string> settings;
};

std::optional<int> Parse(
    std::span<const std::string_view> args, PortsArguments& parsed, std::ostream& err)
{
    // Options may come in any order. --port is repeatable, and a later --settings replaces an
    // earlier one. A --port or --settings with no value after it falls through to the usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--probe")
            parsed.request.probe = true;
        else if (args[i] == "--all")
            parsed.request.open = OpenScope::All;
        else if (args[i] == "--port" && i + 1 < args.size())
            parsed.named.emplace_back(args[++i]);
        else if (args[i] == "--settings" && i + 1 < args.size())
            parsed.settings = std::string(args[++i]);
        else
            return UsageError(err,
                "ports takes --probe, --all, --settings INI and --port DEVICE, not \""
                    + std::string(args[i]) + "\"");
    }
    return std::nullopt;
}

} // namespace

int PortsCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
    const DeviceFolders& folders)
{
    PortsArguments parsed;
    if (const auto failed = Parse(args, parsed, err))
        return *failed;
    Settings settings;
    if (const auto failed = ReadConsoleSettings(parsed.settings, settings, err))
        return *failed;
    // The settings' comm is copied in first, so the autoPort override below is not undone.
    parsed.request.comm = settings.comm;
    std::vector<SerialDevice> devices = ListSerialDevices(folders);
    for (const std::string& device : parsed.named) {
        // Named devices are numbered after the listed ones: with three listed, the first named
        // device gets 4.
        const int number = static_cast<int>(devices.size()) + 1;
        devices.push_back({number, std::string(kLoggerDescription), "", device});
    }
    // A device named here is used whatever the selection says, as the console's --port does.
    if (!parsed.named.empty())
        parsed.request.comm.autoPort = true;
    SystemPortInspector system(Identify);
    out << PortReportText(CheckPorts(devices, parsed.request, system));
    return kExitOk;
}

} // namespace th::log_tool
