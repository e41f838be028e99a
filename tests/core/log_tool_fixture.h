#pragma once

// tallyhawk-log run in this process over a scratch folder of the test's own.

#include "log_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace th {

class LogToolTest : public testing::Test {
protected:
    explicit LogToolTest(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path()
            / (prefix + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(dir);
    }
    ~LogToolTest() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The tool's exit status; what it printed is in out and err.
    int run(std::vector<std::string> args)
    {
        const std::vector<std::string_view> views(args.begin(), args.end());
        out.str({});
        err.str({});
        return log_tool::Run(views, out, err);
    }
    [[nodiscard]] std::string at(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace th
