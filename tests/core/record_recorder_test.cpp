/*
 * Drives the Recorder through the same hand-off a serial link makes. Each simulated frame moves
 * the ring position on, is stamped with its frame number and goes to StoreFrame. StoreFrame keeps
 * the frame in the ring and, while recording, also appends it to the store. The tests check how
 * Monitor, Record and Review move between modes and status states, and how the ring is copied
 * oldest-first into the store. They also cover the 99,998-record limit that ends a recording, the
 * auto-record and space holds counted down by HoldStep, and the exact status text.
 */
#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "record_test_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace th {
namespace {

using recordtest::MarkedFrame;

// The ring as the link leaves it after `frames` frames: slot s marked s mod 256 and, in
// bytes 1-2, the number of the frame it holds.
struct LiveRing {
    // Slot of the newest frame. Receive does not move it for the very first frame, so frame k
    // lands in slot k mod kRingSlots.
    int ringIndex = 0;
    int ringFill = 0;
    int frames = 0;
};

class RecorderTest : public ::testing::Test {
protected:
    // The link's part of a frame: advance RingIndex; then the hand-off's store step.
    bool Receive()
    {
        if (live.frames > 0)
            live.ringIndex = (live.ringIndex + 1) % kRingSlots;
        // Stops growing at kRingSlots; the copy reads that as a full ring. Because frame 417 lands
        // in slot 17, a full ring here is 400 slots.
        live.ringFill = std::min(live.ringFill + 1, kRingSlots);
        auto frame = MarkedFrame(static_cast<std::uint8_t>(live.ringIndex));
        // The frame number goes big-endian into bytes 1-2, while MarkedFrame's slot mark stays
        // readable in byte 3. FrameNumber reads the number back from a stored record.
        frame[1] = static_cast<std::uint8_t>(live.frames >> 8);
        frame[2] = static_cast<std::uint8_t>(live.frames & 0xFF);
        ++live.frames;
        // A true return means this append just filled the store, so every caller except the limit
        // test expects false.
        return recorder.StoreFrame(frame.data(), 180, live.ringIndex);
    }
    void ReceiveFrames(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_FALSE(Receive());
    }
    void StartMonitoring()
    {
        int fill = live.ringFill;
        ASSERT_EQ(recorder.Monitor(false, fill), MonitorOutcome::Started);
        // Monitor zeroes the fill it is given, so the simulated ring starts empty as well and
        // frame numbering restarts at 0.
        live = {};
    }
    [[nodiscard]] int FrameNumber(std::uint32_t record) const
    {
        return store->Record(record)[1] << 8 | store->Record(record)[2];
    }

    // Kept on the heap because the store is one 12,800,000-byte block. Both store and ring are
    // declared before recorder, which holds references to them, so they already exist when
    // recorder is built.
    std::unique_ptr<FrameStore> store = std::make_unique<FrameStore>();
    FrameRing ring;
    Recorder recorder{*store, ring};
    LiveRing live;
};

TEST_F(RecorderTest, RecordWithAFullRingStartsFromTheSlotAfterTheNewest)
{
    StartMonitoring();
    // 417 mod 400 = 17, so the ring now holds frames 18 through 417.
    ReceiveFrames(418); // frame 417 lands in slot 17
    ASSERT_EQ(live.ringIndex, 17);
    recorder.Record(live.ringIndex, live.ringFill, 12.5f);
    EXPECT_EQ(recorder.Mode(), OperatingMode::Recording);
    EXPECT_EQ(recorder.Status(), StatusState::Recording);
    EXPECT_FLOAT_EQ(recorder.TimeOrigin(), 12.5f);
    // A full ring becomes 400 records, oldest first: slot 18 (frame 18) through slot 17 (frame
    // 417).
    ASSERT_EQ(store->RecordCount(), 400u);
    EXPECT_EQ(store->Record(0)[3], 18); // slot 18
    EXPECT_EQ(store->Record(399)[3], 17); // slot 17
    EXPECT_EQ(FrameNumber(0), 18);
    EXPECT_EQ(FrameNumber(399), 417);
    // Once recording, each new frame is appended after the copied ring, so frame 418 becomes
    // record 400.
    ASSERT_FALSE(Receive());
    EXPECT_EQ(store->RecordCount(), 401u);
    EXPECT_EQ(FrameNumber(400), 418);
}

struct PartialRingCase {
    int frames;
    std::uint32_t countAfterRecord;
};

class PartialRingTest : public RecorderTest,
                        public ::testing::WithParamInterface<PartialRingCase> { };

TEST_P(PartialRingTest, RecordCopiesTheFilledSlotsThenAppends)
{
    // The stale 1234 must not survive Record. Every case ends with only the ring's frames, even
    // with 3 or 0 frames, where CopyRingToStore on its own keeps an earlier count.
    store->SetRecordCount(1234); // a previous log
    StartMonitoring();
    ReceiveFrames(GetParam().frames);
    recorder.Record(live.ringIndex, live.ringFill, 0.0f);
    const std::uint32_t n = GetParam().countAfterRecord;
    ASSERT_EQ(store->RecordCount(), n);
    ASSERT_FALSE(Receive());
    EXPECT_EQ(store->RecordCount(), n + 1);
    // Frames are numbered from 0, so the first appended frame's number equals the number of frames
    // received before Record.
    EXPECT_EQ(FrameNumber(n), GetParam().frames);
}

// A ring of 4 or more frames is copied whole; 3 or fewer leave an empty log.
INSTANTIATE_TEST_SUITE_P(Fill, PartialRingTest,
    ::testing::Values(PartialRingCase{250, 250}, PartialRingCase{4, 4}, PartialRingCase{3, 0},
        PartialRingCase{0, 0}));

TEST_F(RecorderTest, FramesOutsideRecordingOnlyReachTheRing)
{
    StartMonitoring();
    ReceiveFrames(5);
    EXPECT_EQ(store->RecordCount(), 0u);
    EXPECT_EQ(ring.Slot(4)[3], 4);
}

TEST_F(RecorderTest, The99998thRecordEndsTheRecording)
{
    StartMonitoring();
    // Recording from an empty ring leaves the count at 0. The limit is then reached by jumping the
    // count to 99,996.
    recorder.Record(live.ringIndex, live.ringFill, 0.0f);
    store->SetRecordCount(99'996);
    // This append gives 99,997 records, which is not yet full; the next one reaches 99,998 and
    // reports it.
    EXPECT_FALSE(Receive());
    ASSERT_TRUE(Receive()); // the caller runs Review now
    const ReviewOutcome outcome = recorder.Review(live.ringIndex, live.ringFill, false);
    EXPECT_EQ(store->RecordCount(), 99'998u);
    EXPECT_EQ(recorder.Mode(), OperatingMode::Review);
    EXPECT_EQ(recorder.Status(), StatusState::Recorded);
    EXPECT_TRUE(outcome.showScrollBar);
    // 99,998 minus the 400-record review window.
    EXPECT_EQ(outcome.scrollMaximum, 99'598);
    EXPECT_FALSE(Receive()); // review: the ring only
    EXPECT_EQ(store->RecordCount(), 99'998u);
}

struct ReviewCase {
    StatusState before;
    std::uint32_t records;
    bool autosaveSetting;
    StatusState after;
    bool autosave;
    bool scrollBar;
    int scrollMaximum;
    bool redraw;
};

class ReviewTest : public RecorderTest, public ::testing::WithParamInterface<ReviewCase> { };

TEST_P(ReviewTest, StatusStateDecidesWhatFollows)
{
    const ReviewCase& c = GetParam();
    store->SetRecordCount(c.records);
    recorder.SetStatus(c.before);
    const ReviewOutcome outcome = recorder.Review(0, 0, c.autosaveSetting);
    EXPECT_EQ(recorder.Mode(), OperatingMode::Review);
    EXPECT_EQ(recorder.Status(), c.after);
    EXPECT_EQ(outcome.autosave, c.autosave);
    EXPECT_EQ(outcome.showScrollBar, c.scrollBar);
    EXPECT_EQ(outcome.scrollMaximum, c.scrollMaximum);
    EXPECT_EQ(outcome.redraw, c.redraw);
}

using S = StatusState;
// Only a Recording status asks for autosave, and only when the setting is on. The scroll bar
// appears from 400 records with maximum count - 400 (1000 gives 600, 400 gives 0, 399 shows none).
// Monitoring copies the ring, empty here so the 5000 records stay, and becomes Recorded. None and
// File change nothing and skip the redraw.
INSTANTIATE_TEST_SUITE_P(States, ReviewTest,
    ::testing::Values(ReviewCase{S::Recording, 1000, true, S::Recorded, true, true, 600, true},
        ReviewCase{S::Recording, 250, false, S::Recorded, false, false, 0, true},
        ReviewCase{S::Recording, 400, false, S::Recorded, false, true, 0, true},
        ReviewCase{S::Recording, 399, false, S::Recorded, false, false, 0, true},
        ReviewCase{S::Recorded, 5000, true, S::Recorded, false, true, 4600, true},
        ReviewCase{S::Monitoring, 5000, true, S::Recorded, false, true, 4600, true},
        ReviewCase{S::None, 5000, true, S::None, false, false, 0, false},
        ReviewCase{S::File, 5000, true, S::File, false, false, 0, false}));

TEST_F(RecorderTest, ReviewFromMonitoringMakesTheRingTheLog)
{
    StartMonitoring();
    ReceiveFrames(420);
    // With 420 frames the ring holds frames 20 to 419, which become the 400-record log. That is
    // exactly one window, so the scroll maximum is 0.
    const ReviewOutcome outcome = recorder.Review(live.ringIndex, live.ringFill, false);
    EXPECT_EQ(recorder.Status(), StatusState::Recorded);
    ASSERT_EQ(store->RecordCount(), 400u);
    EXPECT_EQ(FrameNumber(0), 20);
    EXPECT_EQ(FrameNumber(399), 419);
    EXPECT_TRUE(outcome.showScrollBar);
    EXPECT_EQ(outcome.scrollMaximum, 0);
}

TEST_F(RecorderTest, MonitorCommandOutcomes)
{
    int fill = 300;
    // A lost port refuses the command and leaves the mode, the status and the fill untouched.
    EXPECT_EQ(recorder.Monitor(true, fill), MonitorOutcome::PortGone);
    EXPECT_EQ(recorder.Mode(), OperatingMode::Idle);
    EXPECT_EQ(recorder.Status(), StatusState::None);
    EXPECT_EQ(fill, 300);

    EXPECT_EQ(recorder.Monitor(false, fill), MonitorOutcome::Started);
    EXPECT_EQ(recorder.Mode(), OperatingMode::Monitoring);
    EXPECT_EQ(recorder.Status(), StatusState::Monitoring);
    EXPECT_EQ(fill, 0);

    fill = 12;
    // A second Monitor while already monitoring leaves the fill as it is.
    EXPECT_EQ(recorder.Monitor(false, fill), MonitorOutcome::AlreadyMonitoring);
    EXPECT_EQ(fill, 12);

    recorder.Record(0, 0, 0.0f);
    // Leaving a recording goes back to monitoring but keeps the log as Recorded and does not reset
    // the fill.
    EXPECT_EQ(recorder.Monitor(false, fill), MonitorOutcome::LeftRecording);
    EXPECT_EQ(recorder.Mode(), OperatingMode::Monitoring);
    EXPECT_EQ(recorder.Status(), StatusState::Recorded);
    EXPECT_EQ(fill, 12);
}

TEST_F(RecorderTest, ATriggerWhileRecordedAndNotSavedStartsNothing)
{
    StartMonitoring();
    ASSERT_TRUE(recorder.AutoRecordStep(true));
    recorder.Record(0, 0, 0.0f);
    int fill = 0;
    ASSERT_EQ(recorder.Monitor(false, fill), MonitorOutcome::LeftRecording);
    // Twenty steps run out the 10-step hold, so the refusal below comes from the Recorded status
    // alone.
    for (int i = 0; i < 20; ++i)
        recorder.HoldStep();
    EXPECT_FALSE(recorder.AutoRecordStep(true));
    recorder.SetStatus(StatusState::File); // saved: triggers may record again
    EXPECT_TRUE(recorder.AutoRecordStep(true));
}

TEST_F(RecorderTest, AutoRecordWaitsForTheHoldAndMonitoring)
{
    EXPECT_FALSE(recorder.AutoRecordStep(true)); // idle
    StartMonitoring();
    EXPECT_FALSE(recorder.AutoRecordStep(false));
    ASSERT_TRUE(recorder.AutoRecordStep(true));
    // A trigger that starts recording arms a 10-step hold.
    EXPECT_EQ(recorder.AutoRecordHold(), 10);
    for (int i = 0; i < 9; ++i) {
        recorder.HoldStep();
        EXPECT_FALSE(recorder.AutoRecordStep(true));
    }
    // The tenth step brings the hold to 0, and triggers count again.
    recorder.HoldStep();
    EXPECT_EQ(recorder.AutoRecordHold(), 0);
    EXPECT_TRUE(recorder.AutoRecordStep(true));
}

TEST_F(RecorderTest, SpaceTwiceWithinTheHoldActsOnce)
{
    // The first press claims the hold. A press one step later is refused, and after ten steps in
    // all it is claimed again.
    EXPECT_TRUE(recorder.ClaimSpaceHold());
    recorder.HoldStep();
    EXPECT_FALSE(recorder.ClaimSpaceHold());
    for (int i = 0; i < 9; ++i)
        recorder.HoldStep();
    EXPECT_TRUE(recorder.ClaimSpaceHold());
}

struct StatusTextCase {
    StatusState state;
    const char* text;
};

class StatusTextTest : public RecorderTest,
                       public ::testing::WithParamInterface<StatusTextCase> { };

TEST_P(StatusTextTest, ExactSpacing)
{
    // The 250 appears in the frame counts. Label and count take up 16 characters in both, and of
    // these cases only File shows the name.
    store->SetRecordCount(250);
    recorder.SetStatus(GetParam().state);
    EXPECT_EQ(recorder.StatusText("QuickSave7.dat"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(States, StatusTextTest,
    ::testing::Values(StatusTextCase{S::Monitoring, "    Monitoring    "},
        StatusTextCase{S::Recording, "Recording:   250 Frames"},
        StatusTextCase{S::Recorded, "Recorded:    250 Frames"},
        StatusTextCase{S::File, " File:    QuickSave7.dat"},
        StatusTextCase{S::None, "No Log File Loaded"}));

} // namespace
} // namespace th
