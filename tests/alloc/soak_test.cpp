// Hours of monitoring on virtual time against the in-process simulated logger: a fault every
// minute (silence, frames cut short, junk on the line), a reconnect after each loss and a
// recording every few minutes. What the heap holds stays flat after the first minute, no queue
// grows, and every recording holds exactly the frames the logger served.
//
// The length is TALLYHAWK_SOAK_DEFAULT_HOURS, set by CMake: ten simulated hours in an optimised
// build (about 4 seconds of processor time), two in the sanitizer build, where ten take about
// 80 seconds of processor time (most of it the sanitizers' checks of the simulated logger and
// the read-outs), too long for an ordinary test. TALLYHAWK_SOAK_HOURS sets any length.
#include "alloc_counter.h"
#include "core/quiet_view.h"

#include "app/console_core.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace th {
namespace {

constexpr std::uint32_t kTickMs = 55;
constexpr std::uint32_t kMinuteMs = 60'000;
// What the heap may gain over the run once the first minute is over: a few small buffers
// that settle at their largest size, never a store of anything per frame or per fault.
constexpr std::size_t kHeapSlackBytes = 16 * 1024;

double SoakHours()
{
    const char* hours = std::getenv("TALLYHAWK_SOAK_HOURS");
    return hours != nullptr ? std::atof(hours) : TALLYHAWK_SOAK_DEFAULT_HOURS;
}

std::uint32_t LoggerTime(std::span<const std::uint8_t, kRecordSize> record)
{
    return (std::uint32_t{record[5]} << 24) | (std::uint32_t{record[6]} << 16)
        | (std::uint32_t{record[7]} << 8) | record[8];
}

enum class Fault { Silence, ShortFrames, Junk };

class Soak : public ::testing::Test {
protected:
    Soak()
        : ini(std::filesystem::temp_directory_path()
            / ("soak_" + std::to_string(::getpid()) + ".INI"))
        , port(SimOptions{}, clock, pump)
        , core({port, clock, shell, sound, view}, ini)
    {
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
    }
    ~Soak() override { std::filesystem::remove(ini); }

    void tickUntil(std::uint32_t ms)
    {
        while (static_cast<std::int32_t>(ms - clock.nowMs()) > 0) {
            core.link.PollLogger();
            clock.advance(kTickMs);
        }
    }
    void strike(Fault fault, bool on)
    {
        SimOptions& faults = port.logger().faults();
        switch (fault) {
        case Fault::Silence:
            faults.silentAfterFrames = on ? port.logger().counters().framesSent : -1;
            break;
        case Fault::ShortFrames:
            faults.shortFrameBytes = on ? 10 : 0;
            break;
        case Fault::Junk:
            faults.junkEveryNthReply = on ? 10 : 0;
            break;
        }
    }
    void reconnect()
    {
        if (core.session.mode() == OperatingMode::Review) {
            core.session.MonitorCommand();
            ++reconnects;
        }
    }
    void startRecording()
    {
        if (core.session.mode() == OperatingMode::Monitoring)
            core.session.RecordCommand();
    }
    // Ends the recording, or finds it ended by a lost link, and monitors again.
    void endRecording()
    {
        const bool lost = core.session.mode() == OperatingMode::Review;
        if (core.session.mode() == OperatingMode::Recording)
            core.session.ReviewCommand();
        if (core.session.statusState() != StatusState::Recorded)
            return;
        checkRecording();
        core.session.MonitorCommand();
        reconnects += lost ? 1 : 0;
    }
    // Each record is the frame the logger served at the time it carries, first byte cleared
    // and the running counter aside; the times only go forward.
    void checkRecording()
    {
        ++recordings;
        const FrameStore& store = core.store;
        EXPECT_GT(store.RecordCount(), 100u) << "minute " << minute;
        std::uint32_t last = 0;
        for (std::uint32_t i = 0; i < store.RecordCount(); ++i) {
            const auto record = store.Record(i);
            const std::uint32_t at = LoggerTime(record);
            const std::vector<std::uint8_t> served = port.logger().frameAt(at);
            const bool same = std::equal(record.begin() + 5, record.end(), served.begin() + 5)
                && std::equal(record.begin() + 1, record.begin() + 4, served.begin() + 1);
            if (!same || (i > 0 && at <= last)) {
                ADD_FAILURE() << "minute " << minute << ": record " << i << " of "
                              << store.RecordCount() << " is not the frame served at " << at;
                return;
            }
            last = at;
        }
        recordedFrames += store.RecordCount();
    }
    // One minute: a recording every third minute, a fault in its last quarter, lifted before
    // the next minute reconnects; every fifth minute records through the fault as well.
    void runMinute()
    {
        const std::uint32_t start = clock.nowMs();
        const auto at = [start](std::uint32_t seconds) { return start + seconds * 1000; };
        const Fault fault = static_cast<Fault>(minute % 3);
        reconnect();
        tickUntil(at(10));
        if (minute % 3 == 0) {
            startRecording();
            tickUntil(at(35));
            endRecording();
        }
        tickUntil(at(40));
        const bool throughFault = minute % 5 == 0;
        if (throughFault)
            startRecording();
        tickUntil(at(45));
        strike(fault, true);
        tickUntil(at(55));
        strike(fault, false);
        if (fault != Fault::Junk) {
            EXPECT_EQ(core.session.mode(), OperatingMode::Review)
                << "minute " << minute << ": the lost link ends the monitoring";
        }
        if (throughFault)
            endRecording();
        tickUntil(start + kMinuteMs);
    }

    std::filesystem::path ini;
    VirtualClock clock;
    NullEventPump pump;
    linktest::QuietShell shell;
    linktest::QuietSessionView view;
    linktest::QuietSound sound;
    SimSerialPort port;
    ConsoleCore core;
    int minute = 0;
    int reconnects = 0;
    int recordings = 0;
    std::size_t recordedFrames = 0;
};

TEST_F(Soak, HoursOfFaultsAndReconnectsHoldNothingMoreAndLoseNoFrame)
{
    const int minutes = std::max(2, static_cast<int>(SoakHours() * 60));
    const std::size_t storeBytes = core.store.Bytes().size();
    std::size_t heapAfterFirstMinute = 0;
    std::size_t heapHighest = 0;
    for (minute = 0; minute < minutes && !HasFailure(); ++minute) {
        runMinute();
        const std::size_t held = bench::BytesHeld();
        if (minute == 0)
            heapAfterFirstMinute = held;
        heapHighest = std::max(heapHighest, held);
        EXPECT_FALSE(core.link.blockWritesWaiting()) << "minute " << minute;
        EXPECT_FALSE(core.link.commandWaiting()) << "minute " << minute;
        EXPECT_EQ(core.store.Bytes().size(), storeBytes);
    }
    EXPECT_LE(heapHighest - heapAfterFirstMinute, kHeapSlackBytes);
    EXPECT_GE(reconnects, minutes * 2 / 3 - 1) << "a reconnect after each loss";
    EXPECT_GE(recordings, minutes / 3);
    std::cout << "[ measured ] soak: " << minutes << " simulated minutes, " << reconnects
              << " reconnects, " << recordings << " recordings (" << recordedFrames
              << " frames) checked; heap after the first minute " << heapAfterFirstMinute
              << " bytes, highest " << heapHighest << " bytes\n";
}

} // namespace
} // namespace th
