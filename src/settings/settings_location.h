#pragma once

#include <filesystem>
#include <string_view>

namespace th {

// The console's name for its configuration folder and its settings file there; beside the
// program the file is named after the program.
inline constexpr std::string_view kConsoleConfigFolder = "TKC";
inline constexpr std::string_view kConsoleSettingsName = "tallyhawk-console.INI";

// Where the settings file lies: beside the program while its folder is writable (a copied
// folder, the build folder), else in the user's configuration folder, so an installed program
// (whose folder belongs to root) still keeps what the user chose.
[[nodiscard]] std::filesystem::path ChooseSettingsPath(const std::filesystem::path& besideProgram,
    bool programFolderWritable, const std::filesystem::path& userConfigFolder);

// The user's configuration folder after the XDG rules: XDG_CONFIG_HOME when it is an absolute
// path, else HOME/.config; empty when neither is known. Null means the variable is unset.
[[nodiscard]] std::filesystem::path XdgConfigHome(const char* xdgConfigHome, const char* home);

} // namespace th
