/*
 * Applies the byte 0, MAF and duty-ratio fix-ups to a received frame in place.
 */
#include "frame/prepare_frame.h"

#include "frame/frame_layout.h"

namespace th {

void PrepareFrame(std::uint8_t* frame, int n, int mafRangeIndex)
{
    // Null or short buffers return before any byte is written.
    if (frame == nullptr || n < kFrameLengthP) {
        return;
    }
    frame[frame_byte::kCleared] = 0;
    if (mafRangeIndex == 3) {
        frame[frame_byte::kMassAirflow] = frame[frame_byte::kSyntheticAirflow];
        frame[frame_byte::kMassAirflow + 1] = frame[frame_byte::kSyntheticAirflow + 1];
    }
    ComputeDutyRatio(frame);
}

void ComputeDutyRatio(std::uint8_t* frame)
{
    const std::uint32_t pulse = ReadU16(frame, frame_byte::kPulseWidth);
    const std::uint32_t period = ReadU16(frame, frame_byte::kReferencePeriod);
    // Pulse 1000 with period 8000 gives 512; the product stays within 32 bits, since 65535 x 4096
    // is below 2^32.
    std::uint32_t ratio = period > 0 ? pulse * 4096u / period : 65535u;
    if (ratio > 65535u) {
        ratio = 65535u;
    }
    // Stored big-endian like the other 16-bit fields.
    frame[frame_byte::kDutyRatio] = static_cast<std::uint8_t>(ratio >> 8);
    frame[frame_byte::kDutyRatio + 1] = static_cast<std::uint8_t>(ratio & 0xFFu);
}

} // namespace th
