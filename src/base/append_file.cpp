/*
 * Writes a file that only grows. Create opens it and starts a background thread, Append writes and
 * flushes to the system at once, and Sync only raises a flag that wakes the thread to push the
 * data to disk. Close stops and joins the thread, then closes the file. A mutex guards the flags
 * and the first error text, which the caller and the thread share.
 */
#include "base/append_file.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace th {

namespace {

// Returns 0 on success, otherwise -1 with errno set. On Linux, fdatasync flushes the data without
// the metadata not needed to read it back.
int SyncDescriptor(int fd)
{
#ifdef _WIN32
    return ::_commit(fd);
#elif defined(__linux__)
    return ::fdatasync(fd);
#else
    return ::fsync(fd);
#endif
}

int DescriptorOf(std::FILE* file)
{
#ifdef _WIN32
    return ::_fileno(file);
#else
    return ::fileno(file);
#endif
}

} // namespace

AppendFile::~AppendFile()
{
    Close();
}

// Only the first failure's text is kept, so Error reports where things began. The result is always
// false, so callers can write return fail().
bool AppendFile::fail()
{
    const std::lock_guard lock(mutex_);
    if (error_.empty())
        error_ = std::generic_category().message(errno);
    return false;
}

std::string AppendFile::Error() const
{
    const std::lock_guard lock(mutex_);
    return error_;
}

bool AppendFile::Create(const std::filesystem::path& path)
{
    // Closing first joins any syncer left from an earlier file, so at most one thread ever runs.
    Close();
    {
        const std::lock_guard lock(mutex_);
        error_.clear();
        syncWanted_ = false;
        stopping_ = false;
    }
#ifdef _WIN32
    file_ = ::_wfopen(path.c_str(), L"wb");
#else
    file_ = std::fopen(path.c_str(), "wb");
#endif
    if (file_ == nullptr)
        return fail();
    // The descriptor is read here and passed by value, so the thread never touches file_.
    syncer_ = std::thread([this, fd = DescriptorOf(file_)] { syncLoop(fd); });
    return true;
}

bool AppendFile::Append(std::span<const std::uint8_t> bytes)
{
    if (file_ == nullptr)
        return false;
    // One system call per append (a tick's records at a time): nothing waits in this
    // process's buffer for a kill to lose.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return fail();
    // A failed flush records its error through fail, which makes the result false.
    return std::fflush(file_) == 0 || fail();
}

bool AppendFile::Sync()
{
    if (file_ == nullptr)
        return false;
    // The wanted flag is a single bool, so several Syncs made before the thread wakes become one
    // disk flush. The result reflects only earlier syncs; this one's failure shows up in a later
    // Sync or in Error.
    const std::lock_guard lock(mutex_);
    syncWanted_ = true;
    wake_.notify_one();
    return error_.empty();
}

void AppendFile::syncLoop(int fd)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return syncWanted_ || stopping_; });
        // The loop exits only once no sync is wanted. A sync asked for before Close is still
        // carried out, and the next pass then returns.
        if (!syncWanted_)
            return;
        syncWanted_ = false;
        // The lock is released during the disk wait, so Sync and Error do not block for its
        // length.
        lock.unlock();
        const bool synced = SyncDescriptor(fd) == 0;
        // errno is read at once, before relocking can change it.
        const int error = errno;
        lock.lock();
        if (!synced && error_.empty())
            error_ = std::generic_category().message(error);
    }
}

void AppendFile::Close()
{
    // joinable only after a successful Create. stopping_ is set under the lock, so the wait cannot
    // miss it.
    if (syncer_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        syncer_.join();
    }
    // The file is closed after the join, so the descriptor stays valid through the thread's last
    // sync.
    if (file_ != nullptr)
        (void)std::fclose(file_);
    file_ = nullptr;
}

} // namespace th
