// Cost of decoding one frame and filling the data page, and how many heap allocations that
// takes per frame (the goal is none).
#include "alloc_counter.h"

#include "frame/analog_setup.h"
#include "frame/data_page.h"
#include "frame/frame_decoder.h"
#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace th {
namespace {

using Frame = std::array<std::uint8_t, kFrameLengthG>;

// Builds 256 frames of random bytes from a fixed seed, so every run and both arguments decode the
// same data, and passes each frame through PrepareFrame for the given MAF range.
std::vector<Frame> RandomFrames(int mafRange)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Frame> frames(256);
    for (Frame& frame : frames) {
        for (std::uint8_t& b : frame) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        PrepareFrame(frame.data(), kFrameLengthG, mafRange);
    }
    return frames;
}

// state.range(0): 0 plain settings; 1 every optional field, custom inputs, WOT spark, MAF
// range 3 and the review elapsed time.
void BM_DecodeAndDataPage(benchmark::State& state)
{
    const bool everything = state.range(0) != 0;
    Settings settings;
    if (everything) {
        settings.debug = {true, 1, true, true};
        settings.analog.mafRangeIndex = 3;
        settings.analog.wotSpark = true;
        settings.analog.sensorType = {7, 5, 1, 8, 8};
        settings.ratioHighGear = 30.0f;
    }
    ChannelCatalogue catalogue;
    ApplyAnalogSetup(catalogue, settings);
    FrameDecoder decoder(settings, catalogue);
    DataPage page;
    // Passing the settings' own MAF range keeps the prepared frames in step with the settings the
    // decoder was built from; the frames are made before the allocation baseline is read, so their
    // vectors are not counted.
    const std::vector<Frame> frames = RandomFrames(settings.analog.mafRangeIndex);
    const OperatingMode mode = everything ? OperatingMode::Review : OperatingMode::Monitoring;
    std::size_t next = 0;
    const std::size_t before = bench::Allocations();
    for (auto _ : state) {
        // The index wraps over the 256 frames: iteration 300 takes frame 44.
        const Frame& frame = frames[next++ % frames.size()];
        decoder.DecodeFrame(frame.data(), mode, 1.5f);
        // RulesFromSettings runs inside the timed loop, so whatever it costs or allocates is
        // counted per frame.
        page.Update(decoder.Decoded(), catalogue, RulesFromSettings(settings));
        benchmark::DoNotOptimize(page.Field(DataField::Rpm).length);
    }
    const auto allocations = static_cast<double>(bench::Allocations() - before);
    // Total allocations over iterations: 512 allocations in 256 iterations reports 2.
    state.counters["allocs_per_frame"] = allocations / static_cast<double>(state.iterations());
    // kIsRate divides the iteration count by the elapsed time, giving frames per second.
    state.counters["frames"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndDataPage)->Arg(0)->Arg(1);

} // namespace
} // namespace th
