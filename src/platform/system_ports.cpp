/*
 * Answers the port check's questions from the operating system on POSIX systems, and answers
 * nothing on Windows. Failed opens and access checks turn errno into an OpenOutcome with the
 * system's message; an empty OpenCheck reports success. holders() walks /proc, looking in each
 * process's fd folder for a link to the device. It leaves out this process and, for a
 * pseudo-terminal, any process serving it. probe() hands the path to the prober given at
 * construction.
 */
#include "platform/system_ports.h"

#include "link/serial_device_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace th {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// EACCES and EPERM mean permission, EBUSY busy, and the no-node errors missing; anything else,
// such as EIO, falls to Failed.
OpenOutcome OutcomeOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return OpenOutcome::PermissionDenied;
    case EBUSY:
        return OpenOutcome::Busy;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return OpenOutcome::Missing;
    default:
        return OpenOutcome::Failed;
    }
}

bool HoldsDevice(const fs::path& fdFolder, const std::string& device)
{
    std::error_code error;
    for (fs::directory_iterator it(fdFolder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unreadable;
        // An error reading one link is ignored so the walk goes on; a folder that cannot be listed
        // counts as holding nothing.
        if (fs::read_symlink(it->path(), unreadable).string() == device)
            return true;
    }
    return false;
}

// A program holding a pseudo-terminal's master keeps its slave open too, to serve it (as the
// simulator does): that one is the other end of the line, not a rival.
bool ServesPseudoTerminal(const fs::path& fdFolder)
{
    // A master may have been opened through either /dev/ptmx or /dev/pts/ptmx, so both are looked
    // for.
    return HoldsDevice(fdFolder, "/dev/ptmx") || HoldsDevice(fdFolder, "/dev/pts/ptmx");
}
#endif

} // namespace

#ifndef _WIN32
OpenCheck SystemPortInspector::tryOpen(const std::string& path)
{
    int fd = -1;
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps the
    // open from waiting for a modem carrier; an open cut short by a signal is retried.
    do
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        return {OutcomeOf(error), std::strerror(error)};
    }
    ::close(fd);
    return {};
}

OpenCheck SystemPortInspector::checkAccess(const std::string& path)
{
    if (::access(path.c_str(), R_OK | W_OK) == 0)
        return {};
    const int error = errno;
    return {OutcomeOf(error), std::strerror(error)};
}

std::string SystemPortInspector::owningGroup(const std::string& path)
{
    struct stat info { };
    // Joining the group helps only where it may read and write; root's group is no advice.
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    // Mode 0660 owned by a non-root group gives that group's name; mode 0600, or group 0, gives an
    // empty string.
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & kGroupReadWrite) != kGroupReadWrite
        || info.st_gid == 0)
        return {};
    // A gid with no group entry also gives an empty string.
    const group* owner = ::getgrgid(info.st_gid);
    return owner != nullptr ? std::string(owner->gr_name) : std::string();
}

std::vector<std::string> SystemPortInspector::holders(const std::string& path)
{
    std::vector<std::string> found;
    const std::string device = Canonical(path);
    const std::string self = std::to_string(::getpid());
    const bool pseudo = device.starts_with("/dev/pts/");
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string pid = it->path().filename().string();
        // Only all-digit names in /proc are processes; entries such as self or sys are skipped,
        // and so is this process.
        if (pid == self
            || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const fs::path fds = it->path() / "fd";
        if (!HoldsDevice(fds, device) || (pseudo && ServesPseudoTerminal(fds)))
            continue;
        // Each holder reads as its pid and command name, e.g. "1234 (minicom)".
        found.push_back(pid + " (" + FirstLine(it->path() / "comm") + ")");
    }
    return found;
}
#else
// Windows says only that a port is taken, not by whom; its open reports that.
OpenCheck SystemPortInspector::tryOpen(const std::string&)
{
    return {};
}

OpenCheck SystemPortInspector::checkAccess(const std::string&)
{
    return {};
}

std::string SystemPortInspector::owningGroup(const std::string&)
{
    return {};
}

std::vector<std::string> SystemPortInspector::holders(const std::string&)
{
    return {};
}
#endif

std::optional<IdentifyAnswer> SystemPortInspector::probe(const std::string& path)
{
    // Without a prober the answer is nullopt, as if nothing answered.
    return prober_ ? prober_(path) : std::nullopt;
}

} // namespace th
