/*
 * Tests for the analog-adjust dialog, which works over a table of nine inputs. They cover the
 * table's captions, limits and decimals, how the inputs are filled from the settings and held to
 * their limits, and what Enter and Close do. Enter applies the typed values through the callback
 * and clears each input's changed mark, but writes nothing. Close also applies the values, ends
 * the log's analog hold and writes only the analog adjustment keys. When that write fails, Close
 * returns false and the values stay applied.
 */
#include "frame/analog_derived.h"
#include "link/protocol.h"
#include "settings/analog_adjust.h"
#include "settings/ini_file.h"
#include "settings_dialog_test_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace th {
namespace {

// Indices into the nine-entry table that Defs() returns and Input() addresses.
constexpr std::size_t kOffset2 = 1;
constexpr std::size_t kReference = 5;
constexpr std::size_t kFourthGear = 8;

struct AnalogRig {
    dialogtest::TempSettingsDir dir;
    SettingsFile file{dir.Path()};
    Settings settings;
    SettingsState state;
    int applied = 0;
    // Members are built in declaration order, so the dialog comes after the directory, file,
    // settings, state and counter it uses. Its apply callback adds one to applied each time it
    // runs.
    AnalogAdjust window{settings, state, file, [this] { ++applied; }};
};

TEST(AnalogAdjustTest, TableGivesCaptionsLimitsAndDecimals)
{
    const auto defs = AnalogAdjust::Defs();
    ASSERT_EQ(defs.size(), 9u);
    EXPECT_EQ(defs[0].caption, "Analog 1 Offset  Volts");
    EXPECT_EQ(defs[4].objectName, "numioAnalog5Offset");
    EXPECT_EQ(defs[kReference].caption, "ECM Reference Volts");
    EXPECT_EQ(defs[kReference].max, 5.25f);
    EXPECT_EQ(defs[kReference].decimals, 3);
    EXPECT_EQ(defs[6].caption, "Second Gear CS Factor");
    EXPECT_EQ(defs[kFourthGear].max, 100.0f);
    EXPECT_EQ(defs[kFourthGear].decimals, 2);
}

TEST(AnalogAdjustTest, FilledFromTheSettingsWithTheirDecimals)
{
    AnalogRig rig;
    // The default reference of 4.95 shows with three decimals, an offset of 0 with four, and the
    // last gear factor with two.
    EXPECT_EQ(rig.window.Input(kReference).Text(), "4.950");
    EXPECT_EQ(rig.window.Input(0).Text(), "0.0000");
    EXPECT_EQ(rig.window.Input(kFourthGear).Text(), "0.00");
}

TEST(AnalogAdjustTest, ReferenceBelowRangeIsUsedAsTheLowerLimitAfterEnter)
{
    AnalogRig rig;
    // Clicking an input marks it changed; Enter clears the mark once the value is applied.
    rig.window.InputClick(kReference);
    EXPECT_TRUE(rig.window.Input(kReference).changed);
    rig.window.SetValue(kReference, 4.5);
    rig.window.Enter();
    EXPECT_FALSE(rig.window.Input(kReference).changed);
    // 4.5 lies below the reference range, so the stored value is the lower limit 4.76, which gives
    // reference byte 5.
    EXPECT_EQ(rig.settings.analog.ecmReferenceVoltage, 4.76f);
    EXPECT_EQ(AnalogReferenceByte(rig.settings.analog.ecmReferenceVoltage), 5);
    EXPECT_EQ(rig.applied, 1);
    EXPECT_FALSE(rig.dir.Exists()); // Enter writes nothing
}

TEST(AnalogAdjustTest, InputsHoldTheirLimits)
{
    AnalogRig rig;
    // Each value above its limit is held at that limit: 0.75 becomes the offset maximum 0.5, 6.0
    // the reference maximum 5.25 and 250 the factor maximum 100.
    rig.window.SetValue(0, 0.75);
    rig.window.SetValue(kReference, 6.0);
    rig.window.SetValue(kFourthGear, 250.0);
    EXPECT_EQ(rig.window.Input(0).Text(), "0.5000");
    EXPECT_EQ(rig.window.Input(kReference).Text(), "5.250");
    EXPECT_EQ(rig.window.Input(kFourthGear).Text(), "100.00");
}

TEST(AnalogAdjustTest, CloseSendsAndWritesTheOffsetButNotTheGearRatios)
{
    AnalogRig rig;
    // Set beforehand so the test can see Close clear it.
    rig.state.analogFromLog = true;
    rig.window.InputClick(kOffset2);
    rig.window.SetValue(kOffset2, -0.5);
    // The factor reaches settings.ratioHighGear on Close but is left out of the file.
    rig.window.SetValue(kFourthGear, 30.0);
    ASSERT_TRUE(rig.window.Close());
    EXPECT_FALSE(rig.window.Input(kOffset2).changed);
    EXPECT_EQ(rig.applied, 1);
    EXPECT_FALSE(rig.state.analogFromLog); // applying the settings ends the log's configuration

    std::array<std::uint8_t, kFrameRequestSize> request{};
    BuildFrameRequest(rig.settings, OptionBitsFrom(rig.settings), request);
    // The first offset's byte is at 21 and the second's at 22. The untouched first offset of 0
    // volts gives 128, and the second at -0.5 volts gives 1.
    EXPECT_EQ(request[21 + kOffset2], 1);
    EXPECT_EQ(request[21], 128);
    EXPECT_EQ(rig.settings.ratioHighGear, 30.0f);

    IniFile ini(rig.dir.Path());
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.Value("AnalogChannels", "Analog2OffsetVolts"), "-0.5");
    // Unchanged offsets are written too, as 0.
    EXPECT_EQ(ini.Value("AnalogChannels", "Analog1OffsetVolts"), "0");
    EXPECT_TRUE(ini.Value("Data", "ECMReferenceVoltage").has_value());
    EXPECT_FALSE(ini.Value("ConverterSlip", "RatioHighGear").has_value());
}

TEST(AnalogAdjustTest, CloseReportsAFileThatCannotBeWritten)
{
    AnalogRig rig;
    std::filesystem::create_directories(rig.dir.Path()); // a directory where the file should be
    EXPECT_FALSE(rig.window.Close());
    EXPECT_EQ(rig.applied, 1); // the values are in force all the same
}

} // namespace
} // namespace th
