// Shows that the per-frame path of recording and charts touches no heap: the store step,
// the read-outs, the history, the pacing, a live redraw and the per-tick texts.
#include "alloc_counter.h"
#include "core/record_test_fakes.h"

#include "frame/channel_catalogue.h"
#include "frame/converter.h"
#include "record/chart_model.h"
#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "record/recording_triggers.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace th {
namespace {

using recordtest::RecordingChartView;

TEST(RecordAllocation, FramePathAndLiveRedrawAllocateNothing)
{
    Settings settings;
    settings.triggers.tpsEnabled = true;
    ChannelCatalogue catalogue;
    Converter converter(settings);
    FrameRing ring;
    auto store = std::make_unique<FrameStore>();
    Recorder recorder(*store, ring);
    RecordingTriggers triggers;
    ChartModel charts({catalogue, converter, ring, *store});
    std::array<RecordingChartView, kChartCount> views;
    for (RecordingChartView& view : views)
        view.line.reserve(kRingSlots); // the fake's own copy must not count
    charts.AttachViews({&views[0], &views[1], &views[2], &views[3]}, {});
    charts.Channels().SetChannels({5, 7, 19, 21});
    int fill = 0;
    ASSERT_EQ(recorder.Monitor(false, fill), MonitorOutcome::Started);
    recorder.Record(0, 0, 0.0f);
    std::array<std::uint8_t, 180> frame{};
    std::string_view shown;
    // The start-up channel change is not part of the frame path (and the fake keeps captions).
    charts.IdleUpdate(recorder.Mode(), 0, 0, frame.data());

    const std::size_t before = bench::Allocations();
    int ringIndex = 0;
    for (int k = 0; k < 1000; ++k) {
        ringIndex = k % kRingSlots;
        fill = std::min(fill + 1, kRingSlots);
        frame[38] = static_cast<std::uint8_t>(k);
        (void)triggers.TriggerTest(settings.triggers, 1.0f, 0.0f, 0);
        shown = triggers.Label8Text();
        (void)recorder.StoreFrame(frame.data(), 180, ringIndex);
        charts.ReadOuts(frame.data());
        charts.StoreHistory(ringIndex);
        charts.Pace(0);
        charts.IdleUpdate(recorder.Mode(), ringIndex, fill, frame.data());
        shown = recorder.StatusText("QuickSave1.dat");
    }
    const std::size_t made = bench::Allocations() - before;

    EXPECT_EQ(made, 0u);
    EXPECT_EQ(shown, "Recording:   1000 Frames");
    EXPECT_EQ(views[1].line.size(), 400u); // the redraws did run
}

} // namespace
} // namespace th
