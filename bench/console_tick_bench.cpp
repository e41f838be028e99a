// One whole polling tick of the console as it runs: the link receives a frame and the session
// hands it through the recorder, decoder, chart history, gauges and data page; then the idle
// update draws the four live charts when they are due. Time and heap allocations per tick.
#include "alloc_counter.h"
#include "core/quiet_view.h"

#include "app/console_core.h"
#include "record/chart_view.h"
#include "sim/ready_port.h"
#include "sim/virtual_clock.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Takes the line as a widget would, and nothing else.
class SinkChart final : public th::ChartView {
public:
    void setXRange(double, double) override { }
    void setYRange(double, double) override { }
    void setLine(const float* values, int n, double) override
    {
        benchmark::DoNotOptimize(values);
        points += n;
    }
    void clearLine() override { }
    void setCaption(std::string_view) override { }
    void setGridSpacing(double) override { }
    void setAxisDecimals(int) override { }
    void setCursorVisible(bool) override { }
    void setCursorX(double) override { }
    void setMouseEnabled(bool) override { }
    void repaint() override { }
    long long points = 0;
};

void BM_ConsoleTickWithChartsDue(benchmark::State& state)
{
    th::VirtualClock clock;
    th::NullEventPump pump;
    th::ReadyPort port(clock, pump);
    th::linktest::QuietShell shell;
    th::linktest::QuietSound sound;
    th::linktest::QuietSessionView view;
    const auto ini = std::filesystem::temp_directory_path() / "console_tick_bench.INI";
    th::ConsoleCore core({port, clock, shell, sound, view}, ini);
    std::array<SinkChart, 4> charts;
    core.charts.AttachViews({&charts[0], &charts[1], &charts[2], &charts[3]}, {});
    core.session.ReadSettings(true);
    (void)port.open();
    core.session.MonitorCommand();
    for (int i = 0; i < 450; ++i) { // connect, then fill the ring
        core.link.PollLogger();
        core.session.IdleUpdate();
        clock.advance(55);
    }
    // A redraw after every frame, the dearest case. Set after the connection, which reads the
    // settings again.
    core.settings.comm.graphSkip = 0;
    const std::size_t before = th::bench::Allocations();
    const long long pointsBefore = charts[0].points;
    for (auto _ : state) {
        core.link.PollLogger();
        core.session.IdleUpdate();
        clock.advance(55);
    }
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["allocs_per_tick"]
        = static_cast<double>(th::bench::Allocations() - before) / ticks;
    state.counters["points_per_tick"]
        = static_cast<double>(charts[0].points - pointsBefore) / ticks;
    std::filesystem::remove(ini);
}
BENCHMARK(BM_ConsoleTickWithChartsDue);

} // namespace
