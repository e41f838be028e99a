/*
 * Gives a test a settings path inside its own temporary directory with a random name. The
 * directory is created but the file is not, so Exists() tells whether something has written it.
 * The directory and everything in it are removed when the object goes out of scope.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace th::dialogtest {

// A settings file in a fresh temporary directory, removed afterwards.
class TempSettingsDir {
public:
    TempSettingsDir()
        : dir_(std::filesystem::temp_directory_path()
            / ("th_dialog_" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(dir_);
    }
    ~TempSettingsDir()
    {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Copies are deleted, so only one object removes the directory.
    TempSettingsDir(const TempSettingsDir&) = delete;
    TempSettingsDir& operator=(const TempSettingsDir&) = delete;

    [[nodiscard]] std::filesystem::path Path() const { return dir_ / "Tallyhawk.INI"; }
    [[nodiscard]] std::string Contents() const
    {
        std::ifstream in(Path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    [[nodiscard]] bool Exists() const { return std::filesystem::exists(Path()); }

private:
    std::filesystem::path dir_;
};

} // namespace th::dialogtest
