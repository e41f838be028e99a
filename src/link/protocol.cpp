/*
 * Builds the byte packets sent to the logger: 32-byte commands, variable-length write packets and
 * the 35-byte frame request. It also holds the conversions that squeeze settings values into
 * single bytes. Commands and the frame request end in a one-byte additive checksum over every byte
 * before it, computed by Sum8. Write packets carry a five-byte header followed by the data.
 * BuildFrameRequest takes its option byte from the caller, which OptionBitsFrom can derive from
 * the same settings.
 */
#include "link/protocol.h"

#include "frame/analog_derived.h"
#include "settings/settings.h"

#include <cmath>
#include <cstring>
#include <numeric>

namespace th {
namespace {

constexpr std::array<std::uint8_t, 10> kSmoothingCodes{0, 100, 50, 25, 25, 25, 25, 25, 25, 25};

bool IsCommandType(std::uint8_t type)
{
    // Types 1 and 17 are refused, as is anything above 18.
    return type == 0 || (type >= 2 && type <= 16) || type == 18;
}

std::uint8_t Sum8(const std::uint8_t* bytes, int n)
{
    // The sum is taken as unsigned int and cut to 8 bits, so it is the total modulo 256: 0x96 +
    // 0x02 gives 0x98, while 0x96 + 0x80 = 0x116 gives 0x16.
    return static_cast<std::uint8_t>(std::accumulate(bytes, bytes + n, 0u));
}

void PutBigEndian32(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

} // namespace

int BuildCommand(
    CommandBuffer& buffer, std::uint8_t type, std::uint32_t address, std::uint32_t length)
{
    // The type is checked before anything is written, so a refused type leaves the buffer as it
    // was.
    if (!IsCommandType(type))
        return 0;
    std::uint8_t* p = buffer.data();
    std::memset(p, 0, kCommandPacketSize);
    p[0] = kPacketLead;
    p[1] = type;
    // Type 16 carries a 32-bit address and length, high byte first. Every other type keeps only
    // the low 16 bits of the address. Type 11 takes a two-byte length; the others take one length
    // byte, so a length of 300 (0x12C) is sent as 0x2C.
    if (type == 16) {
        PutBigEndian32(p + 2, address);
        PutBigEndian32(p + 6, length);
    } else {
        p[2] = static_cast<std::uint8_t>(address >> 8);
        p[3] = static_cast<std::uint8_t>(address);
        if (type == 11) {
            p[4] = static_cast<std::uint8_t>(length >> 8);
            p[5] = static_cast<std::uint8_t>(length);
        } else {
            p[4] = static_cast<std::uint8_t>(length);
        }
    }
    // Bytes left unset stay zero from the memset and still count toward the checksum in byte 31.
    p[kCommandPacketSize - 1] = Sum8(p, kCommandPacketSize - 1);
    return kCommandPacketSize;
}

int BuildWritePacket(std::span<std::uint8_t> buffer, std::uint8_t type, std::uint16_t address,
    const std::uint8_t* data, int n)
{
    if (n < 1 || n > 255 || data == nullptr || buffer.size() < static_cast<std::size_t>(5 + n))
        return 0;
    buffer[0] = kPacketLead;
    buffer[1] = type;
    buffer[2] = static_cast<std::uint8_t>(address >> 8);
    buffer[3] = static_cast<std::uint8_t>(address);
    // The 1..255 check guarantees n fits in this one byte; for example, n = 3 fills bytes 0..7 and
    // the function returns 8.
    buffer[4] = static_cast<std::uint8_t>(n);
    std::memcpy(buffer.data() + 5, data, static_cast<std::size_t>(n));
    return 5 + n;
}

std::uint8_t WireByte(float value)
{
    if (!std::isfinite(value))
        return 0;
    // Keep the conversion defined for any value; the low 8 bits are all that is sent.
    const double truncated = std::trunc(std::fmod(static_cast<double>(value), 4294967296.0));
    // After fmod the value lies strictly within ±2^32, so the int64 cast is defined; the uint8
    // cast then keeps the low 8 bits, so 300.7 sends 44 and -1.5 sends 255.
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(truncated));
}

std::uint8_t SmoothingRequestCode(int selection)
{
    if (selection < 0 || selection >= static_cast<int>(kSmoothingCodes.size()))
        return 0;
    return kSmoothingCodes[static_cast<std::size_t>(selection)];
}

std::uint8_t OptionBitsFrom(const Settings& settings)
{
    const GlancerSettings& g = settings.glancer;
    unsigned bits = 0;
    bits |= settings.analog.wotSpark ? 0x01u : 0u;
    bits |= g.displayWB ? 0x02u : 0u;
    bits |= g.displayMAP ? 0x04u : 0u;
    bits |= g.displayBoost ? 0x08u : 0u;
    bits |= g.displayEGT ? 0x10u : 0u;
    bits |= g.displayAutoBaro ? 0x20u : 0u;
    // Bit 0x40 is never set.
    bits |= g.displayGLCGComms ? 0x80u : 0u;
    return static_cast<std::uint8_t>(bits);
}

void BuildFrameRequest(const Settings& settings, std::uint8_t optionBits,
    std::span<std::uint8_t, kFrameRequestSize> out)
{
    const AnalogConfig& analog = settings.analog;
    out[0] = kShortFrameRequest;
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out[1 + k] = static_cast<std::uint8_t>(analog.sensorType[k]);
        out[16 + k] = SmoothingRequestCode(analog.smoothing[k]);
        out[21 + k] = AnalogOffsetByte(analog.offsetVolts[k]);
    }
    out[6] = WireByte(settings.barometer);
    out[7] = static_cast<std::uint8_t>(analog.mafRangeIndex);
    // Each scale is applied before truncation: a speed scale of 1.0 sends 128, and a TPS trigger
    // of 2.5 sends 125.
    out[8] = WireByte(settings.vehicleSpeedScale * 128.0f);
    out[9] = optionBits;
    out[10] = WireByte(settings.triggers.tps * 50.0f);
    out[11] = WireByte(settings.triggers.knr * 5.0f);
    out[12] = WireByte(settings.triggers.minRecordingSec);
    out[13] = 1;
    out[14] = 20;
    out[15] = kShortFrameRequest;
    out[26] = AnalogReferenceByte(analog.ecmReferenceVoltage);
    for (int i = 27; i <= 33; ++i)
        out[static_cast<std::size_t>(i)] = kShortFrameRequest;
    // Every byte from 0 to 33 has been written by this point, and the checksum covers exactly
    // those bytes.
    out[34] = Sum8(out.data(), 34);
}

} // namespace th
