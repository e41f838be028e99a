/*
 * Builds the byte packets a console sends, so tests can feed the simulated logger directly. Most
 * builders fill a 31-byte body starting with 0x96 and the type, put multi-byte fields big-endian,
 * and end with withChecksum's one-byte sum, for 32 bytes in all. identify and writePacket carry no
 * checksum.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace th::simpackets {

// The console's side of the wire, for driving the simulated logger directly.

inline std::vector<std::uint8_t> withChecksum(std::vector<std::uint8_t> p)
{
    // The checksum is the sum of all bytes modulo 256, so 0x96 plus 0x80 gives 0x16.
    std::uint8_t sum = 0;
    for (std::uint8_t b : p)
        sum = static_cast<std::uint8_t>(sum + b);
    p.push_back(sum);
    return p;
}

inline std::vector<std::uint8_t> identify()
{
    return {'V', 'V'};
}

// The 32-byte command in the standard layout (types other than 11 and 16).
inline std::vector<std::uint8_t> command(
    std::uint8_t type, std::uint16_t address, std::uint8_t length)
{
    std::vector<std::uint8_t> p(31, 0);
    p[0] = 0x96;
    p[1] = type;
    p[2] = static_cast<std::uint8_t>(address >> 8);
    p[3] = static_cast<std::uint8_t>(address & 0xFF);
    p[4] = length;
    return withChecksum(p);
}

inline std::vector<std::uint8_t> imageRead(std::uint16_t address, std::uint16_t length)
{
    std::vector<std::uint8_t> p(31, 0);
    p[0] = 0x96;
    p[1] = 11;
    p[2] = static_cast<std::uint8_t>(address >> 8);
    p[3] = static_cast<std::uint8_t>(address & 0xFF);
    // Unlike command, the length here takes two bytes, 4 and 5.
    p[4] = static_cast<std::uint8_t>(length >> 8);
    p[5] = static_cast<std::uint8_t>(length & 0xFF);
    return withChecksum(p);
}

inline std::vector<std::uint8_t> logRead(std::uint32_t offset, std::uint32_t length)
{
    std::vector<std::uint8_t> p(31, 0);
    p[0] = 0x96;
    p[1] = 16;
    for (int i = 0; i < 4; ++i) {
        // Byte order is big-endian: an offset of 0x00012345 fills bytes 2 to 5 with 00 01 23 45,
        // and the length fills 6 to 9 the same way.
        p[2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (24 - 8 * i));
        p[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
    return withChecksum(p);
}

inline std::vector<std::uint8_t> writePacket(
    std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data)
{
    // The length byte is the data's size, and nothing is appended after the data.
    std::vector<std::uint8_t> p{0x96, type, static_cast<std::uint8_t>(address >> 8),
        static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(data.size())};
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

// A 35-byte frame request; settings bytes 1-12, 16-26 are taken from the given block.
inline std::vector<std::uint8_t> frameRequest(const std::array<std::uint8_t, 35>& settings = {})
{
    // Only the first 34 of the 35 settings bytes are copied. Positions 0, 13 to 15 and 27 to 33
    // are then fixed, and the checksum becomes byte 34.
    std::vector<std::uint8_t> p(settings.begin(), settings.begin() + 34);
    p[0] = 'K';
    p[13] = 1;
    p[14] = 20;
    p[15] = 'K';
    for (std::size_t i = 27; i < 34; ++i)
        p[i] = 'K';
    return withChecksum(p);
}

} // namespace th::simpackets
