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

} // namespace th::log_tool
