/*
 * Tests FrameStore and FrameRing directly over a ring in which every slot is stamped with its own
 * number, so each record copied into the store tells which slot it came from. The tests cover the
 * store's fixed block of 100,000 records of 128 bytes each and the oldest-first copy of full and
 * partial rings. They also cover how Append truncates or short-writes a frame and reports the
 * 99,998 limit, clamping past 100,000, and the ring's wrapping 255-byte slots.
 */
#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record_test_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace th {
namespace {

using recordtest::MarkedFrame;

// Slot s holds a frame marked s mod 256 in every byte but byte 0, and the slot number
// big-endian in bytes 1-2, so a record tells exactly which slot it came from.
void FillRing(FrameRing& ring)
{
    for (int s = 0; s < kRingSlots; ++s) {
        auto frame = MarkedFrame(static_cast<std::uint8_t>(s));
        frame[1] = static_cast<std::uint8_t>(s >> 8);
        frame[2] = static_cast<std::uint8_t>(s & 0xFF);
        // Slots are written 0 to 399 with 180-byte frames, so every slot holds a frame before any
        // test runs.
        ring.Put(s, frame.data(), 180);
    }
}

int SlotOf(std::span<const std::uint8_t, kRecordSize> record)
{
    // Reverses FillRing's stamp: for example, slot 300 is stored as bytes 1 and 44.
    return record[1] << 8 | record[2];
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() { FillRing(ring); }
    FrameRing ring;
    std::unique_ptr<FrameStore> store = std::make_unique<FrameStore>();
};

TEST_F(StoreTest, StoreIsOneZeroedBlockOfAHundredThousandRecords)
{
    // 100,000 records of 128 bytes each.
    EXPECT_EQ(store->Bytes().size(), 12'800'000u);
    EXPECT_EQ(store->RecordCount(), 0u);
    EXPECT_EQ(store->Record(99'999)[127], 0);
    EXPECT_EQ(store->Record(99'999).data(), store->Bytes().data() + 99'999 * 128);
}

struct CopyCase {
    int ringIndex;
    int ringFill;
    int firstSlot; // -1: nothing copied
    int lastSlot;
    std::uint32_t count;
};

class CopyRingTest : public StoreTest, public ::testing::WithParamInterface<CopyCase> { };

TEST_P(CopyRingTest, OldestFirst)
{
    const CopyCase& c = GetParam();
    // ringIndex is the newest slot. A full ring starts one past it and wraps; a partial ring
    // starts at slot 0 and ends at ringIndex.
    store->CopyRingToStore(ring, c.ringIndex, c.ringFill);
    ASSERT_EQ(store->RecordCount(), c.count);
    if (c.firstSlot < 0)
        return;
    EXPECT_EQ(SlotOf(store->Record(0)), c.firstSlot);
    EXPECT_EQ(SlotOf(store->Record(c.count - 1)), c.lastSlot);
    for (std::uint32_t i = 1; i < c.count; ++i)
        ASSERT_EQ(SlotOf(store->Record(i)), (SlotOf(store->Record(i - 1)) + 1) % kRingSlots);
}

// Fills of 3 or fewer copy nothing and leave the count as it was.
INSTANTIATE_TEST_SUITE_P(Ring, CopyRingTest,
    ::testing::Values(CopyCase{17, 400, 18, 17, 400}, CopyCase{399, 400, 0, 399, 400},
        CopyCase{249, 250, 0, 249, 250}, CopyCase{3, 4, 0, 3, 4}, CopyCase{2, 3, -1, -1, 0},
        CopyCase{0, 0, -1, -1, 0}));

TEST_F(StoreTest, FewRingFramesLeaveThePreviousLog)
{
    store->SetRecordCount(1234);
    store->Record(5)[7] = 0xAB;
    store->CopyRingToStore(ring, 2, 3);
    EXPECT_EQ(store->RecordCount(), 1234u);
    EXPECT_EQ(store->Record(5)[7], 0xAB);
}

TEST_F(StoreTest, AppendKeepsOnlyTheFirst128BytesAndAShortFrameLeavesTheTail)
{
    auto old = MarkedFrame(0x11);
    ASSERT_FALSE(store->Append(old.data(), 180));
    // Rewinding the count makes the next append overwrite record 0, whose tail still holds 0x11
    // from the first frame.
    store->SetRecordCount(0);
    auto p = MarkedFrame(0x22);
    ASSERT_FALSE(store->Append(p.data(), 123));
    EXPECT_EQ(store->RecordCount(), 1u);
    EXPECT_EQ(store->Record(0)[122], 0x22);
    EXPECT_EQ(store->Record(0)[123], 0x11); // bytes 123-127 as they were
    EXPECT_EQ(store->Record(1)[0], 0); // nothing spilled into the next record
}

TEST_F(StoreTest, TheRecordThatReaches99998SaysFull)
{
    // Two appends short of the limit: 99,997 records is not full, 99,998 is.
    store->SetRecordCount(99'996);
    const auto frame = MarkedFrame(9);
    EXPECT_FALSE(store->Append(frame.data(), 180));
    EXPECT_TRUE(store->Append(frame.data(), 180));
    EXPECT_EQ(store->RecordCount(), 99'998u);
}

TEST_F(StoreTest, AFullStoreTakesNothingAndStaysInBounds)
{
    // The count clamps to 100,000. A full store refuses the frame but still reports full.
    store->SetRecordCount(200'000);
    EXPECT_EQ(store->RecordCount(), 100'000u);
    const auto frame = MarkedFrame(9);
    EXPECT_TRUE(store->Append(frame.data(), 180));
    EXPECT_EQ(store->RecordCount(), 100'000u);
    // An index past the end clamps to the last record instead of reaching outside the block.
    EXPECT_EQ(store->Record(150'000).data(), store->Record(99'999).data());
}

TEST(FrameRingTest, SlotsWrapAndHoldWholeFrames)
{
    FrameRing ring;
    const auto frame = MarkedFrame(0x5A);
    // Index -1 wraps to the last slot, 399.
    ring.Put(-1, frame.data(), 180);
    EXPECT_EQ(ring.Slot(399)[179], 0x5A);
    EXPECT_EQ(ring.Slot(399)[180], 0); // a slot is 255 bytes; the rest stays
    EXPECT_EQ(ring.Slot(400), ring.Slot(0));
    // Slots sit 255 bytes apart, so a 180-byte frame leaves the rest of its slot untouched.
    EXPECT_EQ(ring.Slot(1) - ring.Slot(0), 255);
}

} // namespace
} // namespace th
