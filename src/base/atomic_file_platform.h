#pragma once

#include "base/atomic_file.h"

#include <system_error>

namespace th {

// The system's part of WriteFileAtomically, one per platform: the target is the file itself,
// links already followed.
[[nodiscard]] std::error_code WriteThroughTemporary(const std::filesystem::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode);

} // namespace th
