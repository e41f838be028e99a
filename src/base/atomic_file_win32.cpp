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

std::error_code LastError()
{
    return {static_cast<int>(::GetLastError()), std::system_category()};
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
        return ::CloseHandle(handle) ? std::error_code() : LastError();
    }

private:
    HANDLE handle_;
};

fs::path TempPath(const fs::path& target, std::mt19937_64& random)
{
    fs::path temp = target;
    temp += L"." + std::to_wstring(random() % 100000000) + L".tmp";
    return temp;
}

HANDLE CreateTemporary(const fs::path& target, fs::path& temp, std::error_code& error)
{
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp = TempPath(target, random);
        const HANDLE handle = ::CreateFileW(
            temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        error = LastError();
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

std::error_code WriteAll(HANDLE file, std::initializer_list<std::span<const std::uint8_t>> pieces)
{
    constexpr std::size_t kChunk = 1u << 30;
    for (const auto& piece : pieces) {
        for (std::size_t done = 0; done < piece.size();) {
            const auto size = static_cast<DWORD>(std::min(piece.size() - done, kChunk));
            DWORD written = 0;
            if (!::WriteFile(file, piece.data() + done, size, &written, nullptr) || written == 0)
                return LastError();
            done += written;
        }
    }
    return {};
}

// ReplaceFile keeps the old file's attributes and security; MoveFileEx with write-through
// returns only once the move is on the disk, and without the replace flag it refuses an
// existing name.
std::error_code MoveIntoPlace(const fs::path& temp, const fs::path& target, WriteMode mode)
{
    const bool exists = ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (mode == WriteMode::Replace && exists) {
        if (::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                nullptr, nullptr))
            return {};
        return LastError();
    }
    if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    return LastError();
}

} // namespace

std::error_code WriteThroughTemporary(const fs::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode)
{
    std::error_code error;
    if (fs::is_directory(target, error))
        return std::make_error_code(std::errc::is_a_directory);
    fs::path temp;
    Handle file(CreateTemporary(target, temp, error));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return error;
    error = WriteAll(file.Get(), pieces);
    if (!error && !::FlushFileBuffers(file.Get()))
        error = LastError();
    const std::error_code closed = file.Close();
    if (!error)
        error = closed;
    if (!error)
        error = MoveIntoPlace(temp, target, mode);
    if (error)
        ::DeleteFileW(temp.c_str());
    return error;
}

} // namespace th

#endif
