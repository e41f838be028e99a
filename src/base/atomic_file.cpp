/*
 * Resolves a symbolic-link target to the file it points at, hands the write to the platform's
 * WriteThroughTemporary, and turns the resulting error code into a WriteResult. It also holds the
 * step that tests set to run just before the move.
 */
#include "base/atomic_file.h"

#include "base/atomic_file_platform.h"
#include "base/atomic_file_seam.h"

namespace th {

namespace fs = std::filesystem;

namespace {

BeforeMoveIntoPlace gBeforeMoveIntoPlace = nullptr;

fs::path ResolvedTarget(const fs::path& path)
{
    std::error_code ec;
    // Only a link is resolved. If canonicalising fails, the path as given is used.
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return path;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

} // namespace

void SetBeforeMoveIntoPlace(BeforeMoveIntoPlace step)
{
    gBeforeMoveIntoPlace = step;
}

int RunBeforeMoveIntoPlace(const fs::path& target)
{
    return gBeforeMoveIntoPlace != nullptr ? gBeforeMoveIntoPlace(target) : 0;
}

WriteResult WriteFileAtomically(const fs::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode)
{
    WriteResult result;
    // fileName reports the name as given, not the resolved one.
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
