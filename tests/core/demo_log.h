#pragma once

#include "quiet_view.h"

#include "app/console_core.h"
#include "base/clock.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace th::linktest {

using Records = std::vector<std::vector<std::uint8_t>>;

inline constexpr std::uint16_t kDemoSerial = 1234;

inline Records StoreRecords(const ConsoleCore& core)
{
    Records out;
    for (std::uint32_t i = 0; i < core.store.RecordCount(); ++i) {
        const auto r = core.store.Record(i);
        out.emplace_back(r.begin(), r.end());
    }
    return out;
}

// The logger's clock in a record, in milliseconds.
inline std::uint32_t TimeOf(const std::vector<std::uint8_t>& record)
{
    constexpr std::size_t kTimeByte = 5;
    std::uint32_t t = 0;
    for (std::size_t i = 0; i < 4; ++i)
        t = (t << 8) | record[kTimeByte + i];
    return t;
}

// Consecutive repeats collapsed: a replay slower than the console's polling shows each record
// for more than one poll.
inline Records WithoutRepeats(const Records& records)
{
    Records out;
    for (const auto& r : records) {
        if (out.empty() || out.back() != r)
            out.push_back(r);
    }
    return out;
}

// Records the demo logger (serial kDemoSerial) for 80 ticks of virtual time, saves the log
// with its calibration into log and returns the records saved; none when the save failed. The
// settings file goes beside the log.
inline Records SaveDemoLog(const std::filesystem::path& log)
{
    VirtualClock clock;
    NullEventPump pump;
    QuietShell shell;
    QuietSound sound;
    QuietSessionView view;
    SimOptions options;
    options.serialNumber = kDemoSerial;
    SimSerialPort port(options, clock, pump);
    ConsoleCore core(
        {port, clock, shell, sound, view}, std::filesystem::path(log).replace_extension(".INI"));
    core.session.ReadSettings(true);
    core.session.ReviewCommand();
    core.session.MonitorCommand();
    const auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            core.link.PollLogger();
            clock.advance(55);
        }
    };
    // The connect reads the logger's calibration on its ticks before the first frame.
    for (int i = 0; i < 200 && !core.link.state().connected; ++i)
        tick(1);
    tick(5);
    core.session.RecordCommand();
    tick(80);
    core.session.ReviewCommand();
    if (!core.logCommands.BeginSave())
        return {};
    // The save reads the logger's calibration on the link's ticks before it writes.
    std::optional<bool> saved;
    core.logCommands.Save(
        log, SaveFileType::Dat, [&](const WriteResult& result) { saved = result.ok; });
    for (int i = 0; i < 400 && !saved; ++i)
        tick(1);
    if (!saved.value_or(false))
        return {};
    return StoreRecords(core);
}

} // namespace th::linktest
