#include "settings/settings_location.h"

namespace th {

std::filesystem::path ChooseSettingsPath(const std::filesystem::path& besideProgram,
    bool programFolderWritable, const std::filesystem::path& userConfigFolder)
{
    if (programFolderWritable || userConfigFolder.empty())
        return besideProgram;
    return userConfigFolder / besideProgram.filename();
}

std::filesystem::path XdgConfigHome(const char* xdgConfigHome, const char* home)
{
    // A relative value is to be ignored, as the XDG rules say.
    if (xdgConfigHome != nullptr && std::filesystem::path(xdgConfigHome).is_absolute())
        return xdgConfigHome;
    if (home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".config";
    return {};
}

} // namespace th
