#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace th {

// The name shown for a log: the path's last part.
[[nodiscard]] inline std::string FileNameWithoutDirectory(std::string_view path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace th
