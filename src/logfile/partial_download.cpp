/*
 * Keeps the bytes of a stopped download in one file and reads them back: a 22-byte head (8 magic
 * bytes, then a 2-byte serial, 4-byte log and block counts and a 4-byte memory length at offsets
 * 8, 10, 14 and 18) followed by the memory. ReadPartialDownload checks every size before it takes
 * anything and removes any file it rejects. KeepPartialDownload decides, when a download ends,
 * whether to write whole chunks, drop the file or leave it. The text helpers build the messages
 * the user sees.
 */
#include "logfile/partial_download.h"

#include "base/atomic_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace th {

namespace {

namespace fs = std::filesystem;

// "THPD", a format number, then the serial number, the directory's logs and blocks and the
// memory's length (little-endian), then the memory.
constexpr std::array<std::uint8_t, 8> kPartialMagic{'T', 'H', 'P', 'D', 0, 0, 0, 1};
constexpr std::size_t kPartialHeadBytes = kPartialMagic.size() + 2 + 4 + 4 + 4;

void PutPartialWord(std::array<std::uint8_t, kPartialHeadBytes>& head, std::size_t at,
    std::uint32_t value, int bytes)
{
    // Low byte first: value 0x0102 with bytes 2 puts 0x02 at at and 0x01 at at+1.
    for (int i = 0; i < bytes; ++i)
        head[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t PartialWordAt(
    const std::array<std::uint8_t, kPartialHeadBytes>& head, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    // Reassembles the little-endian word that PutPartialWord wrote.
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t{head[at + static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

std::string PartialPercentOf(std::size_t part, std::size_t total)
{
    // The percentage is truncated, and a zero total gives "0 %" instead of dividing by zero: 1 of
    // 3 gives "33 %".
    return std::to_string(total > 0 ? part * 100 / total : 0) + " %";
}

PartialDownloadRead UnusablePartial(const fs::path& file, std::string why)
{
    // A rejected file is removed so that the next read does not fail on it again.
    DropPartialDownload(file);
    return {std::nullopt, "The kept part of an earlier download is not used: " + why};
}

} // namespace

PartialDownloadRead ReadPartialDownload(const fs::path& file)
{
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, gives an empty read with neither a
    // part nor a problem.
    if (!fs::exists(file, ec))
        return {};
    const std::uintmax_t size = fs::file_size(file, ec);
    // The largest file is the head plus a full memory, so a huge length is refused before any
    // memory is allocated.
    constexpr std::size_t largest = kPartialHeadBytes + std::size_t{kMaxLogBlocks} * kLogBlockBytes;
    if (ec || size < kPartialHeadBytes || size > largest)
        return UnusablePartial(
            file, "its size (" + std::to_string(ec ? 0 : size) + " bytes) is wrong");
    std::ifstream in(file, std::ios::binary);
    std::array<std::uint8_t, kPartialHeadBytes> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return UnusablePartial(file, "it cannot be read");
    if (!std::equal(kPartialMagic.begin(), kPartialMagic.end(), head.begin()))
        return UnusablePartial(file, "it is not one");
    DownloadResume kept;
    kept.serial = static_cast<std::uint16_t>(PartialWordAt(head, 8, 2));
    const std::uint32_t logs = PartialWordAt(head, 10, 4);
    const std::uint32_t blocks = PartialWordAt(head, 14, 4);
    const std::uint32_t length = PartialWordAt(head, 18, 4);
    // The length must account for exactly the bytes after the head, and logs and blocks must be in
    // range before they are narrowed to int.
    if (logs > 255 || blocks > 65535 || kPartialHeadBytes + std::uintmax_t{length} != size)
        return UnusablePartial(file, "its sizes do not agree");
    kept.directory = {static_cast<int>(logs), static_cast<int>(blocks)};
    kept.memory.resize(length);
    if (!in.read(reinterpret_cast<char*>(kept.memory.data()), length))
        return UnusablePartial(file, "it cannot be read");
    return {std::move(kept), {}};
}

WriteResult WritePartialDownload(const fs::path& file, std::uint16_t serial,
    const LogDirectory& directory, std::span<const std::uint8_t> memory)
{
    std::array<std::uint8_t, kPartialHeadBytes> head{};
    std::copy(kPartialMagic.begin(), kPartialMagic.end(), head.begin());
    PutPartialWord(head, 8, serial, 2);
    PutPartialWord(head, 10, static_cast<std::uint32_t>(directory.logs), 4);
    PutPartialWord(head, 14, static_cast<std::uint32_t>(directory.blocks), 4);
    PutPartialWord(head, 18, static_cast<std::uint32_t>(memory.size()), 4);
    std::error_code ec;
    // An error here is ignored; if the folder is still missing, the write reports the failure.
    fs::create_directories(file.parent_path(), ec);
    return WriteFileAtomically(file, {head, memory});
}

void DropPartialDownload(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

PartialKept KeepPartialDownload(
    const PartialKeep& keep, std::span<const std::uint8_t> memory, bool complete)
{
    if (keep.file.empty())
        return {};
    // A complete download keeps nothing. Otherwise only whole chunks are kept, counted by
    // WholeChunkBytes against the full memory length.
    const std::size_t whole
        = complete ? 0 : WholeChunkBytes(memory.size(), LogMemoryBytes(keep.directory));
    // Zero whole chunks, or as many bytes as the full memory, leaves nothing worth keeping.
    if (whole == 0 || whole >= LogMemoryBytes(keep.directory)) {
        // Done, or nothing new: a kept part that did not fit is gone; one that fits stays.
        if (complete || keep.dropUnused)
            DropPartialDownload(keep.file);
        return {};
    }
    WriteResult written
        = WritePartialDownload(keep.file, keep.serial, keep.directory, memory.first(whole));
    // A failed write keeps 0 bytes and hands back the write's result.
    if (!written.ok)
        return {0, std::move(written)};
    return {whole, std::nullopt};
}

std::string ResumingText(std::size_t from, std::size_t total)
{
    return "Resuming at " + PartialPercentOf(from, total) + " (" + std::to_string(from) + " of "
        + std::to_string(total) + " bytes kept from an earlier download)";
}

std::string PartialKeptText(std::size_t kept, std::size_t total)
{
    return std::to_string(kept) + " of " + std::to_string(total)
        + " bytes are kept: the next download from this logger goes on from "
        + PartialPercentOf(kept, total);
}

std::string StartAgainText(std::string_view why)
{
    return "Downloading from the start: " + std::string(why);
}

} // namespace th
