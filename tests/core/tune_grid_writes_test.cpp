// A grid operation's bytes go to the logger as one block write per changed row run.
#include "tune/grid_writes.h"

#include "tune/grid_ops.h"
#include "tune/tune_writes.h"
#include "tune_fakes.h"

#include <gtest/gtest.h>

namespace th {
namespace {

using tunetest::Bytes;

// Members are built in declaration order. The fake link and the calibration exist before
// TuneWrites takes them, and TuneWrites exists before GridWrites. All of them share the one
// calBlock.
struct WritesRig {
    CalibrationState calibration;
    tunetest::FakeTuneLink link;
    TuneWrites writes{link, calibration};
    GridWrites grid{calibration, writes};
    // The logger's image, as the packets that reached it leave it.
    std::array<std::uint8_t, kCalImageSize> logger{};

    void land(const std::vector<Bytes>& packets)
    {
        // Each packet holds its address high byte first in bytes 2 and 3, its byte count in byte
        // 4, and the bytes from byte 5 on. For example, {0x96, 10, 0, 2, 4, 1, 7, 0, 2} puts 1, 7,
        // 0, 2 into bytes 2 to 5.
        for (const Bytes& p : packets) {
            const int address = (p[2] << 8) | p[3];
            for (int k = 0; k < p[4]; ++k)
                logger[std::size_t(address + k)] = p[std::size_t(5 + k)];
        }
    }
    [[nodiscard]] CalImage image() const
    {
        // A view of the image part of calBlock for the grid functions to read.
        return CalImage(calibration.calBlock.data(), kCalImageSize);
    }
    [[nodiscard]] bool loggerHoldsTheImage() const
    {
        // logger is kCalImageSize long, so only the image part of calBlock is compared.
        return std::equal(logger.begin(), logger.end(), calibration.calBlock.begin());
    }
};

GridEdit Change(std::initializer_list<std::pair<int, std::uint8_t>> bytes, int rowLength = 17)
{
    GridEdit edit;
    for (const auto& [address, after] : bytes)
        edit.changes.push_back({address, address - address % rowLength, 0, after});
    return edit;
}

TEST(GridWrites, AWholeMapIsSeventeenRowWritesOneEveryTenthFrame)
{
    WritesRig rig;
    const CalGrid ve = CalGrid::map(0);
    // Filling the whole 17 x 17 map changes all 289 cells, and apply returns one row write per
    // changed row.
    const GridEdit edit = FillSelection(ve, rig.image(), ve.whole(), 50.0);
    ASSERT_EQ(edit.changes.size(), 289u);
    EXPECT_EQ(rig.grid.apply(edit), 17);
    int frames = 0;
    std::vector<Bytes> packets;
    // A frame is counted only on a pass that sent nothing, so frames counts the frames waited
    // between writes. The bound of 1000 stops the loop if the writes never end.
    while (rig.grid.rowWritesWaiting() > 0 || !rig.link.queue.empty()) {
        std::vector<Bytes> sent = rig.link.drainQueue();
        ASSERT_LE(sent.size(), 1u) << "one row at a time";
        packets.insert(packets.end(), sent.begin(), sent.end());
        if (sent.empty()) {
            rig.grid.frameShown();
            ++frames;
        }
        ASSERT_LT(frames, 1000);
    }
    ASSERT_EQ(packets.size(), 17u);
    // The first went at once; each later one after nine frames (the write's tick is the tenth).
    EXPECT_EQ(frames, 16 * GridWrites::kFramesPerRowWrite);
    for (const Bytes& p : packets)
        EXPECT_EQ(p[4], 17) << "a whole row per write";
    rig.land(packets);
    EXPECT_TRUE(rig.loggerHoldsTheImage());
}

TEST(GridWrites, ARowChangedAgainWhileWaitingGoesOnceWithItsLatestBytes)
{
    WritesRig rig;
    // Row 0: bytes 2 and 5 (a run of 4, bytes 3 and 4 carried unchanged); row 1: byte 20.
    rig.calibration.calBlock[3] = 7;
    // Bytes 2 and 5 share row 0 (bytes 0 to 16), and byte 20 is in row 1 (17 to 33). That makes
    // two row writes, the first sent at once.
    EXPECT_EQ(rig.grid.apply(Change({{2, 1}, {5, 2}, {20, 3}})), 2);
    EXPECT_EQ(rig.link.drainQueue(), (std::vector<Bytes>{{0x96, 10, 0, 2, 4, 1, 7, 0, 2}}));
    EXPECT_EQ(rig.grid.rowWritesWaiting(), 1);
    // Row 1 again, wider, and row 2: row 1 still waits once.
    rig.grid.apply(Change({{18, 8}, {40, 4}}));
    EXPECT_EQ(rig.grid.rowWritesWaiting(), 2);
    std::vector<Bytes> later;
    for (int f = 0; f < 2 * GridWrites::kFramesPerRowWrite; ++f) {
        rig.grid.frameShown();
        for (const Bytes& p : rig.link.drainQueue())
            later.push_back(p);
    }
    // Row 1's run goes with 8 at byte 18, a carried 0 at 19 and the earlier 3 at 20. Row 2 follows
    // a frame period later.
    EXPECT_EQ(later, (std::vector<Bytes>{{0x96, 10, 0, 18, 3, 8, 0, 3}, {0x96, 10, 0, 40, 1, 4}}));

    // While a command waits for its frame, nothing more is queued.
    rig.grid.apply(Change({{60, 9}}));
    // With the link's pending command set, frames pass without any row write being queued. Once it
    // clears, a single frame sends the waiting row.
    rig.link.pendingCommand = true;
    for (int f = 0; f < 20; ++f)
        rig.grid.frameShown();
    EXPECT_TRUE(rig.link.queue.empty());
    rig.link.pendingCommand = false;
    rig.grid.frameShown();
    EXPECT_EQ(rig.link.drainQueue().size(), 1u);
}

TEST(GridWrites, UndoStoresAndSendsTheOldBytes)
{
    WritesRig rig;
    // Ticks enough frames for twenty row writes, landing what the link sends before each frame,
    // then lands whatever is left.
    const auto landAll = [&rig] {
        for (int f = 0; f < 20 * GridWrites::kFramesPerRowWrite; ++f) {
            rig.land(rig.link.drainQueue());
            rig.grid.frameShown();
        }
        rig.land(rig.link.drainQueue());
    };
    const CalGrid afr = CalGrid::map(2);
    rig.grid.apply(FillSelection(afr, rig.image(), afr.whole(), 14.7));
    landAll();
    const auto filled = rig.calibration.calBlock;
    // Selection rows 2 to 4, columns 3 to 5: three rows, so three row writes.
    const GridEdit add = AddToSelection(afr, rig.image(), {2, 3, 4, 5}, 0.5);
    EXPECT_EQ(rig.grid.apply(add), 3);
    landAll();
    EXPECT_TRUE(rig.loggerHoldsTheImage());
    // With true, the edit's before bytes go to calBlock and to the logger, bringing both back to
    // the filled image.
    EXPECT_EQ(rig.grid.apply(add, true), 3);
    landAll();
    EXPECT_EQ(rig.calibration.calBlock, filled);
    EXPECT_TRUE(rig.loggerHoldsTheImage());
}

TEST(GridWrites, WithoutPollingEachRunGoesAtOnceAndUnansweredOnesAreMarked)
{
    WritesRig rig;
    // With the link closed, nothing is queued. Each row run is sent as its own write at once:
    // bytes 1 and 2 together, byte 30 alone.
    rig.link.open = false;
    EXPECT_EQ(rig.grid.apply(Change({{1, 5}, {2, 6}, {30, 7}})), 2);
    ASSERT_EQ(rig.link.sent.size(), 2u);
    EXPECT_EQ(rig.link.sent[0], (Bytes{0x96, 10, 0, 1, 2, 5, 6}));
    EXPECT_EQ(rig.link.writes[1], (TuneWrite{TuneWrite::Target::ImageBytes, 30, 1}));
    EXPECT_EQ(rig.writes.unconfirmedCount(), 0);

    // Set to NoReply, the fake leaves the byte just written marked unconfirmed.
    rig.link.outcome = WriteOutcome::NoReply;
    rig.grid.apply(Change({{50, 1}}));
    EXPECT_TRUE(rig.writes.imageByteUnconfirmed(50));

    // Left for the polling loop, then the port closes before the second row went: it is marked.
    rig.link.open = true;
    // Bytes 100 and 101 are in row 5 (85 to 101), and byte 120 is in row 7 (119 to 135). The first
    // row is taken off the queue while the second still waits.
    rig.grid.apply(Change({{100, 1}, {101, 1}, {120, 1}}));
    (void)rig.link.drainQueue();
    rig.link.open = false;
    // The frame after the port closed cannot send row 7, so its byte is marked and the waiting
    // list is emptied.
    rig.grid.frameShown();
    EXPECT_TRUE(rig.writes.imageByteUnconfirmed(120));
    EXPECT_EQ(rig.grid.rowWritesWaiting(), 0);
}

} // namespace
} // namespace th
