#pragma once

#include <filesystem>
#include <string>

namespace th::log_tool {

// The settings file the console beside this tool uses: beside the programs while their folder
// is writable, else in the user's configuration folder. Empty where the tool cannot tell its
// own folder.
[[nodiscard]] std::filesystem::path ConsoleSettingsPath();

// The line --help prints about it.
[[nodiscard]] std::string SettingsHelpLine();

} // namespace th::log_tool
