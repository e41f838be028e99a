// One polling tick that receives a 180-byte frame, hands it off and requests the next one:
// time per tick and heap allocations per tick (the loop is meant to allocate nothing).
#include "alloc_counter.h"
#include "core/quiet_view.h"

#include "base/calibration_state.h"
#include "base/shell.h"
#include "link/link.h"
#include "link/poll_hooks.h"
#include "link/serial_port.h"
#include "settings/settings.h"
#include "sim/ready_port.h"
#include "sim/virtual_clock.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

class QuietShell final : public th::Shell {
public:
    void beep() override { }
    void tone(int, int) override { }
    void messageBox(const std::string&, const std::string&) override { }
    void setStatusText(th::StatusPanel, const std::string& text) override
    {
        benchmark::DoNotOptimize(text.data());
    }
    void repaintLinkIndicator(th::LinkIndicator) override { }
    void setWindowTitle(const std::string&) override { }
    void debugTrace(const std::string&) override { }
};

class MonitoringHooks final : public th::linktest::QuietPollHooks {
public:
    // The link's own cost is measured: every other duty does nothing here.
    void handOffFrame(std::uint8_t* frame, int n) override
    {
        benchmark::DoNotOptimize(frame);
        handed += n;
    }
    long long handed = 0;
};

// A counter that misses allocations would report a false zero: check it sees one.
bool AllocationCounterWorks()
{
    const std::size_t before = th::bench::Allocations();
    auto* probe = new std::array<char, 64>{};
    benchmark::DoNotOptimize(probe);
    delete probe;
    return th::bench::Allocations() > before;
}

void BM_PollTickWithFrame(benchmark::State& state)
{
    if (!AllocationCounterWorks()) {
        state.SkipWithError("the allocation counter does not see allocations");
        return;
    }
    th::VirtualClock clock;
    th::NullEventPump pump;
    th::ReadyPort port(clock, pump);
    QuietShell shell;
    th::Settings settings;
    MonitoringHooks hooks;
    th::CalibrationState calibration;
    th::Link link(port, clock, shell, settings, hooks, calibration);
    (void)port.open();
    while (hooks.handed == 0) { // connect: identify, decide, first request, first frame
        link.PollLogger();
        clock.advance(55);
    }

    const std::size_t before = th::bench::Allocations();
    const long long handedBefore = hooks.handed;
    for (auto _ : state) {
        link.PollLogger();
        clock.advance(55);
    }
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["allocs_per_tick"]
        = static_cast<double>(th::bench::Allocations() - before) / ticks;
    state.counters["bytes_per_tick"] = static_cast<double>(hooks.handed - handedBefore) / ticks;
}
BENCHMARK(BM_PollTickWithFrame);

} // namespace
