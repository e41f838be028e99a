/*
 * Locates the console's settings file and data folder for the command-line tool, and reads the
 * settings. ConsoleSettingsPath combines the program's own folder, whether that folder is writable
 * and the XDG configuration folder through ChooseSettingsPath; ReadConsoleSettings and
 * SettingsHelpLine both start from it. ReadConsoleSettings returns an exit code only when a file
 * named with --settings is missing or unreadable; trouble with the console's own file gives at
 * most a warning.
 */
#include "tool_settings.h"

#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "tool_errors.h"

#include <cstdlib>
#include <ostream>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace th::log_tool {

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder()
{
    std::error_code ec;
    // The folder is found through /proc, so where that link cannot be read the path is empty and
    // ConsoleSettingsPath returns empty.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

bool Writable(const fs::path& folder)
{
#ifdef _WIN32
    (void)folder;
    return true; // a Windows copy keeps its settings beside itself
#else
    return ::access(folder.c_str(), W_OK) == 0;
#endif
}

} // namespace

fs::path ConsoleSettingsPath()
{
    const fs::path folder = ProgramFolder();
    if (folder.empty())
        return {};
    // When XdgConfigHome gives an empty path, no folder name is appended and ChooseSettingsPath
    // gets an empty fallback.
    fs::path config = XdgConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!config.empty())
        config /= kConsoleConfigFolder;
    return ChooseSettingsPath(folder / kConsoleSettingsName, Writable(folder), config);
}

std::optional<int> ReadConsoleSettings(
    const std::optional<std::string>& named, Settings& settings, std::ostream& err)
{
    std::error_code ec;
    SettingsState state;
    if (!named) {
        const fs::path console = ConsoleSettingsPath();
        // A missing console file, or one whose status cannot be read, is not an error: Read is not
        // called and the settings stay as passed in.
        if (console.empty() || !fs::is_regular_file(console, ec))
            return std::nullopt;
        if (!SettingsFile(console).Read(settings, true, state))
            err << "tallyhawk-log: warning: cannot read settings file " << console.string()
                << ", the defaults are used\n";
        return std::nullopt;
    }
    const fs::path path(*named);
    if (!fs::is_regular_file(path, ec))
        return InputError(err, "settings file " + path.string() + " not found");
    if (!SettingsFile(path).Read(settings, true, state))
        return InputError(err, "cannot read settings file " + path.string());
    return std::nullopt;
}

fs::path ConsoleDataFolder()
{
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    if (appData == nullptr || *appData == '\0')
        return {};
    return fs::path(appData) / kConsoleConfigFolder;
#else
    // The same rules as for the configuration folder, with their data counterparts.
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is skipped and HOME is used instead.
    if (data != nullptr && fs::path(data).is_absolute())
        return fs::path(data) / kConsoleConfigFolder;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    return fs::path(home) / ".local" / "share" / kConsoleConfigFolder;
#endif
}

std::string SettingsHelpLine()
{
    const fs::path path = ConsoleSettingsPath();
    if (path.empty())
        return "Settings: export, download and ports read only a file given with --settings.\n";
    std::error_code ec;
    const bool present = fs::is_regular_file(path, ec);
    return "Settings: without --settings, export, download and ports read the console's settings "
           "file\n  "
        + path.string() + (present ? "\n" : "\n(not present now: the defaults are used)\n");
}

} // namespace th::log_tool
