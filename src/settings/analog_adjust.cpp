/*
 * Backs the analog adjustment window with nine numeric inputs, each bound by a table entry to a
 * float in the settings with its own limits and decimals. Fill loads the inputs from the settings,
 * SetValue holds a typed number to the limits and formats its text, and Enter or Close copy all
 * nine back, apply them and run the display callback; Close also writes the analog adjustment to
 * the file.
 */
#include "settings/analog_adjust.h"

#include "base/number_format.h"
#include "settings/settings_apply.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace th {
namespace {

// One instantiation per offset index gives each table entry a plain function pointer.
template <std::size_t I> float& Offset(Settings& s)
{
    return s.analog.offsetVolts[I];
}

// clang-format off
constexpr std::array<AnalogInputDef, kAdjustedInputCount> kInputs{{
    {"numioAnalog1Offset", "Analog 1 Offset  Volts", -0.5f, 0.5f, 4, &Offset<0>},
    {"numioAnalog2Offset", "Analog 2 Offset  Volts", -0.5f, 0.5f, 4, &Offset<1>},
    {"numioAnalog3Offset", "Analog 3 Offset  Volts", -0.5f, 0.5f, 4, &Offset<2>},
    {"numioAnalog4Offset", "Analog 4 Offset  Volts", -0.5f, 0.5f, 4, &Offset<3>},
    {"numioAnalog5Offset", "Analog 5 Offset  Volts", -0.5f, 0.5f, 4, &Offset<4>},
    {"numioECM_RefVolt", "ECM Reference Volts", 0.0f, 5.25f, 3,
        +[](Settings& s) -> float& { return s.analog.ecmReferenceVoltage; }},
    {"numioSecondGearRatio", "Second Gear CS Factor", 0.0f, 100.0f, 2,
        +[](Settings& s) -> float& { return s.ratioLowGear; }},
    {"numioThirdGearRatio", "Third Gear CS Factor", 0.0f, 100.0f, 2,
        +[](Settings& s) -> float& { return s.ratioMidGear; }},
    {"numioFourthGearRatio", "Fourth Gear CS Factor", 0.0f, 100.0f, 2,
        +[](Settings& s) -> float& { return s.ratioHighGear; }},
}};
// clang-format on

} // namespace

std::span<const AnalogInputDef, kAdjustedInputCount> AnalogAdjust::Defs()
{
    return kInputs;
}

AnalogAdjust::AnalogAdjust(Settings& settings, SettingsState& state, const SettingsFile& file,
    std::function<void()> applied)
    : settings_(settings)
    , state_(state)
    , file_(file)
    , applied_(std::move(applied))
{
    Fill();
}

void AnalogAdjust::Fill()
{
    for (std::size_t i = 0; i < kInputs.size(); ++i) {
        // Settings values go through the same limits as typed ones, so a stored value out of range
        // shows held.
        SetValue(i, kInputs[i].field(settings_));
        inputs_[i].changed = false;
    }
}

void AnalogAdjust::InputClick(std::size_t index)
{
    if (index < inputs_.size())
        inputs_[index].changed = true;
}

void AnalogAdjust::SetValue(std::size_t index, double value)
{
    if (index >= inputs_.size())
        return;
    const AnalogInputDef& def = kInputs[index];
    // Something that is not a number leaves the input at its lower limit.
    const double held
        = std::isnan(value) ? def.min : std::clamp(value, double(def.min), double(def.max));
    Show(index, static_cast<float>(held));
}

void AnalogAdjust::Show(std::size_t index, float value)
{
    AnalogInputState& input = inputs_[index];
    input.value = value;
    input.length = FormatFixed(value, kInputs[index].decimals, input.chars);
}

void AnalogAdjust::TakeAndApply()
{
    // All nine values are copied back, whether or not they were changed, before the settings are
    // applied.
    for (std::size_t i = 0; i < kInputs.size(); ++i)
        kInputs[i].field(settings_) = inputs_[i].value;
    ApplySettingValues(settings_, state_);
    if (applied_)
        applied_();
}

void AnalogAdjust::Enter()
{
    for (AnalogInputState& input : inputs_)
        input.changed = false;
    TakeAndApply();
}

bool AnalogAdjust::Close()
{
    for (AnalogInputState& input : inputs_)
        input.changed = false;
    TakeAndApply();
    // The write comes after applying, so the file gets the values the program already uses.
    return file_.WriteAnalogAdjustment(settings_);
}

} // namespace th
