#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace th {

struct Settings;

inline constexpr int kCommandBufferSize = 5 + 255;
inline constexpr int kCommandPacketSize = 32;
inline constexpr int kFrameRequestSize = 35;
inline constexpr int kIdentifyReplySize = 3;
inline constexpr int kBaudRate = 115200;
inline constexpr std::uint8_t kPacketLead = 0x96;
inline constexpr std::uint8_t kShortFrameRequest = 'K';
inline constexpr std::array<std::uint8_t, 2> kIdentifyRequest{'V', 'V'};
inline constexpr std::uint8_t kFrameTypeP = 'P'; // 123-byte frames
inline constexpr std::uint8_t kFrameTypeG = 'G'; // 180-byte frames
inline constexpr int kFrameSizeP = 123;
inline constexpr int kFrameSizeG = 180;
// Write packet types: a RAM byte, a parameter, calibration image bytes.
inline constexpr std::uint8_t kMemoryByteWrite = 0;
inline constexpr std::uint8_t kParamWrite = 6;
inline constexpr std::uint8_t kImageWrite = 10;

// The one buffer that packets are built in immediately before they are sent or queued.
struct CommandBuffer {
    std::array<std::uint8_t, kCommandBufferSize> bytes{};
    [[nodiscard]] std::uint8_t* data() { return bytes.data(); }
    [[nodiscard]] const std::uint8_t* data() const { return bytes.data(); }
};

// Fills the 32-byte command packet for the type; returns 32, or 0 (buffer untouched) for a
// type the logger does not take.
[[nodiscard]] int BuildCommand(
    CommandBuffer& buffer, std::uint8_t type, std::uint32_t address, std::uint32_t length);

// Fills a write packet (header and n data bytes); returns 5 + n, or 0 when n is outside
// 1..255 or the packet does not fit the buffer.
[[nodiscard]] int BuildWritePacket(std::span<std::uint8_t> buffer, std::uint8_t type,
    std::uint16_t address, const std::uint8_t* data, int n);

// The seven option flags as the frame request carries them.
[[nodiscard]] std::uint8_t OptionBitsFrom(const Settings& settings);

// Fills the 35-byte frame request from the settings in force.
void BuildFrameRequest(const Settings& settings, std::uint8_t optionBits,
    std::span<std::uint8_t, kFrameRequestSize> out);

// Every number sent is truncated toward zero and cut to its low 8 bits.
[[nodiscard]] std::uint8_t WireByte(float value);
// The request's smoothing table, indexed by the selection: None 0, Light 100, Medium 50,
// Heavy 25 and 25 up to index 9; any other index sends 0.
[[nodiscard]] std::uint8_t SmoothingRequestCode(int selection);

} // namespace th
