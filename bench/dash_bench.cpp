// Cost of one gauge update of all eleven faces from a decoded frame, and how many heap
// allocations it makes (the goal is none).
#include "alloc_counter.h"

#include "dash/dashboard.h"
#include "frame/analog_setup.h"
#include "frame/frame_decoder.h"
#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace th {
namespace {

class SilentSound final : public WarningSound {
public:
    void startKnockLoop() override { }
    void stopKnockLoop() override { }
    void playQuickSave() override { }
};

// Decoded frames of random bytes, so that every text has changing lengths and signs.
std::vector<DecodedFrame> RandomDecodedFrames(const Settings& settings)
{
    ChannelCatalogue catalogue;
    ApplyAnalogSetup(catalogue, settings);
    FrameDecoder decoder(settings, catalogue);
    std::mt19937 random(4321);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<DecodedFrame> decoded(256);
    std::array<std::uint8_t, kFrameLengthG> frame{};
    for (DecodedFrame& out : decoded) {
        for (std::uint8_t& b : frame)
            b = static_cast<std::uint8_t>(byte(random));
        PrepareFrame(frame.data(), kFrameLengthG, settings.analog.mafRangeIndex);
        decoder.DecodeFrame(frame.data(), OperatingMode::Recording, 0.0f);
        out = decoder.Decoded();
    }
    return decoded;
}

// state.range(0): 0 plain settings; 1 the correction gauge, the IAT setting and a knock level.
void BM_GaugeUpdate(benchmark::State& state)
{
    Settings settings;
    if (state.range(0) != 0) {
        settings.debug.spoolcraft = 1;
        settings.lv8Gauge = 4;
        settings.o2GaugeSetting = 1;
        settings.knockWarningThreshold = 5.0f;
    }
    SilentSound sound;
    Dashboard dash(settings, sound);
    (void)dash.GaugeSetup();
    const std::vector<DecodedFrame> frames = RandomDecodedFrames(settings);
    std::size_t next = 0;
    const std::size_t before = bench::Allocations();
    for (auto _ : state) {
        dash.GaugeUpdate(frames[next++ % frames.size()], OperatingMode::Recording);
        benchmark::DoNotOptimize(dash.Face(11).text.length);
    }
    const auto allocations = static_cast<double>(bench::Allocations() - before);
    state.counters["allocs_per_update"] = allocations / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GaugeUpdate)->Arg(0)->Arg(1);

} // namespace
} // namespace th
