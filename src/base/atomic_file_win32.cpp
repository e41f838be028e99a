/*
 * Windows half of the atomic write. The target is checked first: it must not be a directory, and
 * its folder must exist. Up to 100 random temporary names are then tried beside it with
 * CREATE_NEW. The pieces are written, flushed and closed, the test step runs, and MoveFileExW
 * moves the temporary onto the target with write-through. Failures are mapped to the same errno
 * conditions the other systems give. On any failure after creation, the temporary is deleted.
 */
#ifdef _WIN32

#include "base/atomic_file_platform.h"

#include <algorithm>
#include <random>
#include <string>
#include <windows.h>

namespace th {

namespace fs = std::filesystem;

namespace {

constexpr int kTempAttempts = 100;

// The errors that callers tell apart, as the same errno values the other systems give; the
// rest keep the system's own code and message.
std::error_code SystemError(DWORD error)
{
    // Each pair of Windows codes collapses into one portable condition. For example, both
    // ERROR_FILE_EXISTS and ERROR_ALREADY_EXISTS become errc::file_exists, so a NoReplace refusal
    // compares equal on every system.
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    default:
        return {static_cast<int>(error), std::system_category()};
    }
}

std::error_code LastError()
{
    return SystemError(::GetLastError());
}

// A handle closed on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle)
        : handle_(handle)
    {
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }

    [[nodiscard]] HANDLE Get() const { return handle_; }

    [[nodiscard]] std::error_code Close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        // The handle is cleared before CloseHandle runs, so the destructor never closes it a
        // second time, even when this close fails.
        return ::CloseHandle(handle) ? std::error_code() : LastError();
    }

private:
    HANDLE handle_;
};

// Creates a temporary file beside the target that did not exist before; its path goes to temp.
HANDLE CreateTemporary(const fs::path& target, fs::path& temp, std::error_code& error)
{
    // Each call seeds its own generator, so concurrent writes draw independent names.
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        // The name is cut as a wide string, so the 255 limit counts the characters Windows counts.
        temp = target.parent_path() / TemporaryName(target.filename().wstring(), random);
        // CREATE_NEW fails on an existing name, so no file that is already there is ever opened.
        // Share mode 0 keeps others out while the file is written.
        const HANDLE handle = ::CreateFileW(
            temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        const DWORD failure = ::GetLastError();
        error = SystemError(failure);
        // Only a name collision is retried. After 100 collisions, error still holds file_exists.
        if (failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

std::error_code WriteAll(HANDLE file, std::initializer_list<std::span<const std::uint8_t>> pieces)
{
    // Each call writes at most 1 GiB, so the size fits a DWORD. A 3 GiB piece takes at least three
    // calls, and a short write resumes from done.
    constexpr std::size_t kChunk = 1u << 30;
    for (const auto& piece : pieces) {
        for (std::size_t done = 0; done < piece.size();) {
            const auto size = static_cast<DWORD>(std::min(piece.size() - done, kChunk));
            DWORD written = 0;
            // Zero bytes written counts as a failure, so the loop cannot spin forever.
            if (!::WriteFile(file, piece.data() + done, size, &written, nullptr) || written == 0)
                return LastError();
            done += written;
        }
    }
    return {};
}

// One move in the file system's journal, returning once it is on the disk. Without the replace
// flag it refuses an existing name, so NoReplace never takes one that appeared meanwhile.
std::error_code MoveIntoPlace(const fs::path& temp, const fs::path& target, WriteMode mode)
{
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (mode == WriteMode::Replace)
        flags |= MOVEFILE_REPLACE_EXISTING;
    return ::MoveFileExW(temp.c_str(), target.c_str(), flags) ? std::error_code() : LastError();
}

// What the folder to write into is not, as the other systems say it.
std::error_code FolderProblem(const fs::path& target)
{
    std::error_code ec;
    // A bare file name means the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    const fs::file_status status = fs::status(folder, ec);
    // A missing folder is reported even when status sets ec. Other status errors are left for the
    // create to report.
    if (status.type() == fs::file_type::not_found)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (!ec && status.type() != fs::file_type::directory)
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code WriteAndMove(const fs::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode)
{
    std::error_code error;
    fs::path temp;
    Handle file(CreateTemporary(target, temp, error));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return error;
    error = WriteAll(file.Get(), pieces);
    // The data reaches the disk before the move, so the moved file is whole after a crash.
    if (!error && !::FlushFileBuffers(file.Get()))
        error = LastError();
    // The handle is closed on every path before the move or the delete. A close failure counts
    // only when nothing failed earlier.
    const std::error_code closed = file.Close();
    if (!error)
        error = closed;
    if (!error) {
        // A nonzero errno returned by the test step fails the write as a generic error, and the
        // temporary is removed below.
        if (const int failed = RunBeforeMoveIntoPlace(target))
            error = {failed, std::generic_category()};
    }
    if (!error)
        error = MoveIntoPlace(temp, target, mode);
    // After a successful move no file remains under the temporary name. After any failure the
    // temporary still exists and is deleted here.
    if (error)
        ::DeleteFileW(temp.c_str());
    return error;
}

} // namespace

std::error_code WriteThroughTemporary(const fs::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode)
{
    const fs::path name = target.filename();
    std::error_code ec;
    // An existing directory at the target is refused up front. A failure to query it is ignored
    // here.
    if (name.empty() || name == L"." || name == L".." || fs::is_directory(target, ec))
        return std::make_error_code(std::errc::is_a_directory);
    if (const std::error_code problem = FolderProblem(target))
        return problem;
    return WriteAndMove(target, pieces, mode);
}

} // namespace th

#endif
