#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace th {

// Sequential reads from a file or from memory, so that the readers can be tested and fuzzed
// without files. Read returns the number of bytes delivered: fewer than asked only at the end
// of the data or on an error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    [[nodiscard]] virtual std::size_t Read(std::span<std::uint8_t> destination) = 0;
    // Skips up to n bytes; returns how many were skipped.
    [[nodiscard]] virtual std::size_t Skip(std::size_t n) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> data)
        : data_(data)
    {
    }
    [[nodiscard]] std::size_t Read(std::span<std::uint8_t> destination) override;
    [[nodiscard]] std::size_t Skip(std::size_t n) override;

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    // Why the file could not be opened or read (the system's error text).
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] bool Failed() const { return !error_.empty(); }

    [[nodiscard]] std::size_t Read(std::span<std::uint8_t> destination) override;
    [[nodiscard]] std::size_t Skip(std::size_t n) override;

private:
    std::FILE* file_ = nullptr;
    std::string error_;
};

} // namespace th
