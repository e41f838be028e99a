// Cost of decoding one frame and filling the data page, and how many heap allocations that
// takes per frame (the goal is none). Global operator new is replaced here to count them; it
// is the only replacement in the benchmark binary.
#include "frame/analog_setup.h"
#include "frame/data_page.h"
#include "frame/frame_decoder.h"
#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {
std::atomic<std::size_t> gAllocations { 0 };
} // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace th {
namespace {

using Frame = std::array<std::uint8_t, kFrameLengthG>;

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
        settings.debug = { true, 1, true, true };
        settings.analog.mafRangeIndex = 3;
        settings.analog.wotSpark = true;
        settings.analog.sensorType = { 7, 5, 1, 8, 8 };
        settings.ratioHighGear = 30.0f;
    }
    ChannelCatalogue catalogue;
    ApplyAnalogSetup(catalogue, settings);
    FrameDecoder decoder(settings, catalogue);
    DataPage page;
    const std::vector<Frame> frames = RandomFrames(settings.analog.mafRangeIndex);
    const OperatingMode mode = everything ? OperatingMode::Review : OperatingMode::Monitoring;
    std::size_t next = 0;
    const std::size_t before = gAllocations.load();
    for (auto _ : state) {
        const Frame& frame = frames[next++ % frames.size()];
        decoder.DecodeFrame(frame.data(), mode, 1.5f);
        page.Update(decoder.Decoded(), catalogue, RulesFromSettings(settings));
        benchmark::DoNotOptimize(page.Field(DataField::Rpm).length);
    }
    const auto allocations = static_cast<double>(gAllocations.load() - before);
    state.counters["allocs_per_frame"] = allocations / static_cast<double>(state.iterations());
    state.counters["frames"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndDataPage)->Arg(0)->Arg(1);

} // namespace
} // namespace th
