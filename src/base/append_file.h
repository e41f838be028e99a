#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace th {

// A file that only grows: created empty, appended to, and pushed to the disk when asked.
// Whole files go through WriteFileAtomically; a journal cannot, being written a record at a
// time while it is read back only after a crash, so it is written in place: a crash leaves
// every byte appended before the last Sync, and a reader takes its whole records.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Creates the file, or empties one already there.
    [[nodiscard]] bool Create(const std::filesystem::path& path);
    // Into the system's cache at once: a killed program loses none of it.
    [[nodiscard]] bool Append(std::span<const std::uint8_t> bytes);
    // To the disk, so that a power cut loses none of it either. The disk's wait (milliseconds,
    // often tens on a busy disk) is a thread's of its own: this returns at once. False when
    // an earlier sync failed.
    [[nodiscard]] bool Sync();
    // Waits for a sync under way, then closes.
    void Close();

    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    // The system's text for the first failure; empty while all went well.
    [[nodiscard]] std::string Error() const;

private:
    bool fail();
    void syncLoop(int fd);

    std::FILE* file_ = nullptr;
    std::thread syncer_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool syncWanted_ = false;
    bool stopping_ = false;
    std::string error_;
};

} // namespace th
