#pragma once

#include "base/calibration_state.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace th {

// A calibration from a file for a comparison: a calibration file's first 8192 bytes, or the
// block a log carries. error says why when there is none.
struct CalFileRead {
    std::array<std::uint8_t, kCalBlockSize> block{};
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

[[nodiscard]] CalFileRead ReadCalibrationFrom(const std::filesystem::path& path);

} // namespace th
