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

FlasherLaunch btnReruzedADClick(FlasherLaunchSeams& seams)
{
    if (seams.link.OpenLoggerPort() == 0) {
        NoLoggerSignal(seams.shell);
        return FlasherLaunch::NoLogger;
    }
    const std::string portArgument
        = FlasherPortArgument(seams.link.portNumber(), seams.link.devices(), seams.naming);
    // The flasher opens the port itself.
    seams.link.closePort();
    const auto updateFile = seams.chooseUpdateFile();
    if (!updateFile)
        return FlasherLaunch::Cancelled;
    const bool started = seams.launcher.startDetached(FlasherStart(*updateFile, portArgument));
    // The logger's calibration may change under the flasher.
    seams.calibration.calLoaded = false;
    seams.closeTuneWindow();
    if (started)
        return FlasherLaunch::Started;
    seams.shell.messageBox(std::string(kFlasherStartFailed), std::string(kFlasherStartFailedTitle));
    return FlasherLaunch::StartFailed;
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
