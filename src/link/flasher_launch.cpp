#include "link/flasher_launch.h"

#include "base/atomic_file.h"
#include "link/port_discovery.h"

#include <system_error>

namespace th {

namespace {

std::string ComName(int portNumber)
{
    return "COM" + std::to_string(portNumber);
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    // A dangling link still holds the name: leave it alone as well.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

std::string FlasherPortArgument(
    int number, const std::vector<SerialDevice>& devices, PortNaming naming)
{
    if (naming == PortNaming::DevicePath) {
        for (const SerialDevice& device : devices)
            if (device.portNumber == number && !device.path.empty())
                return device.path;
    }
    return ComName(number);
}

ProcessStart FlasherStart(const std::filesystem::path& updateFile, const std::string& portArgument)
{
    const std::filesystem::path folder = updateFile.parent_path();
    return {folder / kFlasherFileName, {portArgument, updateFile.filename().string()}, folder};
}

namespace {

void LaunchOnOpenPort(const FlasherLaunchSeams& seams, std::function<void(FlasherLaunch)> finished)
{
    std::string portArgument
        = FlasherPortArgument(seams.link.portNumber(), seams.link.devices(), seams.naming);
    // The flasher opens the port itself.
    seams.link.closePort();
    seams.chooseUpdateFile([seams, portArgument = std::move(portArgument),
                               finished = std::move(finished)](
                               std::optional<std::filesystem::path> updateFile) {
        if (!updateFile) {
            finished(FlasherLaunch::Cancelled);
            return;
        }
        const bool started = seams.launcher.startDetached(FlasherStart(*updateFile, portArgument));
        // The logger's calibration may change under the flasher.
        seams.calibration.adopt({}, {}, false);
        seams.closeTuneWindow();
        if (!started)
            seams.shell.messageBox(
                std::string(kFlasherStartFailed), std::string(kFlasherStartFailedTitle));
        finished(started ? FlasherLaunch::Started : FlasherLaunch::StartFailed);
    });
}

} // namespace

void btnReruzedADClick(const FlasherLaunchSeams& seams, std::function<void(FlasherLaunch)> finished)
{
    // The search runs as a job, between ticks: the window's loop never waits inside it.
    seams.link.TakePortThen([seams, finished = std::move(finished)](PortResult port) mutable {
        switch (port) {
        case PortResult::Open:
            LaunchOnOpenPort(seams, std::move(finished));
            return;
        case PortResult::Busy:
            seams.shell.beep(); // another exchange holds the port
            finished(FlasherLaunch::Cancelled);
            return;
        case PortResult::Cancelled: // a Review or Exit ended the search: nothing more is said
            finished(FlasherLaunch::Cancelled);
            return;
        case PortResult::NoLogger:
            NoLoggerSignal(seams.shell);
            finished(FlasherLaunch::NoLogger);
            return;
        }
    });
}

FlasherDeploy DeployFlasher(
    const std::filesystem::path& folder, std::span<const std::uint8_t> flasher)
{
    const std::filesystem::path target = folder / kFlasherFileName;
    if (Exists(target))
        return FlasherDeploy::Kept;
    // No-replace: a file that took the name since the look is left as it is.
    const WriteResult written = WriteFileAtomically(target, {flasher}, WriteMode::NoReplace);
    if (!written.ok)
        return written.error == std::errc::file_exists ? FlasherDeploy::Kept
                                                       : FlasherDeploy::Failed;
    // The writer makes plain files; this one is started as a program.
    std::error_code error;
    using std::filesystem::perms;
    std::filesystem::permissions(target, perms::owner_exec | perms::group_exec | perms::others_exec,
        std::filesystem::perm_options::add, error);
    return error ? FlasherDeploy::Failed : FlasherDeploy::Written;
}

} // namespace th
