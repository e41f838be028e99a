#pragma once

#include "base/write_result.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string_view>

namespace th {

// Whether a write may take the place of a file that is already there.
enum class WriteMode {
    Replace, // an existing file is replaced whole
    NoReplace, // an existing file is left alone and the write fails with errc::file_exists
};

// Every file the program writes goes through here. The pieces are written, in order, to a new
// temporary file in the target's folder (created exclusively, with a random part in its name),
// flushed to the disk, moved onto the target's name, and the folder is flushed: after a crash
// the target is either the old file or the whole new one, and no other file is touched, not
// even one named like the temporary. A replaced file keeps its permission bits. A target that is
// a symbolic link has the file it points to replaced.
[[nodiscard]] WriteResult WriteFileAtomically(const std::filesystem::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces,
    WriteMode mode = WriteMode::Replace);

[[nodiscard]] inline std::span<const std::uint8_t> TextBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace th
