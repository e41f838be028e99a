#pragma once

#include "base/calibration_state.h"
#include "base/write_result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace th {

// The calibration this console last held, kept in a file of its own in the data folder (never
// a file the user chose), so a connect can tell whether the logger still holds it. The file is
// an ordinary calibration block: image, parameter block, zeros.
class KeptCalibration {
public:
    using Block = std::array<std::uint8_t, kCalBlockSize>;
    static constexpr const char* kFileName = "last-held-calibration.bin";

    // Where the file lives; what it holds is read now (nothing when it is missing or short).
    void setFolder(const std::filesystem::path& folder);
    [[nodiscard]] const std::optional<Block>& block() const { return block_; }
    // The calibration as held now becomes the kept one; written at the next flush.
    void keep(const CalibrationState& calibration);
    // Writes the file when the kept calibration changed since it was last written.
    [[nodiscard]] WriteResult flush();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<Block> block_;
    bool dirty_ = false;
};

// The calibration block as a file holds it: the image, the working parameter block, zeros.
[[nodiscard]] KeptCalibration::Block HeldBlock(const CalibrationState& calibration);

} // namespace th
