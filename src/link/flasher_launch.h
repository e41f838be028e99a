#pragma once

#include "base/calibration_state.h"
#include "base/shell.h"
#include "link/link.h"
#include "link/serial_port.h"
#include "settings/settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace th {

// The name the flasher has beside the console and in the update file's folder.
inline constexpr std::string_view kFlasherFileName = "DuderER40.exe";
inline constexpr std::string_view kFlasherStartFailed = "Could not find RuzedAD program";
inline constexpr std::string_view kFlasherStartFailedTitle = "Reflash Error";

// A program to start: the arguments are handed over one by one, never joined into a command
// line, so folders and names with spaces stay whole.
struct ProcessStart {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path workingDirectory;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program in a window of its own and returns without waiting for it; false
    // when it could not be started.
    [[nodiscard]] virtual bool startDetached(const ProcessStart& start) = 0;
};

// How the flasher is told the logger's port: "COM" and the number on Windows, the device's
// path (/dev/ttyUSB0) elsewhere.
enum class PortNaming { ComNumber, DevicePath };

[[nodiscard]] constexpr PortNaming HostPortNaming()
{
#ifdef _WIN32
    return PortNaming::ComNumber;
#else
    return PortNaming::DevicePath;
#endif
}

// The port argument for the port the serial port has open (or last had open).
[[nodiscard]] std::string FlasherPortArgument(
    int portNumber, const std::vector<SerialDevice>& devices, PortNaming naming);

// The flasher in the update file's folder, started there with the port and the file's name.
[[nodiscard]] ProcessStart FlasherStart(
    const std::filesystem::path& updateFile, const std::string& portArgument);

enum class FlasherLaunch { NoLogger, Cancelled, Started, StartFailed };

// The answer of the update file's dialog: empty when the user cancels.
using UpdateFileChosen = std::function<void(std::optional<std::filesystem::path>)>;

// What the launch needs from the rest of the console. The references outlive the launch.
struct FlasherLaunchSeams {
    Link& link;
    Shell& shell;
    ProcessLauncher& launcher;
    CalibrationState& calibration;
    // Opens the dialog for the update file and returns; the answer comes later, by chosen.
    std::function<void(UpdateFileChosen chosen)> chooseUpdateFile;
    std::function<void()> closeTuneWindow;
    PortNaming naming = HostPortNaming();
};

// "Reflash TK": finds the logger's port, frees it for the flasher, asks for the update file
// and starts the flasher on it without waiting. finished gets the outcome: at once when there
// is no logger, otherwise once the dialog has answered.
void btnReruzedADClick(
    const FlasherLaunchSeams& seams, std::function<void(FlasherLaunch)> finished);

enum class FlasherDeploy { Written, Kept, Failed };

// Writes the carried flasher into the folder unless a file of that name is there already;
// an existing file is never replaced, whatever it holds.
[[nodiscard]] FlasherDeploy DeployFlasher(
    const std::filesystem::path& folder, std::span<const std::uint8_t> flasher);

} // namespace th
