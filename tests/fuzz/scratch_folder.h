#pragma once

// A folder of this fuzz process's own for the readers that take a path: in memory where the
// system offers one, so that an input costs no disk writes.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

namespace th::fuzz {

class Scratch {
public:
    Scratch()
    {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base
            = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        RemoveLeftovers(base);
        path_ = base / (std::string(kPrefix) + std::to_string(::getpid()));
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    static constexpr std::string_view kPrefix = "tallyhawk-fuzz-";

    // A run that crashed left its folder behind: those of processes gone are removed.
    static void RemoveLeftovers(const std::filesystem::path& base)
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(kPrefix))
                continue;
            const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
    }

    std::filesystem::path path_;
};

inline const std::filesystem::path& ScratchFolder()
{
    static const Scratch scratch;
    return scratch.path();
}

// Writes the bytes as the file name in the scratch folder, replacing what was there.
inline std::filesystem::path ScratchFile(
    const std::string& name, std::span<const std::uint8_t> bytes)
{
    const auto path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Empties the scratch folder between inputs.
inline void ClearScratch()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

} // namespace th::fuzz
