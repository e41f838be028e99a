#pragma once

#include <cstdint>

namespace th {

// "Clear Codes": a one-byte write of 1 to the logger's address 0x01F0. Nothing is awaited, and
// the list changes only when the frames stop carrying the codes.
inline constexpr std::uint8_t kClearCodesCommandType = 0;
inline constexpr std::uint16_t kClearCodesAddress = 0x01F0;
inline constexpr std::uint8_t kClearCodesValue = 1;
inline constexpr int kClearCodesReplyLength = 0;

} // namespace th
