// A whole log memory download (7936 blocks) through the link's job, ticked every 55 ms as the
// console's fast timer does, from the simulated logger paced at 115200 baud on virtual time.
// Counter "ratio": the download's virtual time over the wire time of its 2,031,616 bytes.
#include "core/quiet_view.h"

#include "base/calibration_state.h"
#include "link/link.h"
#include "link/log_download_job.h"
#include "link/wire_time.h"
#include "settings/settings.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"

#include <benchmark/benchmark.h>

namespace {

class ReviewHooks final : public th::linktest::QuietPollHooks {
public:
    th::OperatingMode mode() const override { return th::OperatingMode::Review; }
};

struct Ended final : th::JobObserver {
    void jobProgress(int, int) override { }
    void jobFinished(th::JobResult r) override { result = r; }
    th::JobResult result = th::JobResult::Running;
};

void BM_FullLogDownloadOnTicks(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    constexpr std::uint32_t kTickMs = 55;
    double ratio = 0;
    for (auto _ : state) {
        th::VirtualClock clock;
        th::NullEventPump pump;
        th::SimSerialPort port(th::SimOptions{.onboardLogs = {blocks}}, clock, pump);
        th::linktest::QuietShell shell;
        th::Settings settings;
        ReviewHooks hooks;
        th::CalibrationState calibration;
        th::Link link(port, clock, shell, settings, hooks, calibration);
        th::LogDownloadJob job(blocks);
        Ended ended;
        const std::uint32_t start = clock.nowMs();
        if (link.StartJob(job, ended) != th::PortResult::Open)
            state.SkipWithError("the job did not start");
        while (ended.result == th::JobResult::Running) {
            clock.advance(kTickMs);
            link.PollLogger();
        }
        if (ended.result != th::JobResult::Done)
            state.SkipWithError("the download failed");
        ratio = static_cast<double>(clock.nowMs() - start)
            / th::WireTimeMs(static_cast<std::uint32_t>(blocks * th::kLogBlockBytes));
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_FullLogDownloadOnTicks)
    ->Arg(th::kMaxLogBlocks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
