/*
 * Answers the simulated logger's command packets from state it owns: a 64 KiB zero-filled memory,
 * a calibration image, a parameter block and a log store. The image and parameters are taken from
 * the replay log when it carries them and from the defaults otherwise, and writes change only the
 * responder's own members. answer reads the packet type from byte 1 and a big-endian address from
 * bytes 2 and 3 and routes to one handler per type; most replies end with an 8-bit sum. The fault
 * options are read through the stored reference on each image read and write.
 */
#include "sim/command_responder.h"

#include <algorithm>
#include <numeric>

namespace th {

namespace {

// Covers every 16-bit address, so writes indexed by a uint16 address stay in range.
constexpr std::size_t kMemorySize = 65536;

// The low byte of the sum of the bytes from index from onward: 0x80 and 0x90 sum to 0x110, giving
// 0x10.
std::uint8_t sum8(const std::vector<std::uint8_t>& bytes, std::size_t from = 0)
{
    return static_cast<std::uint8_t>(
        std::accumulate(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0u));
}

// Big-endian: p[at] is the high byte.
std::uint16_t word(const std::vector<std::uint8_t>& p, std::size_t at)
{
    return static_cast<std::uint16_t>(p[at] << 8 | p[at + 1]);
}

std::uint32_t longWord(const std::vector<std::uint8_t>& p, std::size_t at)
{
    return std::uint32_t{word(p, at)} << 16 | word(p, at + 2);
}

} // namespace

CommandResponder::CommandResponder(const SimOptions& options)
    : options_(options)
    , memory_(kMemorySize, 0)
    , image_(options.replay.log && options.replay.log->image ? *options.replay.log->image
                                                             : defaultCalibrationImage())
    , parameters_(options.replay.log && options.replay.log->parameters
              ? *options.replay.log->parameters
              : defaultParameterBlock())
{
    // The serial is stored high byte first; connectBlock and memory reads take it from here, so a
    // later memory write to these two addresses changes the reported serial.
    memory_[kSerialAddress] = static_cast<std::uint8_t>(options.serialNumber >> 8);
    memory_[kSerialAddress + 1] = static_cast<std::uint8_t>(options.serialNumber & 0xFF);
}

std::optional<std::vector<std::uint8_t>> CommandResponder::answer(
    const std::vector<std::uint8_t>& p)
{
    // answer reads bytes 1 to 3 of every packet; the handlers read further, a value or count at
    // byte 4 and data from byte 5.
    const std::uint8_t type = p[1];
    const std::uint16_t address = word(p, 2);
    switch (type) {
    case 0:
        return writeMemory(address, p[4]);
    case 2:
        return readMemory(address, p[4]);
    case 6:
        return writeParameter(address, p[4]);
    case 7:
        return std::vector<std::uint8_t>(parameters_.begin(), parameters_.end());
    case 8:
        return writeParameters(address, p);
    case 9:
        return readImage(address, p[4], false);
    case 10:
        return writeImage(address, p);
    case 11:
        // Type 11 takes a 16-bit length from bytes 4 and 5 and appends a sum; type 9 takes a
        // one-byte length, has no sum and is the only read the corruption faults apply to.
        return readImage(address, word(p, 4), true);
    case 13:
        return connectBlock();
    case 14: {
        const auto directory = logs_.directory();
        return std::vector<std::uint8_t>(directory.begin(), directory.end());
    }
    case 15:
        logs_.erase();
        // An empty vector is still a reply, unlike nullopt.
        return std::vector<std::uint8_t>{};
    case 16:
        return readLogs(p);
    default:
        return std::nullopt;
    }
}

std::vector<std::uint8_t> CommandResponder::writeMemory(std::uint16_t address, std::uint8_t value)
{
    memory_[address] = value;
    // The clear request is acted on at once; the flag does not stay set.
    if (address == kClearCodesAddress && value == 1)
        memory_[address] = 0;
    // The echo is the value written, even when the clear flag was reset to 0.
    return {value};
}

// The bytes asked for, then their 8-bit sum.
std::vector<std::uint8_t> CommandResponder::readMemory(
    std::uint16_t address, std::uint8_t count) const
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t a = address + i;
        // Addresses past the top read as 0: address 65534 with count 4 gives two memory bytes and
        // two zeros, then the sum.
        out.push_back(a < kMemorySize ? memory_[a] : 0);
    }
    out.push_back(sum8(out));
    return out;
}

std::vector<std::uint8_t> CommandResponder::writeParameter(std::uint16_t index, std::uint8_t value)
{
    // An index outside the block writes nothing and answers 0.
    if (index >= parameters_.size())
        return {0};
    parameters_[index] = value;
    return {parameters_[index]};
}

std::vector<std::uint8_t> CommandResponder::writeParameters(
    std::uint16_t address, const std::vector<std::uint8_t>& p)
{
    for (std::size_t i = 5; i < p.size(); ++i) {
        // Data from packet byte 5 lands at address onward; bytes beyond the block are dropped, but
        // the reply sum still covers every data byte.
        const std::size_t at = address + i - 5;
        if (at < parameters_.size())
            parameters_[at] = p[i];
    }
    return {sum8(p, 5)};
}

std::vector<std::uint8_t> CommandResponder::readImage(
    std::uint32_t address, std::uint32_t length, bool withSum)
{
    // The length is clipped to the image size; bytes whose address lies past the end stay 0xFF.
    length = std::min<std::uint32_t>(length, image_.size());
    std::vector<std::uint8_t> out(length, 0xFF);
    for (std::size_t i = 0; i < length && address + i < image_.size(); ++i)
        out[i] = image_[address + i];
    // Only sumless reads with data advance the read count, because && stops before
    // corruptThisReadback otherwise; corrupting inverts every bit of the last byte.
    if (!withSum && !out.empty() && corruptThisReadback())
        out.back() = static_cast<std::uint8_t>(~out.back());
    if (withSum)
        out.push_back(sum8(out));
    return out;
}

bool CommandResponder::corruptThisReadback()
{
    // Counting starts at 1: corruptReadbackAt = 3 corrupts only the third counted read, while
    // badReadback corrupts every one.
    ++blockReads_;
    return options_.badReadback || blockReads_ == options_.corruptReadbackAt;
}

bool CommandResponder::covers(const std::vector<std::uint8_t>& p, int address) const
{
    const int first = word(p, 2);
    // True when address is among the bytes the packet's data would write: first 100 with 8 data
    // bytes covers 100 to 107.
    return address >= first && address < first + static_cast<int>(p.size()) - 5;
}

std::optional<std::vector<std::uint8_t>> CommandResponder::writeImage(
    std::uint16_t address, const std::vector<std::uint8_t>& p)
{
    // A refused write gets no reply and leaves the image unchanged.
    if (covers(p, options_.refuseImageWriteAt))
        return std::nullopt;
    for (std::size_t i = 5; i < p.size(); ++i) {
        const std::size_t at = address + i - 5;
        // The altered byte is stored one higher, 0xFF wrapping to 0x00, while the reply sum is of
        // the packet's bytes, so only a later readback shows the change.
        const bool altered = static_cast<int>(at) == options_.alterImageWriteAt;
        if (at < image_.size())
            image_[at] = static_cast<std::uint8_t>(p[i] + (altered ? 1 : 0));
    }
    return std::vector<std::uint8_t>{sum8(p, 5)};
}

// What the block means is the logger's business; it names the logger and its log store,
// followed by the 8-bit sum of the 35 bytes.
std::vector<std::uint8_t> CommandResponder::connectBlock() const
{
    // Zeroed first, so bytes 11 to 34 stay 0; the appended sum makes the reply 36 bytes.
    std::vector<std::uint8_t> out(35, 0);
    const auto directory = logs_.directory();
    out[0] = 'T';
    out[1] = 'H';
    out[2] = options_.versionMajor;
    out[3] = options_.versionMinor;
    out[4] = options_.frameType;
    out[5] = memory_[kSerialAddress];
    out[6] = memory_[kSerialAddress + 1];
    // Takes the directory's first four bytes, so the directory must hold at least four.
    std::copy_n(directory.begin(), 4, out.begin() + 7);
    out.push_back(sum8(out));
    return out;
}

std::optional<std::vector<std::uint8_t>> CommandResponder::readLogs(
    const std::vector<std::uint8_t>& p) const
{
    // Offset in bytes 2 to 5 and length in 6 to 9, both big-endian, so this packet needs at least
    // ten bytes.
    const std::uint32_t offset = longWord(p, 2);
    const std::uint32_t length = longWord(p, 6);
    if (length > kMaxLogRead)
        return std::nullopt;
    return logs_.read(offset, length);
}

} // namespace th
