/*
 * Replaces a file in one step: the pieces go to a ".tmp" file beside the real target, which is
 * renamed over it only when every write, the flush and the close succeeded. On any failure the
 * temporary file is removed and the reason is returned.
 */
#include "logfile/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace th {

namespace fs = std::filesystem;

namespace {

std::string ErrorText(int error)
{
    // A failing stdio call can leave errno at 0; EIO's text is used then so the reason is never
    // empty.
    return std::strerror(error != 0 ? error : EIO);
}

fs::path ResolvedTarget(const fs::path& path)
{
    std::error_code ec;
    // A symbolic link is resolved so the rename replaces the file it points to rather than the
    // link; if resolving fails, the path is used as given.
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return path;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

// Writes every piece and closes the file; returns the error text, empty on success.
std::string WritePieces(
    const fs::path& temp, std::initializer_list<std::span<const std::uint8_t>> pieces)
{
    errno = 0;
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr)
        return ErrorText(errno);
    std::string error;
    for (const auto& piece : pieces) {
        if (piece.empty())
            continue;
        // errno is reset before each call so that only an error from that call is reported.
        errno = 0;
        if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) {
            error = ErrorText(errno);
            break;
        }
    }
    errno = 0;
    if (error.empty() && std::fflush(file) != 0)
        error = ErrorText(errno);
    errno = 0;
    // The file is closed even after a failed write; a close error is kept only when nothing failed
    // earlier.
    if (std::fclose(file) != 0 && error.empty())
        error = ErrorText(errno);
    return error;
}

} // namespace

fs::path TempPathBeside(const fs::path& target)
{
    fs::path temp = target;
    // For example, "run.log" becomes "run.log.tmp" in the same folder.
    temp += ".tmp";
    return temp;
}

WriteResult WriteFileAtomically(
    const fs::path& target, std::initializer_list<std::span<const std::uint8_t>> pieces)
{
    WriteResult result;
    result.fileName = target.string();
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        result.reason = ErrorText(EISDIR);
        return result;
    }
    const fs::path destination = ResolvedTarget(target);
    const fs::path temp = TempPathBeside(destination);
    result.reason = WritePieces(temp, pieces);
    if (result.reason.empty()) {
        fs::rename(temp, destination, ec);
        if (ec)
            result.reason = ec.message();
    }
    if (!result.reason.empty()) {
        fs::remove(temp, ec);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace th
