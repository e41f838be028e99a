#pragma once

#include "logfile/write_result.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>

namespace th {

// Writes the pieces, in order, to a temporary file beside the target and renames it over the
// target, so the target is either untouched or the complete new file. Each piece is written
// with one call. A target that is a symbolic link has the file it points to replaced.
[[nodiscard]] WriteResult WriteFileAtomically(const std::filesystem::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces);

// The temporary name used beside the target.
[[nodiscard]] std::filesystem::path TempPathBeside(const std::filesystem::path& target);

} // namespace th
