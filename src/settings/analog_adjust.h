#pragma once

#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace th {

// One numeric input of the analog adjustment window: its limits, decimals and the setting it
// edits.
struct AnalogInputDef {
    std::string_view objectName;
    std::string_view caption;
    float min;
    float max;
    int decimals;
    float& (*field)(Settings&);
};

// The analog adjust window's nine inputs (not the five sensor inputs of the frame).
inline constexpr std::size_t kAdjustedInputCount = 9;

// What one input holds and shows: a number within its limits, in red while it was clicked into
// and not yet taken over (black otherwise).
struct AnalogInputState {
    float value = 0.0f;
    bool changed = false;
    std::array<char, 24> chars{};
    std::size_t length = 0;

    [[nodiscard]] std::string_view Text() const { return {chars.data(), length}; }
};

// TfrmAnalogAdjust: the analog offsets, the ECM reference voltage and the three gear ratios of
// the converter-slip figure. Enter takes the values and applies them; closing also stores the
// reference voltage and the offsets (the gear ratios wait for the full settings write).
class AnalogAdjust {
public:
    static constexpr std::string_view kTitle = "Adjust Analog Input Properties";
    static constexpr std::string_view kHeading
        = "Adjust settings for Analog Input offsets and Converter Slip";
    static constexpr std::string_view kCloseCaption = "Close Window";

    [[nodiscard]] static std::span<const AnalogInputDef, kAdjustedInputCount> Defs();

    // applied: the display side of applying the settings (analog set-up, gauge set-up, the
    // converter-slip field), run after the values have been limited; may be empty.
    AnalogAdjust(Settings& settings, SettingsState& state, const SettingsFile& file,
        std::function<void()> applied = {});

    // Once, when the window is created after the settings were read.
    void Fill();
    // Clicking into an input marks it changed (red).
    void InputClick(std::size_t index);
    // The user typed a number: the input holds it within its limits.
    void SetValue(std::size_t index, double value);
    // Enter: all inputs black, the values taken and applied; nothing is written.
    void Enter();
    // "Close Window" or any other close: the values taken and applied, then the analog
    // adjustment write. False when the file could not be written.
    [[nodiscard]] bool Close();

    [[nodiscard]] const AnalogInputState& Input(std::size_t index) const
    {
        return inputs_.at(index);
    }

private:
    void Show(std::size_t index, float value);
    void TakeAndApply();

    Settings& settings_;
    SettingsState& state_;
    const SettingsFile& file_;
    std::function<void()> applied_;
    std::array<AnalogInputState, kAdjustedInputCount> inputs_{};
};

} // namespace th
