/*
 * Tests ChartModel's four live and review charts, their cursors, scrolling and channel menus, plus
 * the channel catalogue's availability rules. ChartTest wires the model to recording chart views
 * and readouts and feeds it numbered frames in the order the session uses: ring slot, readouts,
 * history, pacing, then idle redraw. Because frame k reads k mod 256 on LV8 and its complement on
 * the integrator, each test can compare a drawn line against Expected without converting anything.
 * Review tests instead fill the FrameStore with the same numbered records and drive the model
 * through scroll, mouse and key calls, checking the returned frame numbers and the views.
 */
#include "frame/channel_catalogue.h"
#include "frame/converter.h"
#include "record/chart_model.h"
#include "record_test_fakes.h"
#include "settings/settings.h"
#include "settings/settings_apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace th {
namespace {

using recordtest::kIntegratorByte;
using recordtest::kIntegratorChannel;
using recordtest::kLv8Byte;
using recordtest::kLv8Channel;
using recordtest::RecordingChartView;
using recordtest::RecordingReadout;

// Index of "Spark Advance" in the catalogue, matching its position in the caption list below.
constexpr int kSparkAdvance = 19;

// Frame k reads k mod 256 on the LV8 channel and 255 - (k mod 256) on the integrator.
std::array<std::uint8_t, 180> FrameNumbered(int k)
{
    std::array<std::uint8_t, 180> frame{};
    frame[kLv8Byte] = static_cast<std::uint8_t>(k % 256);
    frame[kIntegratorByte] = static_cast<std::uint8_t>(255 - k % 256);
    return frame;
}

class ChartTest : public ::testing::Test {
protected:
    ChartTest()
    {
        // All four charts start on the LV8 channel, so any chart's line can be checked with
        // Expected(..., false).
        model.AttachViews({&views[0], &views[1], &views[2], &views[3]},
            {&readouts[0], &readouts[1], &readouts[2], &readouts[3]});
        model.Channels().SetChannels({kLv8Channel, kLv8Channel, kLv8Channel, kLv8Channel});
    }

    // One frame down the hand-off as the session runs it, then an idle period.
    void Feed(int graphSkip = 0)
    {
        // The first frame stays in slot 0; each later frame moves to the next slot, wrapping at
        // kRingSlots.
        if (frames > 0)
            ringIndex = (ringIndex + 1) % kRingSlots;
        // ringFill stops at kRingSlots once the ring is full.
        ringFill = std::min(ringFill + 1, kRingSlots);
        display = FrameNumbered(frames++);
        ring.Put(ringIndex, display.data(), 180);
        model.ReadOuts(display.data());
        model.StoreHistory(ringIndex);
        model.Pace(graphSkip);
        model.IdleUpdate(mode, ringIndex, ringFill, display.data());
    }
    void FeedFrames(int n, int graphSkip = 0)
    {
        for (int i = 0; i < n; ++i)
            Feed(graphSkip);
    }
    // A log of `count` records, record i numbered i.
    void LoadLog(std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto frame = FrameNumbered(static_cast<int>(i));
            // Copies only kRecordSize bytes of each numbered frame into the store.
            std::copy_n(frame.begin(), kRecordSize, store->Record(i).begin());
        }
        store->SetRecordCount(count);
        mode = OperatingMode::Review;
        // The scroll bar's range ends at count minus the review window.
        model.ShowScrollBar(static_cast<int>(count) - kReviewWindow);
    }
    // Values a chart line should hold for n frames starting at firstFrame, on LV8 or on the
    // integrator.
    [[nodiscard]] static std::vector<float> Expected(int firstFrame, int n, bool integrator)
    {
        std::vector<float> values;
        for (int k = firstFrame; k < firstFrame + n; ++k)
            values.push_back(static_cast<float>(integrator ? 255 - k % 256 : k % 256));
        return values;
    }

    Settings settings;
    ChannelCatalogue catalogue;
    Converter converter{settings};
    FrameRing ring;
    std::unique_ptr<FrameStore> store = std::make_unique<FrameStore>();
    ChartModel model{{catalogue, converter, ring, *store}};
    std::array<RecordingChartView, kChartCount> views;
    std::array<RecordingReadout, kChartCount> readouts;
    OperatingMode mode = OperatingMode::Monitoring;
    std::array<std::uint8_t, 180> display{};
    int ringIndex = 0;
    int ringFill = 0;
    int frames = 0;
};

struct SkipCase {
    int graphSkip;
    std::vector<std::size_t> lineLengths;
};

class GraphSkipTest : public ChartTest, public ::testing::WithParamInterface<SkipCase> { };

// Two frames first, so the first redraw in the loop already has 3 points.
TEST_P(GraphSkipTest, RedrawsOncePerSkipPlusOneFrames)
{
    FeedFrames(2, GetParam().graphSkip);
    std::vector<std::size_t> lengths;
    for (int i = 0; i < 12; ++i) {
        const int before = views[0].lines;
        Feed(GetParam().graphSkip);
        if (views[0].lines != before)
            lengths.push_back(views[0].line.size());
    }
    EXPECT_EQ(lengths, GetParam().lineLengths);
}

INSTANTIATE_TEST_SUITE_P(Skips, GraphSkipTest,
    ::testing::Values(
        SkipCase{0, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}, SkipCase{3, {5, 9, 13}}));

TEST_F(ChartTest, FullRingLineRunsFromTheSlotAfterTheNewest)
{
    // Frame 410 is the newest and sits in slot 10, so the oldest frame kept is 11, in slot 11, and
    // the line covers frames 11 to 410.
    FeedFrames(411);
    ASSERT_EQ(ringIndex, 10);
    for (const RecordingChartView& view : views) {
        EXPECT_EQ(view.lineX0, 0.0);
        EXPECT_EQ(view.line, Expected(11, 400, false));
    }
    EXPECT_EQ(views[0].line.front(), 11.0f); // slot 11's frame
    EXPECT_EQ(views[0].line.back(), static_cast<float>(410 % 256)); // slot 10's frame
}

TEST_F(ChartTest, FiveFramesDrawFivePoints)
{
    FeedFrames(5);
    EXPECT_EQ(views[2].line, Expected(0, 5, false));
    EXPECT_EQ(views[2].lineX0, 0.0);
}

TEST_F(ChartTest, LiveRedrawConvertsNothing)
{
    FeedFrames(20);
    // Scribble over the ring: a redraw that converted frames would show it.
    for (int s = 0; s < kRingSlots; ++s)
        ring.Slot(s)[kLv8Byte] = 0xEE;
    model.Pace(0);
    ++ringIndex; // as if a frame had arrived without reaching the ring
    model.IdleUpdate(mode, ringIndex, ringFill, display.data());
    EXPECT_EQ(std::count(views[0].line.begin(), views[0].line.end(), float{0xEE}), 0);
}

TEST_F(ChartTest, ChannelChangeWhileMonitoringRebuildsFromTheRing)
{
    FeedFrames(411);
    model.Channels().Choose(1);
    model.ChartMenuClick(kIntegratorChannel);
    model.IdleUpdate(mode, ringIndex, ringFill, display.data());
    EXPECT_EQ(views[1].caption, "Closed Loop Integrator");
    EXPECT_EQ(readouts[1].label, "Int");
    // The readout shows the newest frame, 410, on the integrator: 255 - 154 = 101.
    EXPECT_EQ(readouts[1].value, static_cast<float>(255 - 410 % 256));
    Feed();
    // After one more frame the rebuilt line runs from frame 12 to 411.
    EXPECT_EQ(views[1].line, Expected(12, 400, true));
    EXPECT_EQ(views[0].line, Expected(12, 400, false));
}

TEST_F(ChartTest, ChannelChangeWithAnEmptyRingDrawsNothing)
{
    model.Channels().Choose(0);
    model.ChartMenuClick(kIntegratorChannel);
    model.IdleUpdate(mode, 0, 0, display.data());
    EXPECT_EQ(views[0].lines, 0);
}

TEST_F(ChartTest, ChannelChangeInReviewRedrawsThatChartFromTheStore)
{
    LoadLog(2000);
    model.Scroll1Change(1000, mode);
    // The first idle pass applies the start-up channels to every chart; only then can a later pass
    // show that only chart 2 was redrawn.
    model.IdleUpdate(mode, 0, 0, display.data()); // the start-up channels are applied
    model.Channels().Choose(2);
    model.ChartMenuClick(kIntegratorChannel);
    const int otherLines = views[0].lines;
    model.IdleUpdate(mode, 0, 0, display.data());
    EXPECT_EQ(views[2].line, Expected(1000, 400, true));
    EXPECT_EQ(views[2].lineX0, 1000.0);
    EXPECT_EQ(views[0].lines, otherLines);
}

TEST_F(ChartTest, ReviewClickPutsAllCursorsThereAndPicksTheFrame)
{
    LoadLog(5000);
    model.Scroll1Change(1000, mode);
    for (const RecordingChartView& view : views) {
        EXPECT_EQ(view.xLo, 1000.0);
        EXPECT_EQ(view.xHi, 1400.0);
        EXPECT_EQ(view.line, Expected(1000, 400, false));
    }
    // No position text until a click shows the cursor.
    EXPECT_FALSE(model.ReviewPositionText(mode, 5000).has_value()); // cursor not shown yet
    // The frame is the click's x truncated, 1100.7 to 1100, while every chart's cursor keeps the
    // exact x.
    EXPECT_EQ(model.MouseLeft(2, 1100.7, mode), 1100u);
    for (const RecordingChartView& view : views) {
        EXPECT_EQ(view.cursorX, 1100.7);
        EXPECT_TRUE(view.cursorVisible);
        EXPECT_TRUE(view.mouseEnabled);
    }
    EXPECT_EQ(model.Cursor().ReviewIndex(), 1100u);
    EXPECT_EQ(model.ReviewPositionText(mode, 5000), " Review Frame# 1100 of 5000");
}

struct ClickCase {
    double x;
    std::uint32_t frame;
};

class ClickClampTest : public ChartTest, public ::testing::WithParamInterface<ClickCase> { };

TEST_P(ClickClampTest, OutsideThePlotTakesTheNearestEnd)
{
    LoadLog(5000);
    model.Scroll1Change(1000, mode);
    EXPECT_EQ(model.MouseLeft(0, GetParam().x, mode), GetParam().frame);
    EXPECT_EQ(views[3].cursorX, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Ends, ClickClampTest,
    ::testing::Values(ClickCase{950.2, 1000}, ClickCase{-3.0, 1000}, ClickCase{1399.99, 1399},
        ClickCase{1460.5, 1400}, ClickCase{1000.0, 1000}));

TEST_F(ChartTest, CursorAtTheStoreEndNeverPassesTheLastRecord)
{
    LoadLog(100'000);
    model.ScrollEnd(mode, 100'000);
    // The view starts 400 frames before the end: 100,000 - 400 = 99,600.
    ASSERT_EQ(model.ViewPosition(), 99'600);
    // A click past the view end gives 99,999, the last record, not the view end 100,000.
    EXPECT_EQ(model.MouseLeft(0, 100'050.0, mode), 99'999u);
}

TEST_F(ChartTest, MouseOutsideReviewDoesNothing)
{
    FeedFrames(10);
    EXPECT_FALSE(model.MouseLeft(0, 5.0, mode).has_value());
    EXPECT_FALSE(model.CursorDrag(0, 5.0, mode).has_value());
    EXPECT_FALSE(views[0].cursorVisible);
}

TEST_F(ChartTest, DragInCharts2To4NeedsCursorsShownInReview)
{
    LoadLog(1000);
    EXPECT_FALSE(model.CursorDrag(1, 50.0, mode).has_value());
    // Chart 0 answers a drag in review even before cursors are shown; after that the other charts
    // follow too.
    EXPECT_EQ(model.CursorDrag(0, 50.0, mode), 50u);
    EXPECT_EQ(model.CursorDrag(1, 60.5, mode), 60u);
    model.HideCursors();
    EXPECT_FALSE(views[0].cursorVisible);
    EXPECT_TRUE(views[0].mouseEnabled);
    // Only chart 0 keeps mouse input after the cursors are hidden.
    for (int c = 1; c < kChartCount; ++c)
        EXPECT_FALSE(views[static_cast<std::size_t>(c)].mouseEnabled);
    EXPECT_FALSE(model.CursorDrag(3, 70.0, OperatingMode::Monitoring).has_value());
}

TEST_F(ChartTest, KeysMoveTheCursorWithinTheirLimits)
{
    LoadLog(5);
    EXPECT_EQ(model.MouseLeft(0, 0.0, mode), 0u);
    EXPECT_FALSE(model.CursorLeft(mode).has_value()); // already at 0
    EXPECT_EQ(model.CursorRight(mode, 5), 1u);
    EXPECT_EQ(model.CursorRight(mode, 5), 2u);
    EXPECT_EQ(model.CursorRight(mode, 5), 3u);
    // With 5 records the cursor stops at 3, two before the count.
    EXPECT_FALSE(model.CursorRight(mode, 5).has_value()); // 2 before the count
    EXPECT_EQ(views[1].cursorX, 3.0);
    EXPECT_EQ(model.CursorLeft(mode), 2u);
    EXPECT_FALSE(model.CursorLeft(OperatingMode::Monitoring).has_value());
    EXPECT_FALSE(model.CursorRight(mode, 1).has_value()); // fewer than 2 frames
}

TEST_F(ChartTest, CKeyCentresAndZKeyOnlyInsideTheView)
{
    LoadLog(5000);
    model.Scroll1Change(1000, mode);
    // Centring puts the cursor 200 frames into the view: 1000 + 200 = 1200.
    EXPECT_EQ(model.CenterCursor(mode), 1200u);
    EXPECT_EQ(views[2].cursorX, 1200.0);
    EXPECT_TRUE(views[2].cursorVisible);
    EXPECT_EQ(model.TimeZeroFrame(mode), 1200u);
    EXPECT_EQ(model.MouseLeft(0, 1000.0, mode), 1000u);
    EXPECT_FALSE(model.TimeZeroFrame(mode).has_value()); // p itself is not strictly inside
    EXPECT_EQ(model.MouseLeft(0, 1001.0, mode), 1001u);
    EXPECT_EQ(model.TimeZeroFrame(mode), 1001u);
    EXPECT_FALSE(model.TimeZeroFrame(OperatingMode::Idle).has_value());
    EXPECT_FALSE(model.CenterCursor(OperatingMode::Monitoring).has_value());
}

TEST_F(ChartTest, ScrollKeysKeepTheViewInsideTheLog)
{
    LoadLog(5000);
    model.ScrollEnd(mode, 5000);
    EXPECT_EQ(model.ViewPosition(), 4600);
    EXPECT_EQ(views[0].line, Expected(4600, 400, false));
    model.ScrollPageUp(mode);
    // A page is 100 frames: 4600 - 100 = 4500; the two page-downs that follow stop at 4600.
    EXPECT_EQ(model.ViewPosition(), 4500);
    model.ScrollPageDown(mode);
    model.ScrollPageDown(mode);
    EXPECT_EQ(model.ViewPosition(), 4600);
    model.Scroll1Change(50, mode);
    model.ScrollPageUp(mode);
    // From 50 a page up would go below 0, so it stops at 0.
    EXPECT_EQ(model.ViewPosition(), 0);
    model.Scroll1Change(3000, mode);
    model.ScrollHome(mode);
    EXPECT_EQ(model.ViewPosition(), 0);
    EXPECT_EQ(views[0].xLo, 0.0);
}

TEST_F(ChartTest, EndNeedsMoreThan400FramesAndResetHidesTheBar)
{
    LoadLog(400);
    model.Scroll1Change(0, mode);
    model.ScrollEnd(mode, 400);
    // With exactly 400 records the end position stays 0.
    EXPECT_EQ(model.ViewPosition(), 0);
    model.ResetScrollBar();
    EXPECT_FALSE(model.Scroll().Visible());
    // After a reset the bar is hidden and its maximum is 999.
    EXPECT_EQ(model.Scroll().Maximum(), 999);
}

TEST_F(ChartTest, ScrollOutsideReviewMovesTheBarButDrawsNothing)
{
    LoadLog(5000);
    const int lines = views[0].lines;
    model.Scroll1Change(700, OperatingMode::Monitoring);
    EXPECT_EQ(model.ViewPosition(), 700);
    EXPECT_EQ(views[0].lines, lines);
}

TEST_F(ChartTest, SparkAdvanceFromTheMenuOnChart4)
{
    mode = OperatingMode::Review;
    // Menu for chart index 3, the fourth chart; the bool is false here.
    const ChannelMenu menu = model.OpenChannelMenu(3, false);
    const auto item = std::find_if(menu.begin(), menu.end(),
        [](const ChannelMenuItem& i) { return i.caption == "Spark Advance"; });
    ASSERT_NE(item, menu.end());
    // The click records the choice; it appears in the chart and readout only after the idle
    // update.
    model.ChartMenuClick(item->tag);
    model.IdleUpdate(mode, 0, 0, display.data());
    EXPECT_EQ(model.Channels().Channel(3), kSparkAdvance);
    const RecordingChartView& chart = views[3];
    EXPECT_EQ(chart.caption, "Spark Advance");
    EXPECT_EQ(chart.bottom, 0.0);
    EXPECT_EQ(chart.top, 50.0);
    EXPECT_EQ(chart.axisDecimals, 1);
    EXPECT_EQ(chart.grid, 12.5);
    EXPECT_EQ(readouts[3].label, "Adv");
    EXPECT_EQ(readouts[3].decimals, 1);
    EXPECT_EQ(model.Channels().Channel(0), kLv8Channel); // the other charts keep theirs
}

TEST_F(ChartTest, ClearSetsTheLiveRangeAndEmptiesTheLines)
{
    FeedFrames(30);
    model.ClearCharts();
    for (const RecordingChartView& view : views) {
        EXPECT_EQ(view.xLo, 0.0);
        EXPECT_EQ(view.xHi, 400.0);
        EXPECT_TRUE(view.line.empty());
    }
}

TEST(ChannelMenuTest, CaptionsAndTagsAsBuilt)
{
    const ChannelMenu menu = BuiltChannelMenu(false);
    const std::array<std::string_view, kCatalogueSize> captions{"Input4", "Input5", "IAT",
        "A/F Ratio", "TPS", "RPM", "MAF", "LV8", "Coolant", "Injector PW", "Injector DC%",
        "Exhaust Temp", "Manifold Pres.", "Boost Pressure", "Wastegate", "Knock Retard",
        "Battery Volt", "Vehicle Speed", "O2 Sensor Volt", "Spark Advance", "BLM", "Int",
        "AFR Correction"};
    for (std::size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].tag, static_cast<int>(i));
        EXPECT_EQ(menu[i].caption, captions[i]);
        // Every item is shown except index 22, which only the true build shows.
        EXPECT_EQ(menu[i].visible, i != 22);
    }
    EXPECT_TRUE(BuiltChannelMenu(true)[22].visible);
}

TEST(ChannelMenuTest, OpeningTakesTheAnalogShortNames)
{
    ChannelCatalogue catalogue;
    // Short names set in the catalogue replace the built captions for those entries when the menu
    // opens; entry 3 keeps its built caption.
    catalogue.Entry(0).shortName.Assign("EGT In4");
    catalogue.Entry(2).shortName.Assign("Wideband 2");
    const ChannelMenu menu = OpenedChannelMenu(catalogue, true);
    EXPECT_EQ(menu[0].caption, "EGT In4");
    EXPECT_EQ(menu[2].caption, "Wideband 2");
    EXPECT_EQ(menu[3].caption, "A/F Ratio");
}

struct AvailabilityCase {
    int spoolcraft;
    int mafRange;
    bool available;
};

class AvailabilityTest : public ::testing::TestWithParam<AvailabilityCase> { };

TEST_P(AvailabilityTest, CorrectionChannelNeedsTheDebugKeyOrMafRange3)
{
    Settings settings;
    settings.debug.spoolcraft = GetParam().spoolcraft;
    settings.analog.mafRangeIndex = GetParam().mafRange;
    // The correction channel is available when the debug key is set or the MAF range index is 3;
    // range 2 alone is not enough.
    EXPECT_EQ(CorrectionAvailable(settings), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(Keys, AvailabilityTest,
    ::testing::Values(AvailabilityCase{0, 0, false}, AvailabilityCase{0, 2, false},
        AvailabilityCase{1, 0, true}, AvailabilityCase{0, 3, true}));

TEST(ChartChannelsTest, IntIsKeptWithoutCorrectionAndF9WrapsTo0)
{
    ChartChannels channels;
    channels.SetChannels({21, 22, 5, 99});
    // 99 is outside the catalogue, so the chart falls back to 0.
    EXPECT_EQ(channels.Channel(3), 0); // not a catalogue channel
    channels.ApplyAvailability(false);
    // Without the correction channel the count drops to 22, so channel 22 becomes 0 while 21 is
    // kept.
    EXPECT_EQ(channels.Count(), 22);
    EXPECT_EQ(channels.Channel(0), 21);
    EXPECT_EQ(channels.Channel(1), 0);
    channels.Step(0, false);
    // Stepping forward from 21, the last available channel, wraps to 0; stepping back from 0 wraps
    // to 21.
    EXPECT_EQ(channels.Channel(0), 0);
    channels.Step(0, true);
    EXPECT_EQ(channels.Channel(0), 21);
    channels.ApplyAvailability(true);
    channels.Step(0, false);
    // With correction available again, 22 comes after 21 and the next step wraps to 0.
    EXPECT_EQ(channels.Channel(0), 22);
    channels.Step(0, false);
    EXPECT_EQ(channels.Channel(0), 0);
}

} // namespace
} // namespace th
