/*
 * Backs the Glancer display options window: a table ties each check box to a bool member of the
 * Glancer settings through a pointer to member. FormActivate reads the flags into check states, a
 * click writes its flag straight into the settings, and Close writes the options to the settings
 * file.
 */
#include "settings/glancer_options.h"

namespace th {
namespace {

using G = GlancerSettings;

// clang-format off
constexpr std::array<GlancerOptionDef, kGlancerOptionCount> kOptions{{
    {"cbDispWB", "Display Wideband", "DisplayWB", 1, &G::displayWB},
    {"cbDispMAP", "Display MAP", "DisplayMAP", 2, &G::displayMAP},
    {"cbDispBoost", "Display Boost", "DisplayBoost", 3, &G::displayBoost},
    {"cbDispEGT", "Display EGT", "DisplayEGT", 4, &G::displayEGT},
    {"cbDispAutoBaro", "Auto Barometer Correction @key-on", "DisplayAutoBaro", 5,
        &G::displayAutoBaro},
    {"cbGLCG_Comms", "Glancer G", "DisplayGLCG_Comms", 7, &G::displayGLCGComms},
}};
// clang-format on

} // namespace

std::span<const GlancerOptionDef, kGlancerOptionCount> GlancerOptions::Defs()
{
    return kOptions;
}

GlancerOptions::GlancerOptions(Settings& settings, const SettingsFile& file)
    : settings_(settings)
    , file_(file)
{
}

std::array<bool, kGlancerOptionCount> GlancerOptions::FormActivate() const
{
    std::array<bool, kGlancerOptionCount> checked{};
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        checked[i] = settings_.glancer.*kOptions[i].flag;
    return checked;
}

void GlancerOptions::CheckBoxClick(std::size_t index, bool checked)
{
    // An index past the table is ignored, leaving the settings unchanged.
    if (index < kOptions.size())
        settings_.glancer.*kOptions[index].flag = checked;
}

bool GlancerOptions::Close() const
{
    return file_.WriteOptions(settings_);
}

} // namespace th
