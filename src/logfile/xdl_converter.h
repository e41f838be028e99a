#pragma once

#include "base/write_result.h"
#include "logfile/byte_source.h"
#include "logfile/log_header.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace th {

// The converted log always has this name, in the working directory.
inline constexpr std::string_view kXdlOutputName = "xdlfile.dat";

struct XdlConversion {
    std::size_t recordLength = 0; // L, from byte 68 of the 97-byte header
    std::size_t records = 0;
    bool partialRecord = false; // the last record was cut short (the rest is zeros)
    bool overLimit = false; // records beyond 100000 were dropped: they could never be loaded
};

// Builds the converted log in out: the header buffer as it stands (no calibration block), then
// per source record (12 bytes skipped, L bytes read) 0x00 0x05 and the first 126 bytes read,
// zero-filled when fewer were read. Ends at the first read that delivers nothing.
XdlConversion ConvertXdl(
    ByteSource& source, const LogHeader& header, std::vector<std::uint8_t>& out);

struct XdlFileResult {
    XdlConversion conversion;
    bool sourceOpened = false;
    std::string sourceError;
    WriteResult write;
};

// Converts the file and writes the target as a whole; nothing is written when the source
// cannot be opened or read.
[[nodiscard]] XdlFileResult ConvertXdlFile(const std::filesystem::path& source,
    const std::filesystem::path& target, const LogHeader& header);

// A Load of a name containing ".xdl" (exactly so written) converts instead of loading.
[[nodiscard]] inline bool IsXdlName(std::string_view name)
{
    return name.find(".xdl") != std::string_view::npos;
}

} // namespace th
