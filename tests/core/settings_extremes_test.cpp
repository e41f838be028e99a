// Settings files with the largest and smallest numbers each key can hold, run through the
// whole core on the simulated logger: every value must be brought into range before anything
// counts with it (the sanitizer build stops at the first overflow).
#include "core_on_sim.h"
#include "quiet_view.h"

#include "settings/settings_apply.h"
#include "settings/settings_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace th {
namespace {

struct Extremes {
    const char* integer;
    const char* real;
};

// Every key of the file with the given numbers; text keys keep their defaults except the
// quick-save name, which points into the test's folder.
std::string ExtremeIni(const Extremes& extremes, const std::filesystem::path& quickSaveName)
{
    std::string text;
    std::string_view section;
    for (const SettingKey& key : SettingKeys()) {
        if (key.section != section) {
            section = key.section;
            text.append("[").append(section).append("]\n");
        }
        std::string value
            = std::holds_alternative<FloatField>(key.field) ? extremes.real : extremes.integer;
        if (key.key == "AutoPort")
            value = "0"; // the typed port number is used first
        if (std::holds_alternative<TextField>(key.field))
            value = key.key == "DefaultFilename" ? quickSaveName.string() : "text";
        text.append(key.key).append("=").append(value).append("\n");
    }
    return text;
}

using SettingsExtremesTest = linktest::CoreOnSim<linktest::QuietSessionView>;

TEST_F(SettingsExtremesTest, HugeNumbersAreClampedBeforeAnythingCountsWithThem)
{
    const auto folder = iniPath.parent_path() / ("extremes_" + iniPath.stem().string());
    std::filesystem::create_directories(folder);
    const Extremes cases[] = {
        {"2147483647", "3.4028235e38"},
        {"-2147483648", "-3.4028235e38"},
        {"0x7FFFFFFF", "1e-50"},
    };
    for (const Extremes& c : cases) {
        SCOPED_TRACE(c.integer);
        std::ofstream(iniPath) << ExtremeIni(c, folder / "q.dat");
        core.session.ReadSettings(true);
        const Settings& s = core.settings;
        // The port box wraps what it cannot show to its first port.
        EXPECT_EQ(s.comm.port, 0);
        EXPECT_EQ(core.settingsCommands.PortNumber(), 1);

        core.session.MonitorCommand(); // the typed port, where the logger may not be
        core.session.ReviewCommand();

        core.settings.comm.autoPort = true;
        core.session.MonitorCommand();
        tick(40);
        ASSERT_TRUE(IsPolling(core.session.mode())); // a trigger at its extreme may record
        if (core.session.mode() == OperatingMode::Monitoring)
            core.session.RecordCommand();
        tick(20);
        core.session.ReviewCommand(); // ends the recording; the auto-save runs
        tick(2);
        // Its calibration read ends before the next case: a cancelled read saves nothing.
        for (int i = 0; i < 400 && core.link.jobRunning(); ++i)
            tick(1);
        ASSERT_EQ(core.session.mode(), OperatingMode::Review);
        EXPECT_GT(core.store.RecordCount(), 0u);
        EXPECT_TRUE(core.settingsFile.Write(core.settings));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "q.999.dat")) << "the auto-save ran";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace th
