// The polling tick and the frame decoding allocate nothing once running: counted through the
// binary's replacement of operator new, never timed.
#include "alloc_counter.h"
#include "core/quiet_view.h"

#include "app/console_core.h"
#include "frame/data_page.h"
#include "frame/display_rules.h"
#include "sim/ready_port.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

namespace th {
namespace {

TEST(Allocation, CounterSeesAllocations)
{
    const std::size_t before = bench::Allocations();
    // A new-expression whose result is unused may be dropped by the optimiser; a direct call
    // of the allocation function may not, and the volatile keeps its result in use as well.
    void* volatile probe = ::operator new(sizeof(int));
    ::operator delete(probe);
    EXPECT_GT(bench::Allocations(), before) << "a counter that misses allocations proves nothing";
}

TEST(Allocation, TickWithAFrameAllocatesNothing)
{
    VirtualClock clock;
    NullEventPump pump;
    ReadyPort port(clock, pump);
    linktest::QuietShell shell;
    linktest::QuietSessionView view;
    const auto ini = std::filesystem::temp_directory_path() / "tick_alloc_test.INI";
    linktest::QuietSound sound;
    ConsoleCore core({port, clock, shell, sound, view}, ini);
    core.session.ReadSettings(true);
    ASSERT_TRUE(port.open()); // the ready logger needs no port search
    core.session.MonitorCommand();
    for (int i = 0; i < 40; ++i) { // connect, then settle into one frame per tick
        core.link.PollLogger();
        clock.advance(55);
    }
    const int framesBefore = core.link.state().framesReceived;
    const std::size_t before = bench::Allocations();
    for (int i = 0; i < 200; ++i) {
        core.link.PollLogger();
        clock.advance(55);
    }
    EXPECT_EQ(bench::Allocations() - before, 0u);
    EXPECT_EQ(core.link.state().framesReceived - framesBefore, 200) << "a frame every tick";
    std::filesystem::remove(ini);
}

TEST(Allocation, DecodedFrameAllocatesNothing)
{
    Settings settings;
    ChannelCatalogue catalogue;
    FrameDecoder decoder(settings, catalogue);
    DataPage page;
    std::array<std::uint8_t, 180> frame{};
    decoder.DecodeFrame(frame.data(), OperatingMode::Review, 0.0f); // first use may size buffers
    page.Update(decoder.Decoded(), catalogue, RulesFromSettings(settings));
    const std::size_t before = bench::Allocations();
    for (int i = 0; i < 256; ++i) {
        frame.fill(static_cast<std::uint8_t>(i));
        decoder.DecodeFrame(frame.data(), OperatingMode::Review, 1.5f);
        page.Update(decoder.Decoded(), catalogue, RulesFromSettings(settings));
    }
    EXPECT_EQ(bench::Allocations() - before, 0u);
}

} // namespace
} // namespace th
