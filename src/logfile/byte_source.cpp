/*
 * Implements the two byte sources: MemorySource walks a position over a span it does not own, and
 * FileSource reads through a stdio handle opened in binary mode. FileSource keeps the first error
 * text in error_. The constructor sets it when opening fails, and Read sets it on a stream error.
 * Skip goes through Read, so a failed skip is recorded the same way.
 */
#include "logfile/byte_source.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace th {

std::size_t MemorySource::Read(std::span<std::uint8_t> destination)
{
    // The subtraction cannot wrap, since position_ only ever grows by amounts clamped to what
    // remains; at the end n is 0 and nothing is copied.
    const std::size_t n = std::min(destination.size(), data_.size() - position_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), n, destination.begin());
    position_ += n;
    return n;
}

std::size_t MemorySource::Skip(std::size_t n)
{
    n = std::min(n, data_.size() - position_);
    position_ += n;
    return n;
}

FileSource::FileSource(const std::filesystem::path& path)
{
    std::error_code ec;
    // A directory is refused before opening, with EISDIR's text; the error_code overload keeps a
    // failed check from throwing.
    if (std::filesystem::is_directory(path, ec)) {
        error_ = std::strerror(EISDIR);
        return;
    }
    // Cleared so that a stale errno is not reported; if fopen fails without setting it, ENOENT's
    // text stands in.
    errno = 0;
#ifdef _WIN32
    file_ = ::_wfopen(path.c_str(), L"rb"); // the name as it stands, whatever the code page
#else
    file_ = std::fopen(path.c_str(), "rb");
#endif
    if (file_ == nullptr)
        error_ = std::strerror(errno != 0 ? errno : ENOENT);
}

FileSource::~FileSource()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

std::size_t FileSource::Read(std::span<std::uint8_t> destination)
{
    if (file_ == nullptr || destination.empty())
        return 0;
    errno = 0;
    const std::size_t n = std::fread(destination.data(), 1, destination.size(), file_);
    // A short read at end of file leaves error_ empty, because ferror reports only stream errors;
    // only the first error is kept.
    if (n < destination.size() && std::ferror(file_) != 0 && error_.empty())
        error_ = std::strerror(errno != 0 ? errno : EIO);
    return n;
}

// Skips by reading, so that skipping past the end is noticed like a short read.
std::size_t FileSource::Skip(std::size_t n)
{
    std::array<std::uint8_t, 256> scratch{};
    std::size_t skipped = 0;
    while (skipped < n) {
        const std::size_t want = std::min(scratch.size(), n - skipped);
        const std::size_t got = Read(std::span(scratch.data(), want));
        skipped += got;
        if (got < want)
            break;
    }
    return skipped;
}

} // namespace th
