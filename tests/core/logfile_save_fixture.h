#pragma once

#include "logfile/save_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace th::logtest {

namespace fs = std::filesystem;

// A folder of the test's own, removed with all it holds (made writable again first).
class TempDir {
public:
    TempDir()
        : path_(fs::temp_directory_path()
            / ("th_logfile_" + std::to_string(::getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] fs::path operator/(const std::string& name) const { return path_ / name; }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline std::vector<std::uint8_t> Store()
{
    return std::vector<std::uint8_t>(kLogStoreBytes, 0xEE);
}

// The state and sources of a save: a store of 0xEE bytes, no frames, default settings.
struct Fixture {
    Settings settings;
    LogFileState state;
    std::vector<std::uint8_t> store = Store();
    std::size_t frameCount = 0;

    [[nodiscard]] SaveSources Sources(CalibrationReader reader = {}) const
    {
        return SaveSources{store, frameCount, settings, 1234, std::move(reader)};
    }
};

} // namespace th::logtest
