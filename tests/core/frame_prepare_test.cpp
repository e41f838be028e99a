/*
 * Checks the step that readies a received frame. ComputeDutyRatio derives a 16-bit duty ratio from
 * the pulse-width and reference-period fields. PrepareFrame clears byte 0, copies bytes 30-31 into
 * 54-55 only when the range is 3, and refreshes the ratio at 110-111. Each test fills a frame with
 * a recognisable byte pattern and writes big-endian fields with Put16. It then compares the frame,
 * byte by byte, with a copy taken before the call.
 */
#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>

namespace th {
namespace {

using Frame = std::array<std::uint8_t, kFrameLengthG>;

// Fills the bytes with 1, 2, 3 and so on, wrapping past 255, then makes byte 0 non-zero, so
// clearing it or changing any other byte shows up.
Frame Received()
{
    Frame frame{};
    std::iota(frame.begin(), frame.end(), std::uint8_t{1});
    frame[0] = 0xA5;
    return frame;
}

// Writes the low 16 bits of value big-endian, with the high byte at index high; any higher bits
// are dropped.
void Put16(Frame& frame, std::size_t high, std::uint32_t value)
{
    frame[high] = static_cast<std::uint8_t>(value >> 8);
    frame[high + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

TEST(FramePrepareTest, DutyRatioFromPulseWidthAndPeriod)
{
    struct Case {
        std::uint32_t pulse, period, ratio;
    };
    // The expected ratios fit pulse × 4096 / period, truncated and capped at 65535, with 65535
    // when the period is 0. For example, 3 × 4096 / 4097 = 2.99 gives 2, and 16 × 4096 / 1 = 65536
    // gives 65535.
    const Case cases[] = {
        {1000, 4096, 1000}, // 0x03, 0xE8
        {1234, 0, 65535}, // no period
        {0, 0, 65535},
        {65535, 1, 65535}, // clamped, not the 32-bit quotient
        {65535, 65535, 4096},
        {3, 4097, 2}, // quotient truncated
        {16, 1, 65535}, // exactly 65536 clamps
        {0, 100, 0},
    };
    for (const Case& c : cases) {
        Frame frame = Received();
        Put16(frame, frame_byte::kPulseWidth, c.pulse);
        Put16(frame, frame_byte::kReferencePeriod, c.period);
        ComputeDutyRatio(frame.data());
        EXPECT_EQ(ReadU16(frame.data(), frame_byte::kDutyRatio), c.ratio)
            << c.pulse << " / " << c.period;
    }
}

TEST(FramePrepareTest, ClearsByteZeroAndCopiesSyntheticAirflowOnlyInRangeThree)
{
    for (int range = 0; range <= 4; ++range) {
        // Both lengths run on the same buffer of kFrameLengthG bytes and expect the same result.
        for (int n : {kFrameLengthP, kFrameLengthG}) {
            Frame frame = Received();
            // Values unlike the iota pattern, so a copy into 54-55 can be told apart from the
            // bytes already there.
            frame[30] = 0x12;
            frame[31] = 0x34;
            const Frame before = frame;
            PrepareFrame(frame.data(), n, range);
            EXPECT_EQ(frame[0], 0);
            const bool copied = range == 3;
            EXPECT_EQ(frame[54], copied ? 0x12 : before[54]) << range;
            EXPECT_EQ(frame[55], copied ? 0x34 : before[55]) << range;
            // Only bytes 0, 54-55 and 110-111 may change.
            for (std::size_t i = 1; i < frame.size(); ++i) {
                // Bytes 110-111 are skipped because PrepareFrame rewrites the duty ratio there, as
                // the next test shows.
                if (i != 54 && i != 55 && i != 110 && i != 111) {
                    ASSERT_EQ(frame[i], before[i]) << "byte " << i;
                }
            }
        }
    }
}

TEST(FramePrepareTest, DutyRatioFollowsTheCopiedFields)
{
    Frame frame = Received();
    Put16(frame, frame_byte::kPulseWidth, 1000);
    Put16(frame, frame_byte::kReferencePeriod, 4096);
    PrepareFrame(frame.data(), kFrameLengthP, 0);
    // 1000 × 4096 / 4096 = 1000 = 0x03E8, stored high byte first.
    EXPECT_EQ(frame[110], 0x03);
    EXPECT_EQ(frame[111], 0xE8);
}

TEST(FramePrepareTest, LeavesShortBuffersAlone)
{
    Frame frame = Received();
    const Frame before = frame;
    // A buffer one byte shorter than kFrameLengthP, or a null buffer, must leave everything
    // untouched even with range 3.
    PrepareFrame(frame.data(), kFrameLengthP - 1, 3);
    PrepareFrame(nullptr, kFrameLengthG, 3);
    EXPECT_EQ(frame, before);
}

} // namespace
} // namespace th
