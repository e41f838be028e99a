// What one frame costs the whole console while it monitors: the tick that reads the frame and
// shows it, then the paint and the flush of what changed on the page in view. The console
// runs on the in-process simulated logger with virtual time, so every run sees the same
// frames; one run is a whole loop of the simulated drive (idle, pull, coast).
//
// Under a display server (xvfb-run) the flush is the real one; with the default offscreen
// platform it is not. Frames run back to back here, with warm caches; the console wakes for
// each frame, and the same work measured that way (bench/cpu_usage.sh) costs several times as
// much on a virtual machine. For instruction counts that do not depend on the machine's load:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*RunFrames*'
//            tallyhawk_console_bench --benchmark_filter=ConsoleFrame/0
#include "core/quiet_view.h"

#include "app/console_core.h"
#include "platform/tone_player.h"
#include "sim/drive_script.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"
#include "ui/app/console_controller.h"
#include "ui/app/main_window.h"
#include "ui/app/qt_shell.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

namespace th {
namespace {

constexpr int kFrameMs = 55;
constexpr int kFramesPerLoop = static_cast<int>(DriveScript::kLoopMs / kFrameMs);

struct Console {
    QTemporaryDir dir;
    VirtualClock clock;
    NullEventPump pump;
    SimSerialPort port{SimOptions{}, clock, pump};
    MainWindow window;
    TonePlayer tones;
    QtShell shell{window, tones};
    linktest::QuietSound sound;
    ConsoleController controller{window};
    std::unique_ptr<ConsoleCore> core;

    explicit Console(int page)
    {
        core = std::make_unique<ConsoleCore>(
            ConsoleOutside{port, clock, shell, sound, controller.views()},
            dir.filePath(QStringLiteral("console.INI")).toStdString());
        controller.attach(*core);
        // The frames are the benchmark's own, one per call, in virtual time.
        controller.stopTimers();
        window.resize(1000, 700);
        window.show();
        controller.showPage(page);
        core->session.MonitorCommand();
        QCoreApplication::processEvents();
    }
};

// Kept out of line, so that callgrind can count exactly these.
[[gnu::noinline]] void RunFrames(Console& console, int frames)
{
    for (int i = 0; i < frames; ++i) {
        console.core->link.PollLogger();
        console.clock.advance(kFrameMs);
        // What the console does each time its event loop goes idle.
        console.core->session.IdleUpdate();
        QCoreApplication::processEvents();
    }
}

// state.range(0): the page in view (0 Gauge, 1 Graph, 2 Data).
void BM_ConsoleFrame(benchmark::State& state)
{
    Console console(static_cast<int>(state.range(0)));
    const int before = console.core->link.state().framesReceived;
    const std::clock_t start = std::clock();
    for (auto _ : state)
        RunFrames(console, kFramesPerLoop);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // At 18 frames a second, the share of one core the frames take.
    state.counters["pct_of_core_at_18fps"]
        = 100.0 * 18.0 * seconds / static_cast<double>(state.iterations() * kFramesPerLoop);
    state.SetItemsProcessed(state.iterations() * kFramesPerLoop);
    state.counters["frames_received"] = console.core->link.state().framesReceived - before;
}
BENCHMARK(BM_ConsoleFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace th
