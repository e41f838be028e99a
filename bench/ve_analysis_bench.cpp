// Cost of the VE analysis over a whole 100000-record log (the store's limit): records of the
// covering drive as the simulated logger sends them, against its default calibration. The goal
// is at most 100 ms.
#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"
#include "sim/covering_drive.h"
#include "sim/default_calibration.h"
#include "sim/frame_composer.h"
#include "sim/ve_engine.h"
#include "tune/ve_analysis.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace th {
namespace {

constexpr std::size_t kRecords = 100000;
constexpr std::uint32_t kFrameMs = 55;

std::vector<std::uint8_t> CoveringLog(const CalibrationImage& image)
{
    const TrueVe truth = builtInTrueVe();
    std::vector<std::uint8_t> records(kRecords * kFrameRecordSize);
    for (std::size_t r = 0; r < kRecords; ++r) {
        const auto ms = static_cast<std::uint32_t>(r) * kFrameMs;
        EngineState state = CoveringDrive::stateAt(ms);
        applyVeEngine(state, image, truth);
        std::vector<std::uint8_t> frame = composeFrame(state, ms, 0, 'G');
        PrepareFrame(frame.data(), static_cast<int>(frame.size()), 0);
        std::copy_n(frame.begin(), kFrameRecordSize, records.begin() + r * kFrameRecordSize);
    }
    return records;
}

void BM_VeAnalysis100kRecords(benchmark::State& state)
{
    const CalibrationImage image = defaultCalibrationImage();
    const std::vector<std::uint8_t> records = CoveringLog(image);
    const Settings settings;
    std::size_t adjusted = 0;
    for (auto _ : state) {
        VeAnalysis analysis(CalImage(image.data(), image.size()));
        analysis.addLog(records, settings);
        const VeProposal proposal = analysis.proposal();
        adjusted = proposal.adjustedCount();
        benchmark::DoNotOptimize(adjusted);
    }
    state.counters["cells_adjusted"] = static_cast<double>(adjusted);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}
BENCHMARK(BM_VeAnalysis100kRecords)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace th
