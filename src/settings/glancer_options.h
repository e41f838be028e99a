#pragma once

#include "settings/settings.h"
#include "settings/settings_file.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace th {

// One check box of the dash display options window and the flag it shows.
struct GlancerOptionDef {
    std::string_view objectName;
    std::string_view caption;
    std::string_view key; // section "GlancerConfig"
    int optionBit; // bit of the frame request's option byte
    bool GlancerSettings::*flag;
};

inline constexpr std::size_t kGlancerOptionCount = 6;

// TfrmGLC_Option: what the optional Glancer dash display shows. A click sets its flag at once
// (the next frame request carries it); closing the window stores the options.
class GlancerOptions {
public:
    static constexpr std::string_view kTitle = "Select Glancer Display Option";
    static constexpr std::string_view kGroupCaption = "Display";
    static constexpr std::string_view kCloseCaption = "Close Window";

    [[nodiscard]] static std::span<const GlancerOptionDef, kGlancerOptionCount> Defs();

    GlancerOptions(Settings& settings, const SettingsFile& file);

    // Each time the window becomes active: the check boxes' states, in table order.
    [[nodiscard]] std::array<bool, kGlancerOptionCount> FormActivate() const;
    void CheckBoxClick(std::size_t index, bool checked);
    // "Close Window" or any other close: the options write ("Comm" AutoPort and the six
    // flags). False when the file could not be written.
    [[nodiscard]] bool Close() const;

private:
    Settings& settings_;
    const SettingsFile& file_;
};

} // namespace th
