#include "base/atomic_file.h"

#include "base/atomic_file_platform.h"

namespace th {

namespace fs = std::filesystem;

namespace {

fs::path ResolvedTarget(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return path;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

} // namespace

WriteResult WriteFileAtomically(const fs::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode)
{
    WriteResult result;
    result.fileName = target.string();
    result.error = WriteThroughTemporary(ResolvedTarget(target), pieces, mode);
    if (result.error) {
        result.reason = result.error.message();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace th
