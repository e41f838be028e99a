#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace th {
struct Settings;
}

namespace th::log_tool {

// The settings file the console beside this tool uses: beside the programs while their folder
// is writable, else in the user's configuration folder. Empty where the tool cannot tell its
// own folder.
[[nodiscard]] std::filesystem::path ConsoleSettingsPath();

// Reads the settings file named with --settings (missing or unreadable: an input error), else
// the console's own file where there is one (unreadable: a warning, the defaults stay).
// Returns the exit code when the command must stop.
[[nodiscard]] std::optional<int> ReadConsoleSettings(
    const std::optional<std::string>& named, Settings& settings, std::ostream& err);

// The line --help prints about it.
[[nodiscard]] std::string SettingsHelpLine();

// The console's data folder, where it keeps what a stopped download brought: XDG_DATA_HOME
// (when absolute) or HOME/.local/share, then TKC; on Windows APPDATA, then TKC. Empty where
// none of those is known.
[[nodiscard]] std::filesystem::path ConsoleDataFolder();

} // namespace th::log_tool
