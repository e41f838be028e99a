// Cost of the recording and chart steps of one frame, of a live redraw of the four charts and
// of a channel change, with the heap allocations each makes (the goal for the frame path and
// the redraw is none).
#include "alloc_counter.h"

#include "frame/channel_catalogue.h"
#include "frame/converter.h"
#include "record/chart_model.h"
#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>

namespace th {
namespace {

using FrameBytes = std::array<std::uint8_t, 180>;

// Shared setup: 256 seeded random frames, the four charts on channels 5, 12, 19 and 3, the
// recorder put into monitoring, every ring slot filled through Receive and one idle update, so
// each benchmark starts on full charts.
struct RecordRig {
    RecordRig()
    {
        std::mt19937 random(99);
        std::uniform_int_distribution<int> byte(0, 255);
        for (FrameBytes& frame : frames) {
            for (std::uint8_t& b : frame)
                b = static_cast<std::uint8_t>(byte(random));
            frame[0] = 0;
        }
        charts.Channels().SetChannels({5, 12, 19, 3});
        int fill = 0;
        (void)recorder.Monitor(false, fill);
        // After kRingSlots calls ringFill has reached kRingSlots.
        for (int s = 0; s < kRingSlots; ++s)
            Receive(s);
        charts.IdleUpdate(recorder.Mode(), ringIndex, ringFill, frames[0].data());
    }

    // One frame down the hand-off: store, read-outs, history, pacing.
    void Receive(int k)
    {
        // The ring index wraps and the fill saturates: with k equal to kRingSlots + 2 the index is
        // 2 and the fill stays kRingSlots.
        ringIndex = k % kRingSlots;
        ringFill = std::min(ringFill + 1, kRingSlots);
        const std::uint8_t* frame = frames[static_cast<std::size_t>(k) % frames.size()].data();
        // Whenever StoreFrame returns true, the store's record count is set back to zero before
        // the frame goes on to the charts.
        if (recorder.StoreFrame(frame, 180, ringIndex))
            store->SetRecordCount(0);
        charts.ReadOuts(frame);
        charts.StoreHistory(ringIndex);
        charts.Pace(1);
    }

    Settings settings;
    ChannelCatalogue catalogue;
    Converter converter{settings};
    FrameRing ring;
    // The store is declared before the recorder and the chart model, which are built from *store,
    // so it exists when they are constructed.
    std::unique_ptr<FrameStore> store = std::make_unique<FrameStore>();
    Recorder recorder{*store, ring};
    ChartModel charts{{catalogue, converter, ring, *store}};
    std::array<FrameBytes, 256> frames{};
    int ringIndex = 0;
    int ringFill = 0;
};

void BM_StoreFrameAndHistory(benchmark::State& state)
{
    RecordRig rig;
    // Record is called once before timing, so the timed frames go through the recorder after that
    // call rather than in plain monitoring.
    rig.recorder.Record(rig.ringIndex, rig.ringFill, 0.0f);
    int k = 0;
    const std::size_t before = bench::Allocations();
    for (auto _ : state)
        rig.Receive(k++);
    // kAvgIterations divides the total by the iteration count: 1000 allocations over 500 frames
    // reports 2.
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreFrameAndHistory);

void BM_LiveRedrawFourFullCharts(benchmark::State& state)
{
    RecordRig rig;
    int slot = 0;
    const std::size_t before = bench::Allocations();
    for (auto _ : state) {
        rig.charts.Pace(0); // due now
        // Alternating between slots 0 and 1 hands each redraw a different ring index, with the
        // fill at kRingSlots.
        slot = slot == 0 ? 1 : 0; // and a frame "arrived"
        rig.charts.IdleUpdate(rig.recorder.Mode(), slot, kRingSlots, rig.frames[0].data());
    }
    state.counters["allocs/redraw"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LiveRedrawFourFullCharts);

void BM_ChannelChangeRebuild(benchmark::State& state)
{
    RecordRig rig;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        rig.charts.Channels().Choose(1);
        // Alternating 19 and 12 means no click picks the same channel as the click before; no
        // allocation baseline is taken for this benchmark.
        rig.charts.ChartMenuClick(flip ? 19 : 12);
        rig.charts.IdleUpdate(
            rig.recorder.Mode(), rig.ringIndex, rig.ringFill, rig.frames[0].data());
    }
}
BENCHMARK(BM_ChannelChangeRebuild);

void BM_ReviewRedrawFourCharts(benchmark::State& state)
{
    RecordRig rig;
    for (auto _ : state)
        rig.charts.ReviewRedrawAll();
}
BENCHMARK(BM_ReviewRedrawFourCharts);

} // namespace
} // namespace th
