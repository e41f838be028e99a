#pragma once

#include "settings/settings.h"
#include "settings/settings_state.h"

namespace th {

// Limits of the values the settings may carry.
inline constexpr int kMaxSmoothing = 3;
inline constexpr int kAfrCorrectionGauge = 4; // custom gauge item of the Spoolcraft variant
inline constexpr int kMafRangeSynthetic = 3;
// "Port" is the port number minus 1; the port number box shows 1 ... 256.
inline constexpr int kPortMax = 255;

// The value side of applying the settings, after every read and whenever a settings window
// takes its values: brings every value into the range its users can take and clears the
// analog-from-log flag. Showing the values, the analog set-up and the gauge set-up are left to
// the caller, which runs them afterwards.
void ApplySettingValues(Settings& settings, SettingsState& state);

} // namespace th
