#pragma once

// The inputs under which the fuzz targets once found a fault, kept beside them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace th {

inline std::filesystem::path FuzzRegressionPath(const std::string& target, const std::string& name)
{
    return std::filesystem::path(TALLYHAWK_TEST_DATA).parent_path() / "fuzz" / "regressions"
        / target / name;
}

inline std::vector<std::uint8_t> FuzzRegression(const std::string& target, const std::string& name)
{
    std::ifstream in(FuzzRegressionPath(target, name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace th
