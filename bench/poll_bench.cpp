// One polling tick that receives a 180-byte frame, hands it off and requests the next one:
// time per tick and heap allocations per tick (the loop is meant to allocate nothing).
#include "alloc_counter.h"

#include "link/poll_hooks.h"
#include "link/poll_loop.h"
#include "link/serial_port.h"
#include "link/shell.h"
#include "settings/settings.h"
#include "sim/virtual_clock.h"
#include "tune/calibration_state.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// A logger that answers at once from fixed buffers: identify as 3.0 'G', a frame per request.
class ReadyPort final : public th::SerialPort {
public:
    ReadyPort(th::Clock& clock, th::EventPump& pump)
        : SerialPort(clock, pump)
    {
        for (std::size_t i = 0; i < frame_.size(); ++i)
            frame_[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    bool isOpen() const override { return open_; }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    void setBaudRate(int) override { }
    void purgeInput() override { size_ = taken_ = 0; }
    void purgeBoth() override { size_ = taken_ = 0; }
    void write(const std::uint8_t* data, int n) override
    {
        if (n == 2 && data[0] == 'V')
            answer(identify_.data(), identify_.size());
        else if (data[0] == 'K')
            answer(frame_.data(), frame_.size());
    }
    int bytesWaiting() override { return size_ - taken_; }
    int bytesNotYetSent() override { return 0; }
    const std::vector<th::SerialDevice>& deviceList() const override { return devices_; }
    void reloadDevices() override { }

protected:
    int readAvailable(std::uint8_t* buffer, int n) override
    {
        const int got = std::min(n, size_ - taken_);
        std::memcpy(buffer, rx_.data() + taken_, static_cast<std::size_t>(got));
        taken_ += got;
        return got;
    }

private:
    void answer(const std::uint8_t* bytes, std::size_t n)
    {
        std::memcpy(rx_.data(), bytes, n);
        size_ = static_cast<int>(n);
        taken_ = 0;
    }

    std::array<std::uint8_t, 3> identify_{3, 0, 'G'};
    std::array<std::uint8_t, 180> frame_{};
    std::array<std::uint8_t, 256> rx_{};
    std::vector<th::SerialDevice> devices_;
    int size_ = 0;
    int taken_ = 0;
    bool open_ = false;
};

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

class MonitoringHooks final : public th::PollHooks {
public:
    th::OperatingMode mode() const override { return th::OperatingMode::Monitoring; }
    th::StatusState statusState() const override { return th::StatusState::Monitoring; }
    void handOffFrame(std::uint8_t* frame, int n) override
    {
        benchmark::DoNotOptimize(frame);
        handed += n;
    }
    // The link's own cost is measured: every other duty does nothing here.
    void autoRecordHoldStep() override { }
    void messageWindowStep() override { }
    bool triggerTest() override { return false; }
    void postTriggerSecond(bool) override { }
    void postTriggerLabel() override { }
    void thirdTickDuties() override { }
    void autoRecordStart(bool) override { }
    void statusTexts() override { }
    void buttonStates() override { }
    void enablePortBox(bool) override { }
    void rereadSettings() override { }
    void calibrationAdopted() override { }
    void gaugeUpdateWithoutFrame() override { }
    void chartPacing() override { }
    void reviewCommand() override { }
    void pendingReplyDelivered(std::span<const std::uint8_t>) override { }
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
    ReadyPort port(clock, pump);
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
