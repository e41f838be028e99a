/*
 * Tests the byte layouts built by BuildCommand, BuildWritePacket and BuildFrameRequest, and the
 * helpers that turn settings into wire bytes: WireByte, SmoothingRequestCode and OptionBitsFrom.
 * Expected packets are written as literal bytes, and the frame request's last byte is checked
 * against a sum recomputed in the test. The tests also pin what is refused: unknown command types,
 * write data that is empty, longer than 255 bytes or larger than the slot, and settings values
 * outside their tables.
 */
#include "link/protocol.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

namespace th {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 32-byte command with the given leading bytes, zeros after them, and the checksum in the last
// byte.
Bytes Packet(std::initializer_list<std::uint8_t> head, std::uint8_t checksum)
{
    Bytes p(32, 0);
    std::copy(head.begin(), head.end(), p.begin());
    p[31] = checksum;
    return p;
}

// Fields are big-endian after the type byte: 606 (0x025E) becomes 0x02 0x5E; type 11 gives length
// 4096 two bytes (0x10 0x00); type 16 gives address and length four bytes each; type 14 carries no
// fields.
TEST(Protocol, BuildCommandLayoutsAndChecksums)
{
    struct Case {
        std::uint8_t type;
        std::uint32_t address;
        std::uint32_t length;
        Bytes expected;
    };
    const Case cases[] = {
        {2, 606, 2, Packet({0x96, 0x02, 0x02, 0x5E, 0x02}, 0xFA)},
        {0, 496, 1, Packet({0x96, 0x00, 0x01, 0xF0, 0x01}, 0x88)},
        {11, 0, 4096, Packet({0x96, 0x0B, 0x00, 0x00, 0x10, 0x00}, 0xB1)},
        {16, 16384, 16384,
            Packet({0x96, 0x10, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00}, 0x26)},
        {14, 0, 0, Packet({0x96, 0x0E}, 0xA4)},
        // Only the bits the standard layout carries: address bits 0-15, length bits 0-7.
        {9, 0x12345, 0x1FF, Packet({0x96, 0x09, 0x23, 0x45, 0xFF}, 0x06)},
    };
    for (const Case& c : cases) {
        CommandBuffer buffer;
        ASSERT_EQ(BuildCommand(buffer, c.type, c.address, c.length), 32) << int(c.type);
        EXPECT_EQ(Bytes(buffer.bytes.begin(), buffer.bytes.begin() + 32), c.expected)
            << "type " << int(c.type);
    }
}

TEST(Protocol, BuildCommandRefusesUnknownTypesAndLeavesTheBuffer)
{
    for (int type : {1, 17, 19, 200, 255}) {
        CommandBuffer buffer;
        // Filled with a marker so the test can see that a refused type writes nothing.
        buffer.bytes.fill(0x33);
        EXPECT_EQ(BuildCommand(buffer, static_cast<std::uint8_t>(type), 0, 0), 0) << type;
        EXPECT_EQ(buffer.bytes[0], 0x33);
    }
    for (int type : {0, 2, 8, 15, 18}) {
        CommandBuffer buffer;
        EXPECT_EQ(BuildCommand(buffer, static_cast<std::uint8_t>(type), 0, 0), 32) << type;
    }
}

TEST(Protocol, BuildWritePacket)
{
    CommandBuffer buffer;
    const std::uint8_t one = 0x7F;
    // The packet is 5 header bytes plus the data: leading byte, type, two address bytes (0x01
    // 0x23), the count, then the data, so one byte gives 6.
    ASSERT_EQ(BuildWritePacket(buffer.bytes, 10, 0x0123, &one, 1), 6);
    EXPECT_EQ(Bytes(buffer.bytes.begin(), buffer.bytes.begin() + 6),
        (Bytes{0x96, 0x0A, 0x01, 0x23, 0x01, 0x7F}));

    Bytes data(255, 0xAB);
    // 255 data bytes give 5 + 255 = 260; the count byte at index 4 is 255 and the last data byte
    // sits at 259.
    ASSERT_EQ(BuildWritePacket(buffer.bytes, 8, 0, data.data(), 255), 260);
    EXPECT_EQ(buffer.bytes[4], 255);
    EXPECT_EQ(buffer.bytes[259], 0xAB);

    std::array<std::uint8_t, 25> slot{};
    // 20 bytes need 25, which fits the 25-byte slot; 21 would need 26, so the call returns 0.
    EXPECT_EQ(BuildWritePacket(slot, 10, 0, data.data(), 20), 25);
    EXPECT_EQ(BuildWritePacket(slot, 10, 0, data.data(), 21), 0) << "must not overrun the slot";
    EXPECT_EQ(BuildWritePacket(buffer.bytes, 10, 0, data.data(), 0), 0);
    // The count must fit its one byte as 1 to 255: 0 and 256 are both refused.
    EXPECT_EQ(BuildWritePacket(buffer.bytes, 10, 0, data.data(), 256), 0);
}

// Builds the 35-byte frame request into a zeroed array for one settings object.
std::array<std::uint8_t, 35> Request(const Settings& settings, std::uint8_t optionBits = 0)
{
    std::array<std::uint8_t, 35> out{};
    BuildFrameRequest(settings, optionBits, out);
    return out;
}

TEST(Protocol, FrameRequestFixedBytesAndChecksumWhateverTheSettings)
{
    Settings odd;
    odd.barometer = -1.0f;
    odd.vehicleSpeedScale = 3.0f;
    odd.triggers = {5.0f, 60.0f, 1000.0f};
    odd.analog.sensorType = {1, 2, 3, 9, 300};
    odd.analog.smoothing = {3, 2, 1, 0, 11};
    // Default and deliberately odd settings both keep the fixed bytes, so those bytes do not
    // depend on any setting.
    for (const Settings& settings : {Settings{}, odd}) {
        const auto r = Request(settings, 0xA5);
        for (int i : {0, 15, 27, 28, 29, 30, 31, 32, 33})
            EXPECT_EQ(r[i], 0x4B) << i;
        EXPECT_EQ(r[13], 1);
        EXPECT_EQ(r[14], 20);
        EXPECT_EQ(r[9], 0xA5);
        // The last byte is the low 8 bits of the sum of bytes 0 to 33.
        EXPECT_EQ(r[34], static_cast<std::uint8_t>(std::accumulate(r.begin(), r.begin() + 34, 0)));
    }
    const auto r = Request(odd);
    EXPECT_EQ(r[6], 0xFF) << "-1 kPa: truncated, low 8 bits";
    // A speed scale of 3 gives 128 x 3 = 384, sent as 384 mod 256 = 128.
    EXPECT_EQ(r[8], 128 * 3 % 256);
    // A 5.0 V TPS trigger gives 5 x 50 = 250.
    EXPECT_EQ(r[10], 250);
    // The 60 trigger lands here as 300, sent mod 256, the same factor 5 that turns 10 into 50
    // below.
    EXPECT_EQ(r[11], 300 % 256);
    EXPECT_EQ(r[12], 1000 % 256);
    EXPECT_EQ(r[5], 300 % 256);
    // Smoothing selection 11 is outside the table, so this slot sends 0.
    EXPECT_EQ(r[20], 0) << "a smoothing selection outside the table sends 0";
}

TEST(Protocol, FrameRequestCarriesTheSettings)
{
    Settings s;
    s.analog.sensorType = {1, 2, 3, 4, 5};
    s.analog.smoothing = {0, 1, 3, 2, 0};
    s.analog.offsetVolts = {0.0f, -0.5f, 0.5f, 0.6f, -0.25f};
    s.analog.mafRangeIndex = 3;
    s.triggers.tps = 2.99f;
    s.triggers.knr = 10.0f;
    s.triggers.minRecordingSec = 12.9f;
    const auto r = Request(s);
    EXPECT_EQ(Bytes(r.begin() + 1, r.begin() + 6), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(r[6], 101) << "101.3 kPa";
    EXPECT_EQ(r[7], 3);
    EXPECT_EQ(r[8], 128);
    EXPECT_EQ(r[10], 149) << "2.99 V x 50 truncates to 149";
    EXPECT_EQ(r[11], 50);
    EXPECT_EQ(r[12], 12);
    // Smoothing selections 0, 1, 3, 2, 0 send 0, 100, 25, 50, 0, as SmoothingRequestCode maps them
    // below.
    EXPECT_EQ(Bytes(r.begin() + 16, r.begin() + 21), (Bytes{0, 100, 25, 50, 0}));
    // Offsets of 0, -0.5, 0.5, 0.6 and -0.25 V send 128, 1, 255, 128 and 64; 0 V sends 128.
    EXPECT_EQ(Bytes(r.begin() + 21, r.begin() + 26), (Bytes{128, 1, 255, 128, 64}));
    EXPECT_EQ(r[26], 102) << "default reference 4.95 V";
}

TEST(Protocol, WireConversions)
{
    struct Ref {
        float volts;
        std::uint8_t byte;
    };
    // The cases show out-of-range voltages clamped to the ends: 6.0 V sends 250, the same as 5.24
    // V, and 1.0 V sends 5, the same as 4.76 V.
    for (const Ref& c : {Ref{4.95f, 102}, Ref{5.24f, 250}, Ref{5.0f, 128}, Ref{4.76f, 5},
             Ref{6.0f, 250}, Ref{1.0f, 5}}) {
        Settings s;
        s.analog.ecmReferenceVoltage = c.volts;
        EXPECT_EQ(Request(s)[26], c.byte) << c.volts;
    }
    EXPECT_EQ(SmoothingRequestCode(0), 0);
    EXPECT_EQ(SmoothingRequestCode(1), 100);
    EXPECT_EQ(SmoothingRequestCode(2), 50);
    EXPECT_EQ(SmoothingRequestCode(3), 25);
    // Every selection from 3 to 9 sends 25; 10 and negative selections send 0.
    EXPECT_EQ(SmoothingRequestCode(9), 25);
    EXPECT_EQ(SmoothingRequestCode(10), 0);
    EXPECT_EQ(SmoothingRequestCode(-1), 0);
    EXPECT_EQ(WireByte(-0.9f), 0) << "toward zero";
    // 257.9 truncates to 257, whose low 8 bits are 1.
    EXPECT_EQ(WireByte(257.9f), 1);
    EXPECT_EQ(WireByte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(WireByte(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(WireByte(16777215.0f), 0xFF);
    // -16777215 in two's complement ends in byte 0x01.
    EXPECT_EQ(WireByte(-16777215.0f), 0x01);
    EXPECT_EQ(WireByte(5e9f), 0x00) << "beyond 32 bits: still the low 8 bits, no overflow";
}

TEST(Protocol, OptionBits)
{
    Settings s;
    s.glancer = {false, false, false, false, false, false};
    EXPECT_EQ(OptionBitsFrom(s), 0);
    s.analog.wotSpark = true;
    s.glancer = {true, true, true, true, true, true};
    // All six flags plus wotSpark set every bit except bit 6, giving 0xBF.
    EXPECT_EQ(OptionBitsFrom(s), 0xBF) << "bit 6 is always clear";
    EXPECT_EQ(OptionBitsFrom(Settings{}), 0xA0) << "defaults: auto baro and comms";
}

} // namespace
} // namespace th
