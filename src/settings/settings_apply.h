#pragma once

#include "settings/settings.h"
#include "settings/settings_state.h"

namespace th {

// Limits of the values the settings may carry.
inline constexpr int kMaxSmoothing = 3;
inline constexpr int kAfrCorrectionGauge = 4; // custom gauge item of the Spoolcraft variant
inline constexpr int kMafRangeSynthetic = 3;

// The air/fuel correction channel (chart channel 22, custom gauge choice 4) is there only with
// the Spoolcraft debug key or MAF display range 3: every place that offers it asks here.
[[nodiscard]] bool CorrectionAvailable(const Settings& settings);

// The value side of applying the settings, after every read and whenever a settings window
// takes its values: brings every value into the range its users can take and clears the
// analog-from-log flag. Showing the values, the analog set-up and the gauge set-up are left to
// the caller, which runs them afterwards.
void ApplySettingValues(Settings& settings, SettingsState& state);

} // namespace th
