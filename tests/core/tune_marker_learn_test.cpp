/*
 * Checks three things. First, where the live-marker box sits for an operating point. Second, that
 * following a frame reports the old and new boxes only when the point moves. Third, that a
 * block-learn commit holds its value to a byte, picks its address by variant and sends one 32-byte
 * packet through TuneWrites.
 */
#include "tune/block_learn.h"
#include "tune/live_marker.h"

#include "tune_fakes.h"

#include <gtest/gtest.h>

#include <array>

namespace th {
namespace {

TEST(TuneMarker, BoxFollowsTheOperatingPoint)
{
    struct Case {
        int column;
        int row;
        MarkerBox box;
    };
    const Case cases[] = {
        {0, 0, {80, 120, 325, 345}},
        {255, 255, {737, 777, 21, 41}},
        {128, 0, {410, 450, 325, 345}},
        {0, 128, {80, 120, 172, 192}},
    };
    // MarkerBoxFor takes column then row. Across the cases, the first two box values grow with the
    // column and the last two fall as the row grows.
    for (const Case& c : cases)
        EXPECT_EQ(MarkerBoxFor(std::uint8_t(c.column), std::uint8_t(c.row)), c.box)
            << c.column << ", " << c.row;
}

TEST(TuneMarker, RepaintsTheOldAndTheNewBoxOnly)
{
    std::array<std::uint8_t, 128> frame{};
    LiveMarker marker;
    const auto first = marker.follow(frame.data());
    // The first follow has no earlier box, yet it counts as a move so the box is painted.
    EXPECT_FALSE(first.previous);
    EXPECT_TRUE(first.moved());
    EXPECT_FALSE(marker.follow(frame.data()).moved());
    // Byte 21 of the frame is read as the column, so 128 there moves the box to the column-128
    // case.
    frame[21] = 128;
    const auto moved = marker.follow(frame.data());
    EXPECT_EQ(moved.previous, MarkerBox({80, 120, 325, 345}));
    EXPECT_EQ(moved.current, MarkerBox({410, 450, 325, 345}));
}

TEST(TuneBlockLearn, ValueHeldToAByteAndAddressByVariant)
{
    struct Case {
        double entry;
        bool atOffset;
        int value;
        int address;
    };
    // 300 is held to 255, -4 to 0, and 12.9 is cut to 12. With atOffset, entry 236 goes to address
    // 8768 instead of 236.
    const Case cases[] = {
        {300, false, 255, 236},
        {300, true, 255, 8768},
        {-4, false, 0, 236},
        {12.9, false, 12, 236},
    };
    for (const Case& c : cases) {
        CalibrationState calibration;
        tunetest::FakeTuneLink link;
        TuneWrites writes{link, calibration};
        const BlockLearnEntry entry = CommitBlockLearn(writes, 236, c.entry, c.atOffset);
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(entry.address, c.address);
        ASSERT_EQ(link.sent.size(), 1u);
        const auto& packet = link.sent[0];
        EXPECT_EQ(packet.size(), 32u);
        EXPECT_EQ(packet[1], 0);
        EXPECT_EQ((packet[2] << 8) | packet[3], c.address);
        // The packet carries the address high byte first in bytes 2 and 3 and the held value in
        // byte 4.
        EXPECT_EQ(packet[4], c.value);
    }

    Settings settings;
    // Off by default. Either spoolcraft 2 or mafRangeIndex 3 turns it on alone, since spoolcraft
    // is reset before the second check.
    EXPECT_FALSE(BlockLearnAtOffset(settings));
    settings.debug.spoolcraft = 2;
    EXPECT_TRUE(BlockLearnAtOffset(settings));
    settings.debug.spoolcraft = 0;
    settings.analog.mafRangeIndex = 3;
    EXPECT_TRUE(BlockLearnAtOffset(settings));
}

} // namespace
} // namespace th
