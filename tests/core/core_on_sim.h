#pragma once

#include "fake_port.h"
#include "quiet_view.h"

#include "app/console_core.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace th::linktest {

// The whole core as the console runs it, on the in-process simulated logger with virtual
// time, started as the window starts it: settings read, then the Review command. The
// settings file is the test's own.
// A test's name as part of a file name: a parameterised test's name holds a '/'.
inline std::string FileNamePart(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

template <class View> class CoreOnSim : public ::testing::Test {
protected:
    CoreOnSim()
        : iniPath(std::filesystem::temp_directory_path()
            / ("core_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + FileNamePart(::testing::UnitTest::GetInstance()->current_test_info()->name())
                + ".INI"))
        , port(SimOptions{}, clock, pump)
        , core({port, clock, shell, sound, view}, iniPath)
    {
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
    }
    ~CoreOnSim() override { std::filesystem::remove(iniPath); }

    void tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            core.link.PollLogger();
            clock.advance(55);
        }
    }

    // The Monitor command and the ticks its port search takes (the settle after a Review, the
    // probe): monitoring from the next tick on.
    void startMonitoring()
    {
        core.session.MonitorCommand();
        for (int i = 0; i < 10 && core.session.mode() != OperatingMode::Monitoring; ++i)
            tick(1);
    }

    std::filesystem::path iniPath;
    VirtualClock clock;
    FakePump pump;
    RecordingShell shell;
    View view;
    QuietSound sound;
    SimSerialPort port;
    ConsoleCore core;
};

} // namespace th::linktest
