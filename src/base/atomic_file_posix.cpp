#ifndef _WIN32

#include "base/atomic_file_platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace th {

namespace fs = std::filesystem;

namespace {

constexpr int kTempAttempts = 100;

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    [[nodiscard]] int Get() const { return fd_; }

    // Closes now; 0 or the errno of a failed close, which can be a delayed write error.
    [[nodiscard]] int Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int LastError()
{
    return errno != 0 ? errno : EIO;
}

// Creates a temporary file that did not exist before; its name goes to temp.
int CreateTemporary(int folder, const std::string& name, std::string& temp, int& fd)
{
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp = TemporaryName(name, random);
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return 0;
        if (errno != EEXIST)
            return LastError();
    }
    return EEXIST;
}

int WriteAll(int fd, std::initializer_list<std::span<const std::uint8_t>> pieces)
{
    for (const auto& piece : pieces) {
        std::size_t done = 0;
        while (done < piece.size()) {
            const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return LastError();
            done += static_cast<std::size_t>(n);
        }
    }
    return 0;
}

// Writes, keeps the old file's permission bits and flushes the file to the disk.
int FillTemporary(
    int fd, std::initializer_list<std::span<const std::uint8_t>> pieces, const struct stat* old)
{
    if (const int error = WriteAll(fd, pieces))
        return error;
    if (old != nullptr && S_ISREG(old->st_mode) && ::fchmod(fd, old->st_mode & 07777) != 0)
        return LastError();
    return ::fsync(fd) == 0 ? 0 : LastError();
}

// Rename; for NoReplace a rename that refuses an existing name, or where the file system has
// none, a hard link (which refuses it too) and the temporary's removal.
int MoveIntoPlace(int folderFd, const char* temp, const char* name, WriteMode mode)
{
    if (mode == WriteMode::Replace)
        return ::renameat(folderFd, temp, folderFd, name) == 0 ? 0 : LastError();
#ifdef RENAME_NOREPLACE
    if (::renameat2(folderFd, temp, folderFd, name, RENAME_NOREPLACE) == 0)
        return 0;
    // Other errors are the answer; these two say that the file system cannot do it.
    if (errno != EINVAL && errno != ENOSYS)
        return LastError();
#endif
    if (::linkat(folderFd, temp, folderFd, name, 0) != 0)
        return LastError();
    ::unlinkat(folderFd, temp, 0);
    return 0;
}

int WriteIntoFolder(int folder, const fs::path& target, const std::string& name,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode)
{
    struct stat old { };
    const bool exists = ::fstatat(folder, name.c_str(), &old, 0) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    std::string temp;
    int fd = -1;
    if (const int error = CreateTemporary(folder, name, temp, fd))
        return error;
    Descriptor file(fd);
    int error = FillTemporary(file.Get(), pieces, exists ? &old : nullptr);
    const int closed = file.Close();
    if (error == 0)
        error = closed;
    if (error == 0)
        error = RunBeforeMoveIntoPlace(target);
    if (error == 0)
        error = MoveIntoPlace(folder, temp.c_str(), name.c_str(), mode);
    if (error != 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        return error;
    }
    // The new file is whole and in place. A folder that cannot be flushed can at worst lose the
    // rename in a crash, which leaves the old file whole: not a failed write.
    (void)::fsync(folder);
    return 0;
}

} // namespace

std::error_code WriteThroughTemporary(const fs::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode)
{
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        return std::make_error_code(std::errc::is_a_directory);
    const fs::path parent = target.parent_path();
    const std::string folderName = parent.empty() ? std::string(".") : parent.string();
    Descriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return {LastError(), std::generic_category()};
    return {WriteIntoFolder(folder.Get(), target, name, pieces, mode), std::generic_category()};
}

} // namespace th

#endif
