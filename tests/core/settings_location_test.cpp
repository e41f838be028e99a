/*
 * Tests for where the settings file goes. It stays beside the program while that folder is
 * writable, otherwise it goes under the same name into the configuration folder, and it stays
 * beside the program when no such folder is known. XdgConfigHome uses an absolute XDG value,
 * otherwise the home's .config folder, and gives an empty path when there is no usable home.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace th {
namespace {

using std::filesystem::path;

TEST(SettingsLocationTest, BesideTheProgramWhileItsFolderIsWritable)
{
    const path beside = "/opt/th/tallyhawk-console.INI";
    EXPECT_EQ(ChooseSettingsPath(beside, true, "/home/u/.config/TKC"), beside);
    EXPECT_EQ(ChooseSettingsPath(beside, false, "/home/u/.config/TKC"),
        path("/home/u/.config/TKC/tallyhawk-console.INI"));
    // No configuration folder known: the old place, even if a write may then fail.
    EXPECT_EQ(ChooseSettingsPath(beside, false, path()), beside);
}

TEST(SettingsLocationTest, XdgConfigHomeRules)
{
    struct Case {
        const char* xdg;
        const char* home;
        path expected;
    };
    // A null pointer stands for an unset variable; empty and relative XDG values fall back like
    // unset ones.
    const Case cases[] = {
        {"/x/conf", "/home/u", "/x/conf"},
        {nullptr, "/home/u", "/home/u/.config"},
        {"", "/home/u", "/home/u/.config"},
        {"relative/conf", "/home/u", "/home/u/.config"},
        {nullptr, nullptr, path()},
        {nullptr, "", path()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgConfigHome(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
}

} // namespace
} // namespace th
