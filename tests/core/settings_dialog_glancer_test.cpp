/*
 * Tests for the glancer options dialog, whose table of six check boxes ties each box to a flag in
 * Settings::glancer and to one option bit of the frame request. A click changes the flag at once,
 * so OptionBitsFrom sees it before anything is written. Close writes only the options keys.
 * FormActivate reports the box states from the settings as they are when it runs, and a click on
 * an index outside the table changes nothing.
 */
#include "link/protocol.h"
#include "settings/glancer_options.h"
#include "settings/ini_file.h"
#include "settings_dialog_test_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace th {
namespace {

TEST(GlancerOptionsTest, TableHoldsTheSixCheckBoxesAndTheirBits)
{
    const auto defs = GlancerOptions::Defs();
    ASSERT_EQ(defs.size(), 6u);
    EXPECT_EQ(defs[3].objectName, "cbDispEGT");
    EXPECT_EQ(defs[3].caption, "Display EGT");
    EXPECT_EQ(defs[4].caption, "Auto Barometer Correction @key-on");
    EXPECT_EQ(defs[5].caption, "Glancer G");
    // Each box drives exactly the bit the frame request carries for it.
    for (std::size_t i = 0; i < defs.size(); ++i) {
        Settings settings;
        // All six are cleared so that the one flag set next is the only bit OptionBitsFrom can
        // return.
        settings.glancer = {false, false, false, false, false, false};
        // flag is a pointer to the Settings::glancer member that this box drives.
        settings.glancer.*defs[i].flag = true;
        EXPECT_EQ(OptionBitsFrom(settings), 1u << defs[i].optionBit) << defs[i].key;
    }
}

TEST(GlancerOptionsTest, DisplayEgtSetsBitFourAndIsWrittenOnClose)
{
    dialogtest::TempSettingsDir dir;
    SettingsFile file(dir.Path());
    Settings settings;
    GlancerOptions window(settings, file);
    // With default settings, only the fifth and sixth boxes are checked.
    EXPECT_EQ(window.FormActivate(), (std::array<bool, 6>{false, false, false, false, true, true}));

    window.CheckBoxClick(3, true);
    EXPECT_NE(OptionBitsFrom(settings) & 0x10u, 0u); // the next request carries it at once
    EXPECT_FALSE(dir.Exists()); // but nothing is written before the window closes
    ASSERT_TRUE(window.Close());

    IniFile ini(dir.Path());
    ASSERT_TRUE(ini.Load());
    // The options write stores all six glancer keys and Comm AutoPort, each as 1 or 0.
    EXPECT_EQ(ini.Value("GlancerConfig", "DisplayEGT"), "1");
    EXPECT_EQ(ini.Value("GlancerConfig", "DisplayWB"), "0");
    EXPECT_EQ(ini.Value("GlancerConfig", "DisplayGLCG_Comms"), "1");
    EXPECT_EQ(ini.Value("Comm", "AutoPort"), "1");
    EXPECT_FALSE(ini.Value("Data", "Barometer").has_value()); // the options write only
}

TEST(GlancerOptionsTest, ActivationShowsTheFlagsInForce)
{
    dialogtest::TempSettingsDir dir;
    SettingsFile file(dir.Path());
    Settings settings;
    GlancerOptions window(settings, file);
    // Changed after the window was built; the state shown comes from the settings at activation,
    // not at construction.
    settings.glancer.displayMAP = true;
    settings.glancer.displayGLCGComms = false;
    EXPECT_EQ(window.FormActivate(), (std::array<bool, 6>{false, true, false, false, true, false}));
    window.CheckBoxClick(99, true); // no such box: nothing changes
    EXPECT_EQ(window.FormActivate(), (std::array<bool, 6>{false, true, false, false, true, false}));
}

} // namespace
} // namespace th
